#pragma once
#include <string>
#include <vector>

#include "data/records/OfferData.h"
#include "data/saves/ISerializer.h"
#include "data/saves/ServerPlayerOffersInfo.h"

namespace game {

class IPlayerData;
struct OfferInfo;

// The player's offers in three lists: preparing (waiting for its battle or order counts),
// active and finished. The lists keep their order and do not refuse an offer twice: moving an
// offer on is a removal from one list and a fresh record in the next.
class OffersData : public ISerializer<ServerPlayerOffersInfo> {
public:
    // the lists themselves
    std::vector<OfferData>& PreparingOffers() { return _preparingOffers; }
    std::vector<OfferData>& ActiveOffers() { return _activeOffers; }
    std::vector<OfferData>& FinishedOffers() { return _finishedOffers; }
    const std::vector<OfferData>& PreparingOffers() const { return _preparingOffers; }
    const std::vector<OfferData>& ActiveOffers() const { return _activeOffers; }
    const std::vector<OfferData>& FinishedOffers() const { return _finishedOffers; }
    // The special offer whose popup was last shown; "" when none.
    const std::string& LastShowedSpecialOfferIdOnStartup() const { return _lastShowedSpecialOfferIdOnStartup; }

    // changes
    // A new record of the offer, started now, noting the profile's battle and order counts.
    void AddPreparingOffer(const OfferInfo& offerInfo, const IPlayerData& playerData);
    void AddActiveOffer(const OfferInfo& offerInfo, const IPlayerData& playerData);
    // A new record of the offer, finished now, with no counts.
    void AddFinishedOffer(const OfferInfo& offerInfo);
    // The first record of the offer's id goes; none: nothing.
    void RemovePreparingOffer(const OfferInfo& offerInfo);
    void RemoveActiveOffer(const OfferInfo& offerInfo);
    void RemoveFinishedOffer(const OfferInfo& offerInfo);
    // Marks the popup of the offer as shown now and remembers its id.
    void ShowSpecialOffer(OfferData& offerData);
    void RemoveDiscount(OfferData& offerData) { offerData.SetFullPriceEnabled(true); }

    // save record
    ServerPlayerOffersInfo Serialize() const override;
    // Every record is read as saved, also those of offers the design data no longer has.
    void Deserialize(const ServerPlayerOffersInfo& record, const SerializerParams& prms) override;

private:
    std::vector<OfferData> _preparingOffers;
    std::vector<OfferData> _activeOffers;
    std::vector<OfferData> _finishedOffers;
    std::string _lastShowedSpecialOfferIdOnStartup;
};

} // namespace game
