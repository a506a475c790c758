#pragma once
#include <string>

#include "core/joystick/IUniversalJoystick.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Slider;
} // namespace engine

namespace game {

// A slider that sends its value, in hundredths, as one command.
class JoystickSliderCommand : public engine::Component {
public:
    void OnSliderChangeValue(const engine::Slider& slider);
    // The value as sent: hundredths, cut towards zero.
    static int CommandValue(float sliderValue);

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::GameObject> target;
    std::string command;
    engine::Ref<IUniversalJoystick> universalJoystick;
};

} // namespace game
