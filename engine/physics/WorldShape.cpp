/*
 * Builds world-space boxes, spheres and capsules with their enclosing bounds, and answers
 * closest-point, ray, sphere-sweep and overlap questions about them. Each query branches on the
 * shape's kind; box work is done in the box's own axes, where it becomes an axis-aligned problem.
 * Sweeps reduce to a ray against the shape grown by the moving radius, and overlaps compare
 * squared distances or look for a separating axis. Ray directions must have unit length, since the
 * sphere and capsule formulas rely on it and results are read as distances.
 */
#include "engine/physics/WorldShape.h"

#include <cmath>
#include <limits>

namespace engine {

// --- building -------------------------------------------------------------------------------

WorldShape WorldShape::Box(Vector3 center, const Vector3 (&axes)[3], Vector3 halfExtents) {
    WorldShape s;
    s.kind = Kind::Box;
    s.center = center;
    for (int i = 0; i < 3; ++i) s.axes[i] = axes[i];
    s.halfExtents = {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    Vector3 e;
    for (int j = 0; j < 3; ++j) {
        // Each box axis adds its half extent times its share of world axis j. A cube of half
        // extent 1 turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x.
        e[j] = s.halfExtents.x * std::fabs(axes[0][j]) + s.halfExtents.y * std::fabs(axes[1][j]) +
               s.halfExtents.z * std::fabs(axes[2][j]);
    }
    s.bounds = Bounds::FromMinMax(center - e, center + e);
    return s;
}

WorldShape WorldShape::Box(Vector3 center, Vector3 halfExtents, Quaternion orientation) {
    // The axes must come out unit length and perpendicular, because ToLocal inverts the rotation
    // with plain dot products.
    const Quaternion q = orientation.normalized();
    const Vector3 axes[3] = {q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()};
    return Box(center, axes, halfExtents);
}

WorldShape WorldShape::Sphere(Vector3 center, float radius) {
    WorldShape s;
    s.kind = Kind::Sphere;
    s.center = center;
    s.radius = std::fabs(radius);
    const Vector3 r{s.radius, s.radius, s.radius};
    s.bounds = Bounds::FromMinMax(center - r, center + r);
    return s;
}

WorldShape WorldShape::Capsule(Vector3 p0, Vector3 p1, float radius) {
    WorldShape s;
    s.kind = Kind::Capsule;
    s.p0 = p0;
    s.p1 = p1;
    s.center = (p0 + p1) * 0.5f;
    s.radius = std::fabs(radius);
    const Vector3 r{s.radius, s.radius, s.radius};
    s.bounds = Bounds::FromMinMax(Vector3::Min(p0, p1) - r, Vector3::Max(p0, p1) + r);
    return s;
}

namespace shapes {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// A start this close to a surface counts as on it: a ray from a foot standing on the ground,
// pointed down, hits the ground at distance 0 instead of being "inside".
constexpr float kSurface = 1e-5f;

Vector3 ToLocal(const WorldShape& box, Vector3 p) {
    const Vector3 v = p - box.center;
    return {Vector3::Dot(v, box.axes[0]), Vector3::Dot(v, box.axes[1]), Vector3::Dot(v, box.axes[2])};
}

Vector3 DirToLocal(const WorldShape& box, Vector3 d) {
    // No centre is subtracted, since a direction has no position. Unit axes preserve its length,
    // so a distance found in local space is also the world distance.
    return {Vector3::Dot(d, box.axes[0]), Vector3::Dot(d, box.axes[1]), Vector3::Dot(d, box.axes[2])};
}

Vector3 FromLocal(const WorldShape& box, Vector3 l) {
    return box.center + box.axes[0] * l.x + box.axes[1] * l.y + box.axes[2] * l.z;
}

// Slab test of a ray against [lo, hi]: the entry distance and the axis it enters through.
bool Slabs(Vector3 o, Vector3 d, Vector3 lo, Vector3 hi, float& tEnter, float& tExit, int& axis) {
    float tmin = -kInf, tmax = kInf;
    axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this slab never crosses its planes, so it is only checked for lying
        // between them, which also avoids dividing by almost zero.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i];
        float t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        // The last slab to be entered decides the entry distance and the face. From -3 heading +1
        // into [-1, 1], t1 is 2 and t2 is 4.
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    tEnter = tmin;
    tExit = tmax;
    // A box wholly behind the origin fails here. An origin inside passes with a negative tEnter,
    // which callers use to tell the two starts apart; axis stays -1 if the direction is near zero
    // on all three axes.
    return tmax >= 0.f;
}

Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 p) {
    const Vector3 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    if (len2 < 1e-12f) return a;
    const float t = Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
    return a + ab * t;
}

// Squared distance between segments p1q1 and p2q2 (the classic clamped closest-points solution).
float SegmentSegmentSqr(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2) {
    const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = d1.sqrMagnitude(), e = d2.sqrMagnitude(), f = Vector3::Dot(d2, r);
    constexpr float kEps = 1e-12f;
    float s = 0.f, t = 0.f;
    // Segments shorter than the epsilon are treated as points, so no branch below divides by a
    // near-zero squared length.
    if (a <= kEps && e <= kEps) return r.sqrMagnitude();
    if (a <= kEps) {
        t = Mathf::Clamp01(f / e);
    } else {
        const float c = Vector3::Dot(d1, r);
        if (e <= kEps) {
            s = Mathf::Clamp01(-c / a);
        } else {
            const float b = Vector3::Dot(d1, d2);
            const float denom = a * e - b * b;
            // For parallel segments the denominator vanishes and many pairs are equally near, so s
            // starts at 0 and t is solved from it.
            s = denom > kEps ? Mathf::Clamp01((b * f - c * e) / denom) : 0.f;
            t = (b * s + f) / e;
            // Once t is clamped the earlier s is no longer the best, so it is solved again for
            // that end point. For (0,0,0)-(2,0,0) and (1,1,0)-(1,3,0), t comes out as -0.5, is
            // clamped to 0, and s = 0.5 gives a squared distance of 1.
            if (t < 0.f) {
                t = 0.f;
                s = Mathf::Clamp01(-c / a);
            } else if (t > 1.f) {
                t = 1.f;
                s = Mathf::Clamp01((b - c) / a);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).sqrMagnitude();
}

// First entry of a ray that starts outside a sphere (or on it).
bool RaySphereEntry(Vector3 o, Vector3 d, Vector3 c, float r, float& t) {
    const Vector3 m = o - c;
    const float b = Vector3::Dot(m, d);
    if (m.magnitude() < r - kSurface || b >= 0.f) return false;  // inside, or heading away
    const float cc = m.sqrMagnitude() - r * r;
    // With a unit direction the quadratic is t*t + 2*b*t + cc = 0. Starting 3 in front of the
    // centre of a sphere of radius 1: b = -3, cc = 8, disc = 1, so t = 3 - 1 = 2.
    const float disc = b * b - cc;
    if (disc < 0.f) return false;
    // A start within kSurface inside the sphere gives a slightly negative root, reported as
    // distance 0.
    t = std::max(0.f, -b - std::sqrt(disc));
    return true;
}

// First entry of a ray that starts outside a capsule: the nearest of its side and its two end
// spheres (the union's first entry is the earliest entry of its parts).
bool RayCapsuleEntry(Vector3 o, Vector3 d, Vector3 a, Vector3 b, float r, float& t) {
    float best = kInf, ts = 0.f;
    if (RaySphereEntry(o, d, a, r, ts)) best = std::min(best, ts);
    if (RaySphereEntry(o, d, b, r, ts)) best = std::min(best, ts);
    const Vector3 axis = b - a;
    const float len = axis.magnitude();
    if (len > 1e-6f) {
        const Vector3 u = axis / len;
        const Vector3 m = o - a;
        // Removing the parts along the axis leaves a ray against a circle of radius r, seen
        // end-on.
        const Vector3 dp = d - u * Vector3::Dot(d, u);
        const Vector3 mp = m - u * Vector3::Dot(m, u);
        const float A = dp.sqrMagnitude();
        const float B = Vector3::Dot(mp, dp);
        const float C = mp.sqrMagnitude() - r * r;
        // A ray parallel to the axis can only enter through an end sphere, so the side is skipped.
        // The bound on C is the kSurface tolerance in squared form, as (r - k)^2 - r^2 is about
        // -2rk.
        if (A > 1e-12f && C > -2.f * r * kSurface) {
            const float disc = B * B - A * C;
            if (disc >= 0.f) {
                const float raw = (-B - std::sqrt(disc)) / A;
                const float tb = std::max(0.f, raw);
                const float y = Vector3::Dot(m + d * tb, u);
                // The infinite cylinder counts only between the two end points; beyond them the
                // end spheres give the entry.
                if (raw >= -kSurface && y >= 0.f && y <= len) best = std::min(best, tb);
            }
        }
    }
    if (best == kInf) return false;
    t = best;
    return true;
}

float PointBoxLocalSqr(Vector3 l, Vector3 h) {
    float s = 0.f;
    for (int i = 0; i < 3; ++i) {
        float excess = std::fabs(l[i]) - h[i];
        if (excess > 0.f) s += excess * excess;
    }
    return s;
}

// Distance from a segment to a box: zero when they cross, otherwise the minimum of a convex
// function along the segment, found by ternary search.
float SegmentBoxSqr(const WorldShape& box, Vector3 p0, Vector3 p1) {
    const Vector3 l0 = ToLocal(box, p0), l1 = ToLocal(box, p1);
    const Vector3 h = box.halfExtents;
    float tIn = 0.f, tOut = 0.f;
    int axis = 0;
    const Vector3 d = l1 - l0;
    // The direction is the whole segment, not a unit vector, so tIn <= 1 means the box is reached
    // before p1, and Slabs has already rejected boxes behind p0.
    if (Slabs(l0, d, -h, h, tIn, tOut, axis) && tIn <= 1.f) return 0.f;
    float lo = 0.f, hi = 1.f;
    for (int i = 0; i < 60; ++i) {
        const float m1 = lo + (hi - lo) / 3.f, m2 = hi - (hi - lo) / 3.f;
        // Convexity means the third beyond the worse sample cannot hold the only minimum. Each
        // pass keeps two thirds of the interval, so 60 passes shrink it past float precision.
        if (PointBoxLocalSqr(l0 + d * m1, h) <= PointBoxLocalSqr(l0 + d * m2, h)) hi = m2;
        else lo = m1;
    }
    return PointBoxLocalSqr(l0 + d * ((lo + hi) * 0.5f), h);
}

// Separating-axis test of two oriented boxes: the 3 + 3 face normals and the 9 edge crossings.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
    const Vector3 t = b.center - a.center;
    auto separated = [&](Vector3 axis) {
        // Without this skip, a near-zero cross product would compare little more than rounding
        // noise and could report a false gap.
        if (axis.sqrMagnitude() < 1e-10f) return false;  // parallel edges: covered by the faces
        float ra = 0.f, rb = 0.f;
        for (int i = 0; i < 3; ++i) {
            ra += a.halfExtents[i] * std::fabs(Vector3::Dot(a.axes[i], axis));
            rb += b.halfExtents[i] * std::fabs(Vector3::Dot(b.axes[i], axis));
        }
        // The axis needs no normalising, as its length scales both sides alike. The strict
        // comparison makes touching an overlap: half extents of 1 and 1 at distance 2 are not
        // separated.
        return std::fabs(Vector3::Dot(t, axis)) > ra + rb;
    };
    for (int i = 0; i < 3; ++i) {
        if (separated(a.axes[i]) || separated(b.axes[i])) return false;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (separated(Vector3::Cross(a.axes[i], b.axes[j]))) return false;
        }
    }
    return true;
}

} // namespace

// --- closest points -------------------------------------------------------------------------

Vector3 ClosestPoint(const WorldShape& s, Vector3 p) {
    switch (s.kind) {
        case WorldShape::Kind::Box: {
            Vector3 l = ToLocal(s, p);
            const Vector3 h = s.halfExtents;
            l = {Mathf::Clamp(l.x, -h.x, h.x), Mathf::Clamp(l.y, -h.y, h.y), Mathf::Clamp(l.z, -h.z, h.z)};
            // Inside: the point itself (clamping changed nothing).
            return PointBoxLocalSqr(ToLocal(s, p), h) == 0.f ? p : FromLocal(s, l);
        }
        case WorldShape::Kind::Sphere: {
            const Vector3 v = p - s.center;
            const float m = v.magnitude();
            // Returning early for inner points also avoids dividing by zero when p is the centre.
            // The capsule case does the same around its nearest segment point.
            return m <= s.radius ? p : s.center + v * (s.radius / m);
        }
        case WorldShape::Kind::Capsule: {
            const Vector3 q = ClosestOnSegment(s.p0, s.p1, p);
            const Vector3 v = p - q;
            const float m = v.magnitude();
            return m <= s.radius ? p : q + v * (s.radius / m);
        }
    }
    return p;
}

// --- rays -----------------------------------------------------------------------------------

bool RayBounds(const Ray& ray, const Bounds& b, float maxDistance, float& tEnter) {
    float tIn = 0.f, tOut = 0.f;
    int axis = 0;
    if (!Slabs(ray.origin, ray.direction, b.min(), b.max(), tIn, tOut, axis)) return false;
    // A start inside the bounds has a negative entry, so it is reported as 0.
    tEnter = std::max(0.f, tIn);
    return tEnter <= maxDistance;
}

// hit is written only on success, so a caller can keep an earlier result through a miss.
bool Raycast(const WorldShape& s, const Ray& ray, float maxDistance, CastHit& hit) {
    const Vector3 o = ray.origin, d = ray.direction;
    float t = 0.f;
    Vector3 normal;
    switch (s.kind) {
        case WorldShape::Kind::Box: {
            const Vector3 lo = ToLocal(s, o), ld = DirToLocal(s, d);
            float tIn = 0.f, tOut = 0.f;
            int axis = -1;
            // An entry behind the origin by more than kSurface means the ray starts inside, which
            // is not a hit. An axis of -1 means no face was crossed, so there would be no normal
            // to pick.
            if (!Slabs(lo, ld, -s.halfExtents, s.halfExtents, tIn, tOut, axis) || tIn < -kSurface || axis < 0) {
                return false;
            }
            t = std::max(0.f, tIn);
            // Moving in the positive direction along the entry axis means coming in through the
            // low face, whose outward normal is negative.
            normal = s.axes[axis] * (ld[axis] > 0.f ? -1.f : 1.f);
            break;
        }
        case WorldShape::Kind::Sphere:
            if (!RaySphereEntry(o, d, s.center, s.radius, t)) return false;
            normal = (ray.GetPoint(t) - s.center).normalized();
            break;
        case WorldShape::Kind::Capsule: {
            // The whole capsule is tested first, because a start in its middle is outside both end
            // spheres and a ray along the axis would otherwise report entering one of them.
            if ((o - ClosestOnSegment(s.p0, s.p1, o)).magnitude() < s.radius - kSurface) return false;
            if (!RayCapsuleEntry(o, d, s.p0, s.p1, s.radius, t)) return false;
            const Vector3 p = ray.GetPoint(t);
            normal = (p - ClosestOnSegment(s.p0, s.p1, p)).normalized();
            break;
        }
    }
    if (t > maxDistance) return false;
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = normal;
    return true;
}

bool SphereCast(const WorldShape& s, const Ray& ray, float radius, float maxDistance, CastHit& hit) {
    if (radius <= 0.f) return Raycast(s, ray, maxDistance, hit);
    const Vector3 o = ray.origin, d = ray.direction;
    // ClosestPoint returns the origin itself when it lies inside the shape, so that case has
    // distance 0 and is rejected too.
    if ((ClosestPoint(s, o) - o).magnitude() < radius - kSurface) return false;  // overlapping at the start
    float t = kInf;
    switch (s.kind) {
        case WorldShape::Kind::Sphere:
            // The moving sphere becomes a point and its radius joins the target's: radii 1 and 0.5
            // with centres 5 apart, head on, meet after 3.5.
            if (!RaySphereEntry(o, d, s.center, s.radius + radius, t)) return false;
            break;
        case WorldShape::Kind::Capsule:
            if (!RayCapsuleEntry(o, d, s.p0, s.p1, s.radius + radius, t)) return false;
            break;
        case WorldShape::Kind::Box: {
            // The box grown by the sphere is the union of the box pushed out along each axis and a
            // capsule around each of its 12 edges.
            const Vector3 lo = ToLocal(s, o), ld = DirToLocal(s, d);
            const Vector3 h = s.halfExtents;
            for (int k = 0; k < 3; ++k) {
                Vector3 grown = h;
                grown[k] += radius;
                float tIn = 0.f, tOut = 0.f;
                int axis = 0;
                // These three boxes cover the flat faces of the grown shape. The earliest entry of
                // the union is the smallest over its parts, so t keeps the minimum.
                if (Slabs(lo, ld, -grown, grown, tIn, tOut, axis) && tIn >= -kSurface) t = std::min(t, std::max(0.f, tIn));
            }
            for (int k = 0; k < 3; ++k) {
                const int u = (k + 1) % 3, v = (k + 2) % 3;
                for (int corner = 0; corner < 4; ++corner) {
                    Vector3 a, b;
                    // k is the direction the edge runs in, and the two bits of corner choose its
                    // side on the other two axes, giving 3 x 4 = 12 edges.
                    a[u] = b[u] = (corner & 1) ? h[u] : -h[u];
                    a[v] = b[v] = (corner & 2) ? h[v] : -h[v];
                    a[k] = -h[k];
                    b[k] = h[k];
                    float te = 0.f;
                    if (RayCapsuleEntry(lo, ld, a, b, radius, te)) t = std::min(t, te);
                }
            }
            if (t == kInf) return false;
            break;
        }
    }
    if (t > maxDistance) return false;
    // c is the sphere's centre at contact, so distance is how far the centre travels, while point
    // lies on the target's surface.
    const Vector3 c = ray.GetPoint(t);
    hit.distance = t;
    hit.point = ClosestPoint(s, c);
    const Vector3 n = c - hit.point;
    // The normal points from the contact towards the sphere's centre. If the two nearly coincide
    // there is no usable direction, so it faces back along the sweep.
    hit.normal = n.sqrMagnitude() > 1e-12f ? n.normalized() : -d;
    return true;
}

// --- overlaps -------------------------------------------------------------------------------

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    using K = WorldShape::Kind;
    // Disjoint bounds settle most distant pairs cheaply, before the exact tests and the ternary
    // search.
    if (!a.bounds.Intersects(b.bounds)) return false;
    // Spheres come first because ClosestPoint handles all three kinds. A centre inside the other
    // shape gives distance 0, and touching counts as overlapping.
    if (a.kind == K::Sphere) return (ClosestPoint(b, a.center) - a.center).sqrMagnitude() <= a.radius * a.radius;
    if (b.kind == K::Sphere) return (ClosestPoint(a, b.center) - b.center).sqrMagnitude() <= b.radius * b.radius;
    if (a.kind == K::Capsule && b.kind == K::Capsule) {
        const float r = a.radius + b.radius;
        return SegmentSegmentSqr(a.p0, a.p1, b.p0, b.p1) <= r * r;
    }
    if (a.kind == K::Capsule) return SegmentBoxSqr(b, a.p0, a.p1) <= a.radius * a.radius;
    if (b.kind == K::Capsule) return SegmentBoxSqr(a, b.p0, b.p1) <= b.radius * b.radius;
    // Every pair with a sphere or a capsule has returned by now, so both shapes are boxes.
    return BoxBox(a, b);
}

} // namespace shapes
} // namespace engine
