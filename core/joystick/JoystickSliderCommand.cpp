/*
 * Sends a slider's value as an integer command to the IUniversalJoystick that OnStart finds on the
 * target; until then changes are dropped.
 */
#include "core/joystick/JoystickSliderCommand.h"

#include <cmath>
#include <limits>

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"

namespace game {

void JoystickSliderCommand::OnStart() {
    if (target) universalJoystick = engine::Ref<IUniversalJoystick>(target->GetComponent<IUniversalJoystick>());
}

// 0.756 is sent as 75 and -0.756 as -75.
int JoystickSliderCommand::CommandValue(float sliderValue) {
    const float hundredths = std::trunc(sliderValue * 100.f);
    // A slider's range is scene data: keep a wild one from overflowing the command.
    if (std::isnan(hundredths)) return 0;
    if (hundredths <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    // The largest int rounds up to 2^31 as a float, so the comparison must include equality:
    // casting that value to int would be undefined.
    if (hundredths >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(hundredths);
}

void JoystickSliderCommand::OnSliderChangeValue(const engine::Slider& slider) {
    if (universalJoystick) universalJoystick->OnSendCommand(command, CommandValue(slider.value()));
}

void JoystickSliderCommand::Reflect(engine::Fields& f) {
    f("target", target);
    f("command", command);
}

} // namespace game
