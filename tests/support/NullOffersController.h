/*
 * Implements the offers interface as a component whose lists and icons come back empty and whose
 * actions do nothing. No method here raises the three events, so a subscriber hears nothing until
 * a test invokes one itself. A test that needs to record a call or return an offer derives from
 * this class and overrides that one method.
 */
#pragma once
// An offers service with no offers, for scenes that need one bound: tests override what they record.
#include <string>
#include <vector>

#include "data/offers/IOffersController.h"
#include "engine/scene/Component.h"

namespace testsupport {

class NullOffersController : public engine::Component, public game::IOffersController {
public:
    engine::Event<const game::OfferInfo*>& OnOfferStarted() override { return started; }
    engine::Event<const game::OfferInfo*>& OnOfferFinished() override { return finished; }
    engine::Event<const game::OfferInfo*>& OnSetup() override { return setUp; }
    std::vector<const game::OfferInfo*> GetActiveOffers() const override { return {}; }
    std::vector<const game::OfferInfo*> GetActiveSpecialOffers() const override { return {}; }
    std::vector<const game::OfferInfo*> GetActiveWidgetOffers() const override { return {}; }
    engine::SpriteRef StorageSlotsOfferIcon() const override { return {}; }
    engine::SpriteRef OrderSlotsOfferIcon() const override { return {}; }
    engine::SpriteRef HardCoinsOfferIcon() const override { return {}; }
    void Setup() override {}
    void PurchaseOffer(const game::OfferInfo&) override {}
    void ShowSpecialOfferNow(std::string) override {}
    void StartOffer(const game::OfferInfo&) override {}
    void FinishOffer(const game::OfferInfo&) override {}
    void RemoveDiscount(const game::OfferInfo&) override {}

    // Public so that a test can raise them; the accessors hand out references to these same
    // objects.
    engine::Event<const game::OfferInfo*> started, finished, setUp;
};

} // namespace testsupport
