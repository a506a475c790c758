#pragma once
#include "engine/math/Vector.h"

namespace engine {

// An axis-aligned box in world space, by centre and half size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}
    static Bounds FromMinMax(Vector3 min, Vector3 max) {
        Bounds b;
        b.SetMinMax(min, max);
        return b;
    }

    Vector3 size() const { return extents * 2.f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(Vector3 min, Vector3 max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }
    void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    void Encapsulate(const Bounds& b) { SetMinMax(Vector3::Min(min(), b.min()), Vector3::Max(max(), b.max())); }
    void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }

    // Boundaries count as inside.
    bool Contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    bool Intersects(const Bounds& o) const {
        Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    Vector3 ClosestPoint(Vector3 p) const { return Vector3::Max(min(), Vector3::Min(max(), p)); }
    float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }

    friend bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
};

} // namespace engine
