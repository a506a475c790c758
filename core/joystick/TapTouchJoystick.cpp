/*
 * Two button flags are the input and two stored axis values the output. Each press or release
 * refreshes both axes, so readers take finished numbers.
 */
#include "core/joystick/TapTouchJoystick.h"

#include "core/joystick/SteeringAxes.h"
#include "engine/reflect/Fields.h"

namespace game {

void TapTouchJoystick::Clear() {
    leftFlag = rightFlag = false;
    // Zero vertical stands still, whereas UpdateValues with both flags down at false gives 1, so
    // the stop lasts until that next runs.
    horizontal = vertical = 0.f;
}

void TapTouchJoystick::UpdateValues() {
    const SteeringAxes axes = SteeringAxes::From(leftFlag, rightFlag, 1.f);
    horizontal = axes.horizontal;
    vertical = axes.vertical;
}

void TapTouchJoystick::OnPressedLeft(bool flag) {
    leftFlag = flag;
    UpdateValues();
}

void TapTouchJoystick::OnPressedRight(bool flag) {
    rightFlag = flag;
    UpdateValues();
}

void TapTouchJoystick::Reflect(engine::Fields& f) {
    f.Method("OnPressedLeft", &TapTouchJoystick::OnPressedLeft);
    f.Method("OnPressedRight", &TapTouchJoystick::OnPressedRight);
    f.Method("UpdateValues", &TapTouchJoystick::UpdateValues);
}

} // namespace game
