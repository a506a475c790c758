#pragma once
#include <string>

#include "core/joystick/IUniversalJoystick.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

// Hands the commands of its buttons and sliders to the steered component on `target`.
class UniversalJoystick : public engine::Component, public IUniversalJoystick {
public:
    void SetTarget(IUniversalJoystickTarget* joystick) override;
    // The first component of the object that is a target; a target already set stays when none is.
    void SetTarget(engine::GameObject* object);
    void OnSendCommand(const std::string& cmd, int val) override;

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::GameObject> target;
    engine::Ref<IUniversalJoystickTarget> joystickTarget;
};

} // namespace game
