#pragma once
#include <cstdint>

#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"

namespace engine {

// A collider's shape in world space, which every query works on.
struct WorldShape {
    enum class Kind : uint8_t { Box, Sphere, Capsule };

    Kind kind = Kind::Sphere;
    Vector3 center;                                               // box, sphere; capsule midpoint
    Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};  // box: orthonormal
    Vector3 halfExtents;                                          // box, along its axes
    float radius = 0.f;                                           // sphere, capsule
    Vector3 p0, p1;                                               // capsule: ends of the core segment
    Bounds bounds;

    static WorldShape Box(Vector3 center, const Vector3 (&axes)[3], Vector3 halfExtents);
    static WorldShape Box(Vector3 center, Vector3 halfExtents, Quaternion orientation);
    static WorldShape Sphere(Vector3 center, float radius);
    static WorldShape Capsule(Vector3 p0, Vector3 p1, float radius);
};

// Geometry on world shapes. A ray or sweep that starts inside (or touching) a shape does not
// hit it: casting from inside a character's own collider must not report that collider.
namespace shapes {

struct CastHit {
    float distance = 0.f;
    Vector3 point;
    Vector3 normal;
};

bool Raycast(const WorldShape& s, const Ray& ray, float maxDistance, CastHit& hit);
// A sphere of `radius` moved along the ray; the hit point lies on the shape's surface.
bool SphereCast(const WorldShape& s, const Ray& ray, float radius, float maxDistance, CastHit& hit);
// The nearest point of the shape (the point itself when it is inside).
Vector3 ClosestPoint(const WorldShape& s, Vector3 p);
bool Overlaps(const WorldShape& a, const WorldShape& b);
// Entry distance of a ray into an axis-aligned box, 0 when it starts inside.
bool RayBounds(const Ray& ray, const Bounds& b, float maxDistance, float& tEnter);

} // namespace shapes
} // namespace engine
