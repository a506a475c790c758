#pragma once
#include "engine/math/Bounds.h"
#include "engine/math/Vector.h"

namespace engine {
class Camera;
}

namespace game {

// What an orthographic camera sees of the world's x-y plane, with the screen's aspect.
class CameraExtensions {
public:
    // Half the width and half the height of the view; (0, 0), logged, for a perspective camera.
    static engine::Vector2 Extents(const engine::Camera& camera);
    // The camera's x and y minus and plus the extents.
    static engine::Vector2 BoundsMin(const engine::Camera& camera);
    static engine::Vector2 BoundsMax(const engine::Camera& camera);
    // A flat box (depth 0) round the camera's position, the size of its view.
    static engine::Bounds OrthographicBounds(const engine::Camera& camera);
};

} // namespace game
