/*
 * Stores slider values in the two components of dir, which the axis getters return directly, and
 * publishes the other input handlers by name for reflection.
 */
#include "core/joystick/SlidersJoystick.h"

#include "engine/reflect/Fields.h"
#include "engine/ui/Slider.h"

namespace game {

void SlidersJoystick::OnSliderAngle(const engine::Slider& slider) { dir.x = slider.value(); }

void SlidersJoystick::OnSliderPower(const engine::Slider& slider) { dir.y = slider.value(); }

void SlidersJoystick::Reflect(engine::Fields& f) {
    f.Method("OnPressedSailOnOff", &SlidersJoystick::OnPressedSailOnOff);
    f.Method("OnValueAnglePower", &SlidersJoystick::OnValueAnglePower);
    f.Method("OnPressedButton", &SlidersJoystick::OnPressedButton);
}

} // namespace game
