#pragma once
#include <string>

namespace engine {
class Transform;
}

namespace game {

class BuildingData;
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

// What the profile does with a building of the camp scene when it matches its saved records to
// the camp (the camp's BuildingView is one).
class IBuildingRecordView {
public:
    virtual ~IBuildingRecordView() = default;

    // The same object as the building it is.
    virtual IBuilding& RecordedBuilding() = 0;
    virtual bool IsBuilt() const = 0;
    // Its ghost is being placed or moved.
    virtual bool IsInPlacingProcess() const = 0;
    // From a saved record: place, rotation, may-move flag, level and id.
    virtual void SetupFromData(const BuildingData& b) = 0;
    // Takes away the small resources under it and that far around it.
    virtual void ClearNearSmallResources(float sizeAdditionX, float sizeAdditionZ) = 0;
};

} // namespace game
