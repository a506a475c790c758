#pragma once
#include <string>

namespace engine {
class Transform;
}

namespace game {

class BuildingProfile;

// A building standing in the camp, as the profile's records and the factory see it.
class IBuilding {
public:
    virtual ~IBuilding() = default;

    virtual const std::string& Id() const = 0;
    virtual int Level() const = 0;   // a 0-based row of the profile's levels
    virtual const game::BuildingProfile* BuildingProfile() const = 0;
    // The building's node: its world position and rotation.
    virtual const engine::Transform& Transform() const = 0;
    // Resource path of the building's popup; "" when it has none.
    virtual const std::string& BuildingPopupPath() const = 0;
    // Whether the player may move it (the bubble's move button).
    virtual bool IsEnabledToMove() const = 0;
    // How big its tap bubble is, in UI units, with the camera at its reference distance.
    virtual float InteractionIconSize() const { return kDefaultInteractionIconSize; }

    static constexpr float kDefaultInteractionIconSize = 180.f;
};

} // namespace game
