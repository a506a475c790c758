/*
 * Turns a button's press and release into named commands for the IUniversalJoystick found on the
 * target object. The lookup happens once, in OnStart; before that, or without a target, presses
 * send nothing.
 */
#include "core/joystick/JoystickButtonCommand.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

namespace game {

void JoystickButtonCommand::OnStart() {
    if (target) universalJoystick = engine::Ref<IUniversalJoystick>(target->GetComponent<IUniversalJoystick>());
}

// The parameter passes through unchanged as the command's value.
void JoystickButtonCommand::OnPressedMe(int parameter) {
    if (universalJoystick) universalJoystick->OnSendCommand(pressedCommand, parameter);
}

void JoystickButtonCommand::OnUnpressedMe(int parameter) {
    if (universalJoystick) universalJoystick->OnSendCommand(unpressedCommand, parameter);
}

void JoystickButtonCommand::Reflect(engine::Fields& f) {
    f("target", target);
    f("pressedCommand", pressedCommand);
    f("unpressedCommand", unpressedCommand);
    f.Method("OnPressedMe", &JoystickButtonCommand::OnPressedMe);
    f.Method("OnUnpressedMe", &JoystickButtonCommand::OnUnpressedMe);
}

} // namespace game
