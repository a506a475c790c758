#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace game {

// Clears the small resources around a big object the location generator places, so nothing grows
// through it.
class ResourcesAroundDestroyer : public engine::Component {
public:
    static constexpr float kAutoRadius = 5.f;

    // Destroys each resource of the list within `radius` of this object (the boundary included)
    // and takes it out of the list; other objects stay.
    void Setup(std::vector<engine::GameObject*>& nearestObjects, float radius);
    void SetupWithAutoRadius(std::vector<engine::GameObject*>& nearestObjects) { Setup(nearestObjects, kAutoRadius); }
};

} // namespace game
