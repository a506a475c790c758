#pragma once
#include "core/joystick/IJoystick.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {
class Slider;
}

namespace game {

// Reads a steering angle and a power from two sliders, and one button.
class SlidersJoystick : public engine::Component, public IJoystick {
public:
    float Horizontal() const override { return dir.x; }
    float Vertical() const override { return dir.y; }
    bool PressedButton(int /*index*/) const override { return pressedButton; }
    void Clear() override { pressedButton = false; }

    // inputs
    void OnSliderAngle(const engine::Slider& slider);
    void OnSliderPower(const engine::Slider& slider);
    void OnPressedSailOnOff() { dir.x = 1.f - dir.x; }
    void OnValueAnglePower(float val) { dir = {val, val}; }
    void OnPressedButton(bool flag) { pressedButton = flag; }

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Vector2 dir;
    bool pressedButton = false;
};

} // namespace game
