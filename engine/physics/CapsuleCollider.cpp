/*
 * Turns a radius, a height and an axis into a world capsule, stored as the two end points of its
 * inner segment plus a radius.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Fields.h"

namespace engine {

void CapsuleCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f("radius", _radius);
    f("height", _height);
    f("direction", _direction);
    MarkShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
    _radius = std::fabs(r);
    MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    _height = std::fabs(h);
    MarkShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    _direction = std::clamp(axis, 0, 2);
    MarkShapeChanged();
}

WorldShape CapsuleCollider::BuildShape(const Matrix4x4& m) const {
    const Vector3 units[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    const int d = std::clamp(_direction, 0, 2);  // a template may hold anything
    const Vector3 along = m.MultiplyVector(units[d]);
    const float alongScale = along.magnitude();
    // An axis scaled to nearly zero has no usable direction, and dividing by its length would blow
    // up, so the unscaled local axis stands in.
    const Vector3 axis = alongScale > 1e-8f ? along / alongScale : units[d];
    // The cross-section must stay round, so the larger of the two sideways scales is used.
    const float radialScale = std::max(m.MultiplyVector(units[(d + 1) % 3]).magnitude(),
                                       m.MultiplyVector(units[(d + 2) % 3]).magnitude());
    const float r = _radius * radialScale;
    // Radius 0.5 and height 2 at scale 1 give half 1 and end points 0.5 either side of the centre.
    // Height 0.5 raises half to 0.5, and both points meet at the centre.
    const float half = std::max(_height * alongScale * 0.5f, r);
    const Vector3 c = m.MultiplyPoint3x4(center());
    return WorldShape::Capsule(c - axis * (half - r), c + axis * (half - r), r);
}

} // namespace engine
