#pragma once
#include <string>

#include "engine/physics/ITriggerListener.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

// Relays contacts of its object's colliders to another object by method name, each call with the
// other party's scene object: a trigger entered calls `targetMessage`, then
// `targetMessageTriggerEnter`; a trigger left calls `targetMessageTriggerExit`; a collision begun
// calls `targetMessageCollisionEnter`. A name left empty is not called.
class Contact2DMessages : public engine::Component, public engine::ITriggerListener {
public:
    // contacts
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // The physics has no collision response yet; whatever reports a collision calls this.
    void OnCollisionEnter(engine::Collider& other);

    // engine
    void Reflect(engine::Fields& f) override {
        f("targetObj", targetObj);
        f("targetMessage", targetMessage);
        f("targetMessageTriggerEnter", targetMessageTriggerEnter);
        f("targetMessageTriggerExit", targetMessageTriggerExit);
        f("targetMessageCollisionEnter", targetMessageCollisionEnter);
    }

    engine::Ref<engine::GameObject> targetObj;
    std::string targetMessage;
    std::string targetMessageTriggerEnter;
    std::string targetMessageTriggerExit;
    std::string targetMessageCollisionEnter;

private:
    void Send(const std::string& method, engine::Collider& other);
};

} // namespace game
