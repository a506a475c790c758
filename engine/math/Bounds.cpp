#include "engine/math/Bounds.h"

#include <limits>
#include <utility>

namespace engine {

bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    Vector3 lo = min(), hi = max(), olo = other.min(), ohi = other.max();
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

Vector3 Bounds::ClosestPoint(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y), Mathf::Clamp(p.z, lo.z, hi.z)};
}

float Bounds::SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slab test: the ray is inside the box between the largest entry and the smallest exit over
    // the three axes.
    distance = 0.f;
    if (ray.direction.sqrMagnitude() == 0.f) return false;
    Vector3 lo = min(), hi = max();
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        float o = ray.origin[axis], d = ray.direction[axis];
        if (std::fabs(d) < 1e-8f) {
            // Parallel to this slab: inside it or never.
            if (o < lo[axis] || o > hi[axis]) return false;
            continue;
        }
        float t1 = (lo[axis] - o) / d, t2 = (hi[axis] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tEnter = std::max(tEnter, t1);
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    if (tExit < 0.f) return false;  // the box is behind the origin
    distance = std::max(tEnter, 0.f);
    return true;
}

} // namespace engine
