#pragma once
#include <optional>

#include "engine/math/Quaternion.h"
#include "engine/scene/Component.h"

namespace engine {

// A body the fixed step moves: by its velocity (and gravity, when asked and not kinematic), or to
// where MovePosition / MoveRotation put it. There is no collision response: bodies pass through
// each other. A collider with a body (here or on an ancestor) takes part in trigger contacts.
class Rigidbody : public Component {
public:
    // kind
    bool isKinematic() const noexcept { return _isKinematic; }
    void SetIsKinematic(bool value) { _isKinematic = value; }
    bool useGravity() const noexcept { return _useGravity; }
    void SetUseGravity(bool value) { _useGravity = value; }
    float mass() const noexcept { return _mass; }
    void SetMass(float m) { _mass = m > 0.f ? m : 1e-7f; }

    // motion
    Vector3 velocity() const noexcept { return _velocity; }
    void SetVelocity(Vector3 v) { _velocity = v; }
    // Radians per second about each world axis.
    Vector3 angularVelocity() const noexcept { return _angularVelocity; }
    void SetAngularVelocity(Vector3 w) { _angularVelocity = w; }
    Vector3 position() const;
    Quaternion rotation() const;
    // Moves the body there at the next fixed step (instead of its velocity).
    void MovePosition(Vector3 position) { _movePosition = position; }
    void MoveRotation(Quaternion rotation) { _moveRotation = rotation; }

    // engine
    void OnActivate() final;
    void OnDeactivate() final;
    void Reflect(Fields& f) override;
    // One fixed step of motion.
    void Step(float dt, Vector3 gravity);

private:
    bool _isKinematic = false;
    bool _useGravity = false;
    float _mass = 1.f;
    Vector3 _velocity;
    Vector3 _angularVelocity;
    std::optional<Vector3> _movePosition;
    std::optional<Quaternion> _moveRotation;
};

} // namespace engine
