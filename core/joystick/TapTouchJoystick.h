#pragma once
#include "core/joystick/IJoystick.h"
#include "engine/scene/Component.h"

namespace game {

// Steers with two on-screen buttons, always moving forward.
class TapTouchJoystick : public engine::Component, public IJoystick {
public:
    float Horizontal() const override { return horizontal; }
    float Vertical() const override { return vertical; }
    bool PressedButton(int /*index*/) const override { return false; }
    void Clear() override;
    void UpdateValues();

    // button handlers: held (true) or let go (false)
    void OnPressedLeft(bool flag);
    void OnPressedRight(bool flag);

    // engine
    void Reflect(engine::Fields& f) override;

private:
    float horizontal = 0.f;
    float vertical = 1.f;
    bool leftFlag = false, rightFlag = false;
};

} // namespace game
