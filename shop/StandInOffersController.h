#pragma once
#include <string>

#include "core/IOffersController.h"
#include "engine/scene/Component.h"

namespace game {

// An empty offer table.
// A stand-in: the service's own class replaces it in the scene and in RegisterGameComponents,
// and this file goes.
class StandInOffersController : public engine::Component, public IOffersController {
public:
    void Setup() override {}
    void ShowSpecialOfferNow(std::string offerId) override;
};

} // namespace game
