/*
 * Small value types that the maths and navigation code pass by copy: float vectors of two, three
 * and four components, and whole-number coordinates. Arithmetic works component by component and
 * returns new values, while the compound assignments, Normalize and the non-const index operator
 * work in place. Lengths, distances and normalising all build on sqrMagnitude. The float types
 * compare with a tolerance and the integer types exactly, so the two kinds of == cannot be swapped
 * for one another.
 */
#pragma once
#include "engine/math/Mathf.h"

namespace engine {

// Value types for positions and directions. Zero by default; == compares approximately
// (squared distance below 1e-10), as gameplay code expects.
struct Vector2 {
    float x = 0.f, y = 0.f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.f, 0.f}; }
    static constexpr Vector2 one() { return {1.f, 1.f}; }
    static constexpr Vector2 up() { return {0.f, 1.f}; }
    static constexpr Vector2 down() { return {0.f, -1.f}; }
    static constexpr Vector2 right() { return {1.f, 0.f}; }
    static constexpr Vector2 left() { return {-1.f, 0.f}; }

    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector2 normalized() const {
        float m = magnitude();
        // A length of 1e-5 or less gives the zero vector instead of a division by almost nothing,
        // so callers can pass a zero direction. (3, 4) has length 5 and becomes (0.6, 0.8).
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    void Normalize() { *this = normalized(); }
    // Index 0 is x and every other index lands on y; nothing is range-checked.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
    friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
    // The tolerance is an absolute distance of 1e-5, so it is not transitive and does not scale.
    // Near 1000 neighbouring floats are about 6e-5 apart, and there the test is in effect exact.
    friend bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 1e-10f; }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    // Clamping t keeps the result between a and b: from 0 to 10 with t = 1.5 this gives 10, where
    // LerpUnclamped gives 15.
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    // Unsigned angle in degrees between two directions (0 when either is zero).
    static float Angle(Vector2 from, Vector2 to);
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistance);
    // Works per component, so the result may be neither input: (1, 5) and (3, 2) give (1, 2).
    static Vector2 Min(Vector2 a, Vector2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
    static Vector2 Max(Vector2 a, Vector2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
};

// The world is y-up with +Z forward, so ground distances and grid cells use x and z.
struct Vector3 {
    float x = 0.f, y = 0.f, z = 0.f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.f) : x(x_), y(y_), z(z_) {}
    // Implicit, so a Vector2 can be passed wherever a Vector3 is expected and lies at z = 0. The
    // way back is explicit because it drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.f) {}
    explicit constexpr operator Vector2() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0.f, 0.f, 0.f}; }
    static constexpr Vector3 one() { return {1.f, 1.f, 1.f}; }
    static constexpr Vector3 up() { return {0.f, 1.f, 0.f}; }
    static constexpr Vector3 down() { return {0.f, -1.f, 0.f}; }
    static constexpr Vector3 right() { return {1.f, 0.f, 0.f}; }
    static constexpr Vector3 left() { return {-1.f, 0.f, 0.f}; }
    static constexpr Vector3 forward() { return {0.f, 0.f, 1.f}; }
    static constexpr Vector3 back() { return {0.f, 0.f, -1.f}; }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const {
        float m = magnitude();
        // Same cut-off as in Vector2. Ray and Plane normalise through here, so a degenerate
        // direction or normal reaches them as zero, not as NaN.
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
    }
    void Normalize() { *this = normalized(); }
    // Index 0 is x, 1 is y, and every other value lands on z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    friend bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-10f; }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments sets the sign: Cross(right, up) is (0, 0, 1), which is forward,
    // and swapping them gives back. The winding rule of the three-point Plane constructor rests on
    // this.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Folding points through Min and Max grows an axis-aligned box, as
    // DynamicObstacle::worldBounds does with its eight corners. Start from the first point, not
    // from zero, or the origin would be pulled into the box.
    static Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
    static Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    // Removes the part of v along the normal, which leaves the part lying in the plane.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
    // Unsigned angle in degrees between two directions (0 when either is zero).
    static float Angle(Vector3 from, Vector3 to);
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                              float deltaTime, float maxSpeed = INFINITY);
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);
};

struct Vector4 {
    float x = 0.f, y = 0.f, z = 0.f, w = 0.f;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // For a homogeneous coordinate, w = 1 lets a matrix's translation column apply and w = 0
    // leaves it out, as suits a direction.
    constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    friend constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    friend constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
    friend bool operator==(Vector4 a, Vector4 b) {
        Vector4 d = a - b;
        return d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w < 1e-10f;
    }
};

// Equality is exact here. GridGraph uses this type for cells and keeps the cell's z index in y.
struct Vector2Int {
    int x = 0, y = 0;
    friend constexpr bool operator==(Vector2Int, Vector2Int) = default;
    friend constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) { return {a.x - b.x, a.y - b.y}; }
};

struct Vector3Int {
    int x = 0, y = 0, z = 0;
    friend constexpr bool operator==(Vector3Int, Vector3Int) = default;
    friend constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
};

} // namespace engine
