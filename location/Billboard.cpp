/*
 * Turns the object to the main camera in the late update, and looks the camera up again while it
 * has none.
 */
#include "location/Billboard.h"

#include "engine/camera/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

void Billboard::OnCreate() {
    _camera = engine::Camera::main();
    _transform = &transform();
}

void Billboard::OnLateUpdate() {
    if (!_camera) _camera = engine::Camera::main();   // a camera made after this object
    if (!_camera || !_transform) return;
    _transform->LookAt(_camera->transform().position());
    // Read back after LookAt, so its pitch and yaw are kept.
    const engine::Vector3 euler = _transform->eulerAngles();
    _transform->SetEulerAngles({euler.x, euler.y, 0.f});
}

} // namespace game
