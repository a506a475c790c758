/*
 * Finds the body on its own object at creation and scales down its velocities every fixed step.
 */
#include "core/screen/FrictionJoint3D.h"

#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

namespace game {

void FrictionJoint3D::OnCreate() { _body = GetComponent<engine::Rigidbody>(); }

void FrictionJoint3D::OnFixedUpdate() {
    engine::Rigidbody* body = _body.Get();
    if (!body) return;
    // With Friction 0.1 a speed of 10 becomes 9, then 8.1.
    const float keep = 1.f - Friction;
    body->SetVelocity(body->velocity() * keep);
    body->SetAngularVelocity(body->angularVelocity() * keep);
}

void FrictionJoint3D::Reflect(engine::Fields& f) { f("Friction", Friction); }

} // namespace game
