/*
 * Solves Dot(normal, origin + direction * t) + distance = 0 for t, refusing near-parallel rays
 * before the division.
 */
#include "engine/math/Plane.h"

namespace engine {

bool Plane::Raycast(const Ray& ray, float& enter) const {
    float along = Vector3::Dot(ray.direction, normal);
    float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
    if (std::fabs(along) < 1e-6f) {
        enter = 0.f;
        return false;
    }
    enter = toPlane / along;
    return enter > 0.f;
}

} // namespace engine
