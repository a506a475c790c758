/*
 * Holds what the collider shapes share: settings, a lazily built world shape and registration with
 * the physics world. A setter only bumps the shape version; the next worldShape() call notices and
 * has the derived class build the shape again. Ray and closest-point tests go through that call,
 * so they see the current transform.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

void Collider::SetCenter(Vector3 c) {
    _center = c;
    MarkShapeChanged();
}

void Collider::SetIsTrigger(bool value) {
    if (_isTrigger == value) return;
    _isTrigger = value;
    MarkShapeChanged();
}

int Collider::layer() const { return gameObject().layer(); }

const WorldShape& Collider::worldShape() const {
    const uint64_t worldVersion = transform().worldVersion();
    // The built shape version starts at 0 and the live one at 1, so the first call builds. The
    // returned reference is to the cached member, which a later rebuild overwrites.
    if (worldVersion != _builtWorldVersion || _shapeVersion != _builtShapeVersion) {
        _shape = BuildShape(transform().localToWorldMatrix());
        _builtWorldVersion = worldVersion;
        _builtShapeVersion = _shapeVersion;
    }
    return _shape;
}

Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* o = &gameObject(); o; o = o->parent()) {
        // A disabled body is passed over and the search goes on upward, so a collider may belong
        // to a body further up.
        if (auto* body = o->GetComponent<Rigidbody>(); body && body->isActiveAndEnabled()) return body;
    }
    return nullptr;
}

Vector3 Collider::ClosestPoint(Vector3 position) const { return shapes::ClosestPoint(worldShape(), position); }

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    // The negated comparison also rejects a NaN distance.
    if (ray.direction.sqrMagnitude() < 0.5f || !(maxDistance >= 0.f)) return false;
    shapes::CastHit h;
    if (!shapes::Raycast(worldShape(), ray, maxDistance, h)) return false;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    hit.collider = Ref<Collider>(const_cast<Collider*>(this));
    hit.transform = Ref<Transform>(&transform());
    hit.rigidbody = Ref<Rigidbody>(attachedRigidbody());
    return true;
}

void Collider::AxesOf(const Matrix4x4& m, Vector3 (&axes)[3], Vector3& lengths) {
    const Vector3 cols[3] = {m.MultiplyVector(Vector3::right()), m.MultiplyVector(Vector3::up()),
                             m.MultiplyVector(Vector3::forward())};
    // Lengths are taken from the raw columns, before squaring up the axes, so they keep the
    // matrix's scale.
    for (int i = 0; i < 3; ++i) lengths[i] = cols[i].magnitude();
    // Gram-Schmidt keeps the axes square even under a sheared (non-uniformly scaled, rotated) parent.
    Vector3 x = cols[0].normalized();
    if (x.sqrMagnitude() < 0.5f) x = Vector3::right();
    Vector3 y = (cols[1] - x * Vector3::Dot(cols[1], x)).normalized();
    if (y.sqrMagnitude() < 0.5f) {
        // The second column was zero or parallel to x, so a substitute is needed. Up serves unless
        // x is itself nearly vertical, where removing the x part would leave almost nothing.
        y = std::fabs(x.y) < 0.9f ? Vector3::up() : Vector3::right();
        y = (y - x * Vector3::Dot(y, x)).normalized();
    }
    axes[0] = x;
    axes[1] = y;
    axes[2] = Vector3::Cross(x, y);
}

void Collider::Reflect(Fields& f) {
    f("center", _center);
    f("isTrigger", _isTrigger);
}

void Collider::OnActivate() { scene().engine().GetSystem<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDeactivate() {
    // The physics world may be absent here, in which case there is no list to leave.
    if (auto* world = scene().engine().FindSystem<PhysicsWorld>()) world->RemoveCollider(*this);
}

} // namespace engine
