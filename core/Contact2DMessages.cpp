/*
 * Turns physics contacts into calls by method name on one target object, passing along the other
 * collider's object; entering a trigger sends two messages, the general one first.
 */
#include "core/Contact2DMessages.h"

#include "engine/physics/Collider.h"
#include "engine/schedule/CallByName.h"

namespace game {

void Contact2DMessages::OnTriggerEnter(engine::Collider& other) {
    Send(targetMessage, other);
    Send(targetMessageTriggerEnter, other);
}

void Contact2DMessages::OnTriggerExit(engine::Collider& other) { Send(targetMessageTriggerExit, other); }

void Contact2DMessages::OnCollisionEnter(engine::Collider& other) { Send(targetMessageCollisionEnter, other); }

void Contact2DMessages::Send(const std::string& method, engine::Collider& other) {
    engine::GameObject* target = targetObj.Get();
    // An empty name switches its message off, and without a target nothing is sent.
    if (!target || method.empty()) return;
    engine::CallByName(*target, method, &other.gameObject());
}

} // namespace game
