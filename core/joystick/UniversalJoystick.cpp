/*
 * Passes named commands with a whole number on to one target component. OnStart looks the target
 * up on the configured object, and either SetTarget can replace it later. A command sent while
 * there is no target is dropped.
 */
#include "core/joystick/UniversalJoystick.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

namespace game {

void UniversalJoystick::SetTarget(IUniversalJoystickTarget* joystick) {
    joystickTarget = engine::Ref<IUniversalJoystickTarget>(joystick);
}

void UniversalJoystick::SetTarget(engine::GameObject* object) {
    if (!object) return;
    if (auto* found = object->GetComponent<IUniversalJoystickTarget>()) SetTarget(found);
}

void UniversalJoystick::OnSendCommand(const std::string& cmd, int val) {
    if (IUniversalJoystickTarget* t = joystickTarget.Get()) t->SetCommand(cmd, val);
}

void UniversalJoystick::OnStart() { SetTarget(target.Get()); }

void UniversalJoystick::Reflect(engine::Fields& f) { f("target", target); }

} // namespace game
