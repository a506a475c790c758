/*
 * Turns a local box into a world box, and bumps the shape version on each change so that the
 * cached world shape is rebuilt.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/reflect/Fields.h"

namespace engine {

void BoxCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f("size", _size);
    MarkShapeChanged();
}

void BoxCollider::SetSize(Vector3 s) {
    _size = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    MarkShapeChanged();
}

WorldShape BoxCollider::BuildShape(const Matrix4x4& m) const {
    Vector3 axes[3], lengths;
    AxesOf(m, axes, lengths);
    // Halved because the box is given by half extents: size 2 under scale 3 gives 3.
    const Vector3 half{_size.x * lengths.x * 0.5f, _size.y * lengths.y * 0.5f, _size.z * lengths.z * 0.5f};
    return WorldShape::Box(m.MultiplyPoint3x4(center()), axes, half);
}

} // namespace engine
