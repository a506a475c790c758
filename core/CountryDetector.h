#pragma once
#include "engine/scene/Component.h"

namespace game {

// The values match the device-language codes where they overlap.
enum class Country { Unknown = -1, Belarus = 3, Russia = 30, Other = 42 };

// Could tell the player's country; nothing in the game starts it or reads the answer, so it stays
// Unknown and sends nothing over the network.
class CountryDetector : public engine::Component {
public:
    Country country() const noexcept { return detectedCountry; }

private:
    Country detectedCountry = Country::Unknown;
};

} // namespace game
