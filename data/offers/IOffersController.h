#pragma once
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/rx/Event.h"

namespace game {

struct OfferInfo;

// The time-limited offers: which the player has now, their grants, and their full-screen popups.
class IOffersController {
public:
    virtual ~IOffersController() = default;

    // events: an offer started or finished; the set-up done (with no offer)
    virtual engine::Event<const OfferInfo*>& OnOfferStarted() = 0;
    virtual engine::Event<const OfferInfo*>& OnOfferFinished() = 0;
    virtual engine::Event<const OfferInfo*>& OnSetup() = 0;

    // the lists, computed on each call (empty before the set-up)
    // Every offer with an active record: special offers first, then by weight, ties in table order.
    virtual std::vector<const OfferInfo*> GetActiveOffers() const = 0;
    // The active special offers by weight, ties in table order.
    virtual std::vector<const OfferInfo*> GetActiveSpecialOffers() const = 0;
    // The active offers shown as main-screen widgets, by weight, ties in table order.
    virtual std::vector<const OfferInfo*> GetActiveWidgetOffers() const = 0;

    // the pictures of an offer's content cells
    virtual engine::SpriteRef StorageSlotsOfferIcon() const = 0;
    virtual engine::SpriteRef OrderSlotsOfferIcon() const = 0;
    virtual engine::SpriteRef HardCoinsOfferIcon() const = 0;

    // Sets the offers up; the player service calls it once a run, after the scenario.
    virtual void Setup() = 0;
    // Grants the offer's content once more; the offer finishes when its purchases are used up.
    virtual void PurchaseOffer(const OfferInfo& offer) = 0;
    // Starts the design offer with that id and records it as shown; opens no popup.
    virtual void ShowSpecialOfferNow(std::string offerId) = 0;

    // moves through the lists, each followed by an update of every offer
    virtual void StartOffer(const OfferInfo& offer) = 0;
    virtual void FinishOffer(const OfferInfo& offer) = 0;
    virtual void RemoveDiscount(const OfferInfo& offer) = 0;
};

} // namespace game
