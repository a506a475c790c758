#pragma once
#include <string>

namespace game {

// The time-limited offers.
class IOffersController {
public:
    virtual ~IOffersController() = default;

    // Sets the offers up; the player service calls it once a run, after the scenario.
    virtual void Setup() = 0;
    // Starts the design offer with that id and records it as shown; opens no popup.
    virtual void ShowSpecialOfferNow(std::string offerId) = 0;
};

} // namespace game
