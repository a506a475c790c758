#pragma once
#include "engine/math/Vector.h"

namespace engine {

// A rotation. Constructed as (x, y, z, w); the default is the identity. Euler angles are in
// degrees and apply Z, then X, then Y, in a left-handed y-up world (+Z forward).
struct Quaternion {
    float x = 0.f, y = 0.f, z = 0.f, w = 1.f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {}; }
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
    static Quaternion AngleAxis(float deg, Vector3 axis);
    // Looks along `forward` with `up` as the up hint; a zero forward gives the identity.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    Quaternion normalized() const;

    friend Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend Vector3 operator*(Quaternion q, Vector3 v);
    // Same rotation (q and -q are equal), within a small tolerance.
    friend bool operator==(Quaternion a, Quaternion b) { return std::fabs(Dot(a, b)) > 1.f - 1e-6f; }
};

} // namespace engine
