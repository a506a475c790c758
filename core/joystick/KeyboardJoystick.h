#pragma once
#include "core/joystick/IJoystick.h"
#include "engine/scene/Component.h"

namespace game {

// Steers with the left and right arrow keys, always moving forward.
class KeyboardJoystick : public engine::Component, public IJoystick {
public:
    float Horizontal() const override { return horizontal; }
    float Vertical() const override { return vertical; }
    bool PressedButton(int /*index*/) const override { return false; }
    void Clear() override;
    void UpdateValues();

    // engine
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

    float vertKoeff = 1.f;  // forward speed

private:
    float horizontal = 0.f;
    float vertical = 1.f;
    bool leftFlag = false, rightFlag = false;
};

} // namespace game
