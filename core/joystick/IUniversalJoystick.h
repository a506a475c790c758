#pragma once
#include <string>

namespace game {

// The steered object: it hears named integer commands.
class IUniversalJoystickTarget {
public:
    virtual ~IUniversalJoystickTarget() = default;
    virtual void SetCommand(const std::string& cmd, int val) = 0;
};

// Forwards the commands of buttons and sliders to its target.
class IUniversalJoystick {
public:
    virtual ~IUniversalJoystick() = default;
    virtual void SetTarget(IUniversalJoystickTarget* joystick) = 0;
    virtual void OnSendCommand(const std::string& cmd, int val) = 0;
};

} // namespace game
