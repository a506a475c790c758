/*
 * Builds a world-space sphere from a local centre and radius, flagging the shape as changed
 * whenever the radius may have been written.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Fields.h"

namespace engine {

void SphereCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f("radius", _radius);
    MarkShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    _radius = std::fabs(r);
    MarkShapeChanged();
}

WorldShape SphereCollider::BuildShape(const Matrix4x4& m) const {
    Vector3 axes[3], lengths;
    AxesOf(m, axes, lengths);
    // The largest axis length wins: radius 0.5 under scale (1, 3, 2) becomes 1.5.
    return WorldShape::Sphere(m.MultiplyPoint3x4(center()), _radius * std::max({lengths.x, lengths.y, lengths.z}));
}

} // namespace engine
