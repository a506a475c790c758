#pragma once
#include <string>

namespace engine {
class Transform;
}

namespace game {

// What a crafting order needs of the building it crafts at: its id (to find it again after a
// load), where it stands, and where the character works.
class ICraftBuildingView {
public:
    virtual ~ICraftBuildingView() = default;
    virtual const std::string& BuildingViewId() const = 0;
    virtual engine::Transform* BuildingTransform() const = 0;
    virtual engine::Transform* CraftPoint() const = 0;
};

} // namespace game
