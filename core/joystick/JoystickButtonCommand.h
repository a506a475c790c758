#pragma once
#include <string>

#include "core/joystick/IUniversalJoystick.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

// A button that sends one command when pressed and another when let go.
class JoystickButtonCommand : public engine::Component {
public:
    void OnPressedMe(int parameter);
    void OnUnpressedMe(int parameter);

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::GameObject> target;
    std::string pressedCommand, unpressedCommand;
    engine::Ref<IUniversalJoystick> universalJoystick;
};

} // namespace game
