#pragma once
#include "engine/math/Ray.h"

namespace engine {

// An axis-aligned box in the world, kept as its centre and half-size (extents).
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // Note: the second argument is the full size, as in every box the game describes.
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}
    static Bounds FromMinMax(Vector3 min, Vector3 max) {
        Bounds b;
        b.SetMinMax(min, max);
        return b;
    }

    // shape
    constexpr Vector3 size() const { return extents * 2.f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    void SetSize(Vector3 size) { extents = size * 0.5f; }
    void SetMinMax(Vector3 min, Vector3 max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }
    // Grows the box to include a point or another box.
    void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
    void Encapsulate(const Bounds& other) {
        SetMinMax(Vector3::Min(min(), other.min()), Vector3::Max(max(), other.max()));
    }
    // Grows the size by `amount` on every axis (half on each side).
    void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
    void Expand(Vector3 amount) { extents += amount * 0.5f; }

    // queries (faces count as inside)
    bool Contains(Vector3 p) const;
    bool Intersects(const Bounds& other) const;
    // The point of the box nearest to p (p itself when inside).
    Vector3 ClosestPoint(Vector3 p) const;
    // Squared distance from p to the box; 0 inside.
    float SqrDistance(Vector3 p) const;
    // Whether the ray meets the box in front of its origin. `distance` is the distance along the
    // ray to the first face it enters, or 0 when the origin is inside the box.
    bool IntersectRay(const Ray& ray) const {
        float d;
        return IntersectRay(ray, d);
    }
    bool IntersectRay(const Ray& ray, float& distance) const;

    friend bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
};

} // namespace engine
