/*
 * Moves a body by writing its transform directly, from a pending move if there is one and
 * otherwise from its velocity, and joins or leaves the physics world's list as it is activated or
 * deactivated.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

Vector3 Rigidbody::position() const { return transform().position(); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::Step(float dt, Vector3 gravity) {
    // Velocity changes before position uses it: from rest, gravity -9.81 with dt 0.02 gives
    // -0.1962 and a first move of -0.003924.
    if (!_isKinematic && _useGravity) _velocity += gravity * dt;
    Transform& t = transform();
    if (_movePosition) {
        t.SetPosition(*_movePosition);
        // A request lasts one step; the velocity was kept and takes over again.
        _movePosition.reset();
    } else if (_velocity.sqrMagnitude() > 0.f) {
        t.SetPosition(t.position() + _velocity * dt);
    }
    if (_moveRotation) {
        t.SetRotation(*_moveRotation);
        _moveRotation.reset();
    } else if (float speed = _angularVelocity.magnitude(); speed > 0.f) {
        // Dividing by speed gives a unit axis, and multiplying on the left turns about world axes.
        const Quaternion turn = Quaternion::AngleAxis(speed * dt * Mathf::Rad2Deg, _angularVelocity / speed);
        t.SetRotation(turn * t.rotation());
    }
}

void Rigidbody::Reflect(Fields& f) {
    f("isKinematic", _isKinematic);
    f("useGravity", _useGravity);
    f("mass", _mass);
    f("velocity", _velocity);
    f("angularVelocity", _angularVelocity);
}

void Rigidbody::OnActivate() { scene().engine().GetSystem<PhysicsWorld>().AddBody(*this); }

void Rigidbody::OnDeactivate() {
    if (auto* world = scene().engine().FindSystem<PhysicsWorld>()) world->RemoveBody(*this);
}

} // namespace engine
