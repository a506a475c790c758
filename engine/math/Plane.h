#pragma once
#include "engine/math/Ray.h"

namespace engine {

// An infinite plane: the points p with Dot(normal, p) + distance == 0. The normal side is the
// positive side.
struct Plane {
    Vector3 normal;
    float distance = 0.f;

    constexpr Plane() = default;
    // Through a point, facing along the normal (normalised).
    Plane(Vector3 inNormal, Vector3 inPoint) : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}
    Plane(Vector3 inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
    // Through three points; the normal follows the left-handed winding a -> b -> c.
    Plane(Vector3 a, Vector3 b, Vector3 c)
        : normal(Vector3::Cross(b - a, c - a).normalized()), distance(-Vector3::Dot(normal, a)) {}

    // Signed: positive on the normal side.
    float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
    bool GetSide(Vector3 p) const { return GetDistanceToPoint(p) > 0.f; }
    Vector3 ClosestPointOnPlane(Vector3 p) const { return p - normal * GetDistanceToPoint(p); }
    Plane flipped() const { return Plane(-normal, -distance); }

    // Where the ray meets the plane. True only for a hit in front of the origin; `enter` is then
    // its distance along the ray. A ray parallel to the plane gives false with `enter` 0; a plane
    // behind the origin gives false with a negative `enter` (where the line meets it).
    bool Raycast(const Ray& ray, float& enter) const;
};

} // namespace engine
