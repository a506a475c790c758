#pragma once
#include "engine/math/Matrix4x4.h"
#include "engine/physics/WorldShape.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;
struct RaycastHit;

// The base of the collider shapes. Colliders take part in queries and triggers while they are
// active and enabled; their world shape follows the object's cached world matrix.
class Collider : public Component {
public:
    // shape
    // Centre of the shape in the object's local space.
    Vector3 center() const noexcept { return _center; }
    void SetCenter(Vector3 c);
    bool isTrigger() const noexcept { return _isTrigger; }
    void SetIsTrigger(bool value);
    int layer() const;

    // world
    Bounds bounds() const { return worldShape().bounds; }
    const WorldShape& worldShape() const;
    // The nearest active rigid body on this object or above it, or null.
    Rigidbody* attachedRigidbody() const;
    // The point of the collider nearest to `position` (the position itself when inside).
    Vector3 ClosestPoint(Vector3 position) const;
    Vector3 ClosestPointOnBounds(Vector3 position) const { return bounds().ClosestPoint(position); }
    // A ray against this collider only (layers and triggers are not considered).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    // Bumped when the shape's own settings change (not when the object moves).
    uint64_t shapeVersion() const noexcept { return _shapeVersion; }

    // engine
    void OnActivate() final;
    void OnDeactivate() final;
    void Reflect(Fields& f) override;

protected:
    // Builds the world shape from the object's local-to-world matrix.
    virtual WorldShape BuildShape(const Matrix4x4& localToWorld) const = 0;
    void MarkShapeChanged() { ++_shapeVersion; }
    // The matrix's axes made orthonormal (x first), and the length of each of its columns.
    static void AxesOf(const Matrix4x4& m, Vector3 (&axes)[3], Vector3& lengths);

private:
    Vector3 _center;
    bool _isTrigger = false;
    uint64_t _shapeVersion = 1;
    mutable WorldShape _shape;
    mutable uint64_t _builtWorldVersion = 0;
    mutable uint64_t _builtShapeVersion = 0;
};

} // namespace engine
