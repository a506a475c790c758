/*
 * Turns pointer drags into a knob position, and the knob position into a direction. Each drag
 * handler moves the knob first and then calls UpdateOutput, which reads the position back from the
 * transform, so the two steps must stay in that order. The fire button is separate and only
 * touches Shooting and its event.
 */
#include "core/joystick/TouchJoystick.h"

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

void TouchJoystick::OnStart() {
    if (!camera) camera = engine::Camera::main();
}

void TouchJoystick::OnPressedDownShooting() {
    Shooting = true;
    OnShootingNow.Invoke();
}

engine::Vector3 TouchJoystick::PointerWorld(engine::Vector2 screen) const {
    if (engine::Camera* cam = camera.Get()) return cam->ScreenToWorldPoint(screen.x, screen.y, 0.f);
    // Without a camera the finger cannot be placed: the knob stays on the centre.
    engine::Log::Error("Touch joystick " + GetName() + " has no camera to place its knob");
    return transform().position();
}

void TouchJoystick::UpdateOutput() {
    // Leaving early keeps the last output; a zero radius would otherwise divide by zero below.
    if (!handle || radius == 0.f) return;
    const engine::Vector3 offset = handle->transform().position() - transform().position();
    const engine::Vector2 raw = engine::Vector2(offset.x, offset.y) / radius;
    DirectionNoNormalized = raw;
    const float length = raw.magnitude();
    // With radius 1.3 and the knob 0.65 to the right, raw is (0.5, 0) and Direction (1, 0). The
    // threshold avoids dividing by a length near zero.
    Direction = length > 0.00001f ? raw / length : engine::Vector2::zero();
}

void TouchJoystick::OnBeginDrag(engine::PointerEventData& eventData) {
    TouchingNow = true;
    if (handle) {
        const engine::Vector3 w = PointerWorld(eventData.position);
        handle->transform().SetPosition({w.x, w.y, 0.f});
    }
    UpdateOutput();
}

void TouchJoystick::OnDrag(engine::PointerEventData& eventData) {
    if (!handle) return;
    engine::Vector3 w = PointerWorld(eventData.position);
    const engine::Vector3 centre = transform().position();
    const float dx = w.x - centre.x, dy = w.y - centre.y;
    // Past the rim the knob keeps the finger's angle but stops at the radius: a finger at (3, 4)
    // from the centre with radius 1.3 puts it at (0.78, 1.04).
    if (std::sqrt(dx * dx + dy * dy) > radius) {
        const float a = std::atan2(dy, dx);
        w = {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), 0.f};
    }
    handle->transform().SetPosition({w.x, w.y, 0.f});
    // Saved before UpdateOutput overwrites it, since the event carries the difference.
    const engine::Vector2 before = Direction;
    UpdateOutput();
    OnChangeAxis.Invoke(Direction - before);
}

void TouchJoystick::OnEndDrag(engine::PointerEventData& /*eventData*/) {
    TouchingNow = false;
    // Local zero is the knob's parent origin; the output returns to zero when that origin is the
    // stick's centre.
    if (handle) handle->transform().SetLocalPosition(engine::Vector3::zero());
    UpdateOutput();
}

void TouchJoystick::Reflect(engine::Fields& f) {
    f("radius", radius);
    f("handle", handle);
    f("camera", camera);
    f.Method("OnPressedShootingButton", &TouchJoystick::OnPressedShootingButton);
    f.Method("OnPressedDownShooting", &TouchJoystick::OnPressedDownShooting);
    f.Method("OnPressedUpShooting", &TouchJoystick::OnPressedUpShooting);
}

} // namespace game
