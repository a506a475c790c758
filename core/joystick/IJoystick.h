#pragma once

namespace game {

// Something that reads two steering axes and some buttons for whatever is steered.
class IJoystick {
public:
    virtual ~IJoystick() = default;
    virtual float Horizontal() const = 0;
    virtual float Vertical() const = 0;
    virtual bool PressedButton(int index) const = 0;
    virtual void Clear() = 0;
};

// For joysticks whose axes and buttons are set from outside.
class IJoystickSetter {
public:
    virtual ~IJoystickSetter() = default;
    virtual void SetJoystickAxis(float horiz, float vert) = 0;
    virtual void SetJoystickButtons(int index, bool pressed) = 0;
};

} // namespace game
