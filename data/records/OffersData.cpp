/*
 * Keeps the player's offers in three lists and converts them to and from the save record. Adding
 * builds a fresh record through one shared helper, so an offer entering a list carries nothing
 * over from the list it left. Adding and removing are separate steps matched by nothing but the
 * offer's id, so the caller pairs them to move an offer on.
 */
#include "data/records/OffersData.h"

#include <algorithm>

#include "core/DateTimeHelper.h"
#include "data/records/OffersProfile.h"
#include "data/saves/IPlayerData.h"

namespace game {
namespace {

// Purchases start at 0, the popup time at -1 (never shown) and the full-price flag at false, so
// the discount still runs.
OfferData NewOfferRecord(const OfferInfo& offerInfo, int battlesCount, int completedOrdersCount) {
    return OfferData(offerInfo.Id, DateTimeHelper::GetNowSeconds(), 0, -1, battlesCount, completedOrdersCount, false);
}

// Erasing shifts the later records down, so references to the removed record or those after it
// must not be used afterwards.
void RemoveFirstOffer(std::vector<OfferData>& list, const std::string& id) {
    auto it = std::find_if(list.begin(), list.end(), [&](const OfferData& offer) { return offer.Id() == id; });
    if (it != list.end()) list.erase(it);
}

std::vector<ServerPlayerOfferInfo> ToOfferRecords(const std::vector<OfferData>& list) {
    std::vector<ServerPlayerOfferInfo> records;
    records.reserve(list.size());
    for (const OfferData& offer : list) {
        // The values go in by position: swapping two of the neighbouring ints would still compile
        // and save them under the wrong fields.
        records.push_back({offer.Id(), offer.StartTime(), offer.PurchasedTimes(), offer.LastSpecialShowTime(),
                           offer.StartBattlesCount(), offer.StartCompletedOrdersCount(), offer.IsFullPrice()});
    }
    return records;
}

std::vector<OfferData> FromOfferRecords(const std::vector<ServerPlayerOfferInfo>& records) {
    std::vector<OfferData> list;
    list.reserve(records.size());
    for (const ServerPlayerOfferInfo& r : records) {
        list.emplace_back(r.Id, r.StartTime, r.PurchasedTimes, r.LastSpecialShowTime, r.StartBattlesCount,
                          r.StartCompletedOrdersCount, r.IsFullPrice);
    }
    return list;
}

} // namespace

void OffersData::AddPreparingOffer(const OfferInfo& offerInfo, const IPlayerData& playerData) {
    // Growing the vector can move its records, so a reference taken from PreparingOffers() before
    // this call may dangle.
    _preparingOffers.push_back(NewOfferRecord(offerInfo, playerData.BattlesCount(), playerData.CompletedOrdersCount()));
}

void OffersData::AddActiveOffer(const OfferInfo& offerInfo, const IPlayerData& playerData) {
    _activeOffers.push_back(NewOfferRecord(offerInfo, playerData.BattlesCount(), playerData.CompletedOrdersCount()));
}

void OffersData::AddFinishedOffer(const OfferInfo& offerInfo) { _finishedOffers.push_back(NewOfferRecord(offerInfo, 0, 0)); }

void OffersData::RemovePreparingOffer(const OfferInfo& offerInfo) { RemoveFirstOffer(_preparingOffers, offerInfo.Id); }
void OffersData::RemoveActiveOffer(const OfferInfo& offerInfo) { RemoveFirstOffer(_activeOffers, offerInfo.Id); }
void OffersData::RemoveFinishedOffer(const OfferInfo& offerInfo) { RemoveFirstOffer(_finishedOffers, offerInfo.Id); }

void OffersData::ShowSpecialOffer(OfferData& offerData) {
    offerData.ShowSpecialOffer();
    _lastShowedSpecialOfferIdOnStartup = offerData.Id();
}

ServerPlayerOffersInfo OffersData::Serialize() const {
    return {ToOfferRecords(_preparingOffers), ToOfferRecords(_activeOffers), ToOfferRecords(_finishedOffers),
            _lastShowedSpecialOfferIdOnStartup};
}

void OffersData::Deserialize(const ServerPlayerOffersInfo& record, const SerializerParams& /*prms*/) {
    // The loaded lists replace the current ones whole, so references to earlier records end here.
    _preparingOffers = FromOfferRecords(record.PreparingOffers);
    _activeOffers = FromOfferRecords(record.ActiveOffers);
    _finishedOffers = FromOfferRecords(record.FinishedOffers);
    _lastShowedSpecialOfferIdOnStartup = record.LastShowedSpecialOfferIdOnStartup;
}

} // namespace game
