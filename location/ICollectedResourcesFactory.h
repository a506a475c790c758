#pragma once
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/math/Vector.h"

namespace engine {
class Transform;
}

namespace game {

// The factory's flying-icons effect: the icons of collected items fly from a world point to a
// target and count their amounts. Returns at once.
class ICollectedResourcesFactory {
public:
    virtual ~ICollectedResourcesFactory() = default;

    virtual void CreateCollectedResources(const std::vector<engine::SpriteRef>& icons, const std::vector<int>& amounts,
                                          engine::Vector3 startPosition, engine::Transform* target,
                                          float scaleFactor) = 0;
};

} // namespace game
