/*
 * Reads the left and right arrow keys on each update and lets SteeringAxes turn them, with
 * vertKoeff, into the two axes.
 */
#include "core/joystick/KeyboardJoystick.h"

#include "core/joystick/SteeringAxes.h"
#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"

namespace game {

// Also puts vertKoeff back to 1, replacing a configured value; vertical stays 0 until the next
// UpdateValues.
void KeyboardJoystick::Clear() {
    leftFlag = rightFlag = false;
    horizontal = vertical = 0.f;
    vertKoeff = 1.f;
}

void KeyboardJoystick::UpdateValues() {
    const SteeringAxes axes = SteeringAxes::From(leftFlag, rightFlag, vertKoeff);
    horizontal = axes.horizontal;
    vertical = axes.vertical;
}

void KeyboardJoystick::OnUpdate() {
    leftFlag = engine::Input::GetKey(engine::KeyCode::LeftArrow);
    rightFlag = engine::Input::GetKey(engine::KeyCode::RightArrow);
    UpdateValues();
}

void KeyboardJoystick::Reflect(engine::Fields& f) { f("vertKoeff", vertKoeff); }

} // namespace game
