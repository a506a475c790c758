#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
}

namespace game {

// Keeps an object (a sign, a sprite) turned to the main camera, upright: pitch and yaw follow the
// camera, the roll stays 0.
class Billboard : public engine::Component {
public:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::Transform> _transform;
};

} // namespace game
