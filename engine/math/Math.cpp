/*
 * Implements the longer scalar, vector, quaternion, matrix and colour routines. Angles are degrees
 * at the interface and radians inside. Euler and LookRotation build quaternions, Matrix4x4::Rotate
 * expands them into a matrix, and eulerAngles reads the angles back from that matrix, so their
 * axis order and signs must change together. Matrices multiply column vectors, so in a product the
 * right-hand factor acts first. Many degenerate inputs, such as zero-length axes or singular
 * matrices, take an early exit before a division.
 */
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

// Moves current towards target and updates velocity in place; the caller must keep velocity
// between calls, as it carries the motion from frame to frame.
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    // Critically damped spring (the usual game-programming approximation of exp).
    smoothTime = std::max(0.0001f, smoothTime);
    // The floor on smoothTime above keeps this division finite when the caller passes 0.
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    // Stands in for exp(-x). With smoothTime 0.2 and deltaTime 0.1, x is 1 and e is 1 / 2.715 =
    // 0.368, as exp(-1) is.
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // True when the step has passed the real target from whichever side it started; the value then
    // stops on the target with zero velocity instead of swinging back.
    if ((originalTarget - current > 0.f) == (result > originalTarget)) {
        result = originalTarget;
        velocity = deltaTime > 0.f ? (result - originalTarget) / deltaTime : 0.f;
    }
    return result;
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
    Vector2 d = target - current;
    float dist = d.magnitude();
    // The zero test matters when maxDistance is negative: the first test then fails even at the
    // target, and d / dist would divide by zero.
    if (dist <= maxDistance || dist == 0.f) return target;
    return current + d / dist * maxDistance;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    // Taking one root of the product saves a second square root. The result is unsigned, 0 to 180
    // degrees.
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.f;
    // Rounding can push the cosine just past 1, where acos returns NaN.
    float c = Mathf::Clamp(Dot(from, to) / denom, -1.f, 1.f);
    return std::acos(c) * Mathf::Rad2Deg;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    Vector3 d = target - current;
    float dist = d.magnitude();
    // As in the 2D version, arrival returns target itself, so repeated steps end exactly on it.
    if (dist <= maxDistance || dist == 0.f) return target;
    return current + d / dist * maxDistance;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) projected
    // on (2, 0, 0) is 6 / 4 times it, or (3, 0, 0).
    float sq = Dot(onNormal, onNormal);
    if (sq < 1e-12f) return {};
    return onNormal * (Dot(v, onNormal) / sq);
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.f;
    float c = Mathf::Clamp(Dot(from, to) / denom, -1.f, 1.f);
    return std::acos(c) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float angle = Angle(from, to);
    // Positive when the cross product leans along axis: from +X to +Y about +Z is +90, and about
    // -Z it is -90. The size of the angle does not depend on axis.
    return Dot(axis, Cross(from, to)) < 0.f ? -angle : angle;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    // Comparing squares leaves the square root to vectors that are too long. An infinite maxLength
    // never clamps, which the vector SmoothDamp relies on for unlimited speed.
    float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) return v.normalized() * maxLength;
    return v;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                            float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Clamps the gap by its length and not per axis, so the speed limit does not bend the path.
    Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    Vector3 originalTarget = target;
    target = current - change;
    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * e;
    Vector3 result = target + (change + temp) * e;
    // Positive when the result lies beyond the target as seen from current: going from 0 to 10, a
    // result of 11 gives 10 * 1 and snaps, while 9 gives 10 * -1 and stands.
    if (Dot(originalTarget - current, result - originalTarget) > 0.f) {
        result = originalTarget;
        velocity = deltaTime > 0.f ? (result - originalTarget) / deltaTime : Vector3{};
    }
    return result;
}

// Turns the direction at an even rate and blends the length separately: halfway from (2, 0, 0) to
// (0, 4, 0) is a vector of length 3 at 45 degrees.
Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    float la = a.magnitude(), lb = b.magnitude();
    // A vector this short has no usable direction to turn, so the components are blended instead.
    if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
    Vector3 na = a / la, nb = b / lb;
    float dot = Mathf::Clamp(Dot(na, nb), -1.f, 1.f);
    float theta = std::acos(dot) * t;
    // The part of nb at right angles to na. Once normalized, it and na span the plane of the turn,
    // so cos and sin of theta give the direction.
    Vector3 rel = (nb - na * dot);
    if (rel.sqrMagnitude() < 1e-12f) {
        // Same direction: only the length changes. Opposite directions: any perpendicular is a
        // shortest arc; lerping would shrink the vector through zero instead of turning it.
        if (dot > 0.f) return LerpUnclamped(a, b, t);
        // Crosses with X unless na nearly lies along X, where that product would be almost zero.
        rel = Cross(na, std::fabs(na.x) < 0.9f ? Vector3::right() : Vector3::up());
    }
    rel = rel.normalized();
    Vector3 dir = na * std::cos(theta) + rel * std::sin(theta);
    return dir * Mathf::LerpUnclamped(la, lb, t);
}

// --- Quaternion -------------------------------------------------------------------------

Vector3 operator*(Quaternion q, Vector3 v) {
    // v' = v + 2w(u x v) + 2u x (u x v)
    Vector3 u{q.x, q.y, q.z};
    // This short form holds for unit quaternions only; other lengths would distort the vector as
    // well as turn it.
    Vector3 t = Vector3::Cross(u, v) * 2.f;
    return v + t * q.w + Vector3::Cross(u, t);
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.normalized();
    // A zero axis defines no turn, so the default quaternion is returned.
    if (n.sqrMagnitude() == 0.f) return {};
    // Quaternions store half the angle: 90 degrees about Y gives (0, 0.7071, 0, 0.7071).
    float half = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// eulerAngles undoes exactly this order; changing one without the other breaks the round trip.
Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Z first, then X, then Y.
    return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) * AngleAxis(zDeg, Vector3::forward());
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    // Avoids dividing by a length near zero.
    if (m < 1e-12f) return {};
    return {x / m, y / m, z / m, w / m};
}

namespace {

// Expects unit axes at right angles to each other. Each branch takes its root for a component that
// is not small, because the other three are divided by it.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.f) {
        // Here s is four times w. For unrotated axes the trace is 3, so s = 4, w = 1 and the rest
        // are 0.
        float s = std::sqrt(trace + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        // Here s is four times x. A half turn about X has diagonal 1, -1, -1, so s = 4, x = 1 and
        // w = 0, where dividing by w would fail.
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

// Brings an angle into 0 up to 360. fmod keeps the sign, so -90 stays -90 until 360 is added to
// give 270.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.f);
    if (r < 0.f) r += 360.f;
    // Values a hair under a full turn, such as 359.99995, become 0, so rounding noise does not
    // show as almost 360.
    if (r >= 360.f - 1e-4f || r == 0.f) r = 0.f;  // also turns -0 into 0
    return r;
}

} // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.f) return {};
    Vector3 r = Vector3::Cross(up, f);
    // A zero up vector also lands here, since its cross product is zero.
    if (r.sqrMagnitude() < 1e-12f) {
        // Forward parallel to the up hint. Looking straight down (up) is a pure pitch of +90 (-90)
        // degrees, which keeps right = +X; any other parallel case takes world up as the hint.
        Vector3 hint = std::fabs(f.y) < 0.99f ? Vector3::up() : (f.y > 0.f ? Vector3::back() : Vector3::forward());
        r = Vector3::Cross(hint, f);
    }
    r = r.normalized();
    // Rebuilds up from the other two axes, so the basis is square even if the given up leans. f
    // and r are perpendicular unit vectors, so no normalizing is needed.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    // A zero input gives a dot of 0, passes both tests and ends as (0, 0, 0, 1), no turn.
    if (d > 1.f - 1e-6f) return {};
    // For opposite vectors both the cross product and 1 + d vanish, so the half turn is made about
    // an axis perpendicular to a, found from X or, if a lies along X, from Y.
    if (d < -1.f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin and w is 1 + cos, which normalize to the sine and cosine of
    // the half angle without trigonometry. From +X to +Y, (0, 0, 1, 1) becomes (0, 0, 0.7071,
    // 0.7071).
    return Quaternion{c.x, c.y, c.z, 1.f + d}.normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, so the sign of the dot is dropped.
    float d = std::min(std::fabs(Dot(a, b)), 1.f);
    // The dot is the cosine of half the angle, hence the doubling. Turns under about 0.16 degrees
    // read as 0, which RotateTowards treats as arrived.
    return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    // Negating b keeps its rotation but takes the shorter way round.
    if (d < 0.f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Close rotations make the sine below nearly zero; a normalized lerp is almost the same there
    // and does not divide by it.
    if (d > 0.9995f) return Lerp(a, b, t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1.f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    // Same shorter-way flip as in Slerp, needed here for direct callers.
    if (Dot(a, b) < 0.f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    // Prevents a division by zero below and lands exactly on the goal.
    if (angle == 0.f) return to;
    // For rotations 90 degrees apart and a limit of 30, t is 1/3. The cap at 1 prevents overshoot,
    // and Slerp clamps a negative t to 0.
    return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}

// Returns angles in 0 up to 360, so a pitch of -10 reads 350. They give the same rotation but not
// always the numbers passed to Euler: (100, 0, 0) comes back as (80, 180, 180).
Vector3 Quaternion::eulerAngles() const {
    // R = Ry * Rx * Rz, so row 1 is (cos x sin z, cos x cos z, -sin x) and column 2 is
    // (sin y cos x, -sin x, cos y cos x).
    Matrix4x4 m = Matrix4x4::Rotate(normalized());
    float r12 = m(1, 2);
    // Taken as a length, so it is never negative and the pitch stays within 90 degrees of level.
    float cosX = std::sqrt(m(1, 0) * m(1, 0) + m(1, 1) * m(1, 1));
    float ex, ey, ez;
    if (cosX > 1e-4f) {
        // atan2 rather than asin keeps the pitch precise close to +-90 degrees.
        ex = std::atan2(-r12, cosX);
        ey = std::atan2(m(0, 2), m(2, 2));
        ez = std::atan2(m(1, 0), m(1, 1));
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; fold the roll into
        // the yaw.
        ex = r12 < 0.f ? Mathf::PI / 2.f : -Mathf::PI / 2.f;
        // With the roll set to 0, column 0 is (cos y, 0, -sin y), which still gives the yaw when
        // column 2 no longer can.
        ey = std::atan2(-m(2, 0), m(0, 0));
        ez = 0.f;
    }
    return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

// --- Matrix4x4 ---------------------------------------------------------------------------

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    // Storage is m[column][row], so m[3] is the translation column that TRS writes as (0..2, 3).
    Matrix4x4 r;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

// Expects a unit quaternion, which is why eulerAngles normalizes first. For 90 degrees about Y,
// r(0, 2) is 1, so +Z turns to +X.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    r(0, 0) = 1.f - 2.f * (yy + zz);
    r(0, 1) = 2.f * (xy - wz);
    r(0, 2) = 2.f * (xz + wy);
    r(1, 0) = 2.f * (xy + wz);
    r(1, 1) = 1.f - 2.f * (xx + zz);
    r(1, 2) = 2.f * (yz - wx);
    r(2, 0) = 2.f * (xz - wy);
    r(2, 1) = 2.f * (yz + wx);
    r(2, 2) = 1.f - 2.f * (xx + yy);
    return r;
}

// Equals Translate * Rotate * Scale without the two full products. Multiplying the rotation's
// columns makes the scale act first, along the object's own axes.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4x4 m = Rotate(r);
    for (int row = 0; row < 3; ++row) {
        m(row, 0) *= s.x;
        m(row, 1) *= s.y;
        m(row, 2) *= s.z;
    }
    m(0, 3) = t.x;
    m(1, 3) = t.y;
    m(2, 3) = t.z;
    return m;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float nearPlane, float farPlane) {
    // The cotangent of half the vertical view angle: 60 degrees gives 1.732. Dividing it by aspect
    // fits x to a width given in heights.
    float f = 1.f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // Depth maps to -1 at the near plane and 1 at the far one. With planes 1 and 3 the terms are 2
    // and -3: z = 1 gives -1 / 1, z = 3 gives 3 / 3. The planes must differ.
    r(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    r(2, 3) = -2.f * farPlane * nearPlane / (farPlane - nearPlane);
    // Copies z into w, so the later divide shrinks distant points; +z is forward.
    r(3, 2) = 1.f;
    r(3, 3) = 0.f;
    return r;
}

// Maps the box to -1..1 on each axis and leaves w at 1, so size does not change with depth. With
// left 0 and right 800, x = 200 becomes -0.5. Opposite sides must differ.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    Matrix4x4 r;
    r(0, 0) = 2.f / (right - left);
    r(1, 1) = 2.f / (top - bottom);
    r(2, 2) = 2.f / (farPlane - nearPlane);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float s = 0.f;
            for (int k = 0; k < 4; ++k) s += a(row, k) * b(k, col);
            r(row, col) = s;
        }
    }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
            a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4{p, 1.f};
    // A point with w near 0 has no finite projection, so its undivided coordinates are returned.
    if (std::fabs(r.w) < 1e-12f) return {r.x, r.y, r.z};
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}

// Skips the bottom row and the divide, so it matches MultiplyPoint only for matrices whose last
// row is (0, 0, 0, 1), as TRS builds; not for Perspective.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

// Leaves out the translation column, as a direction does not change when its object moves. Scale
// still applies.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

// Builds the transposed cofactors and divides them by the determinant. Reading the cells as a flat
// array works in either storage order, because inverting a transpose gives the transpose of the
// inverse.
Matrix4x4 Matrix4x4::inverse() const {
    const float* s = &m[0][0];
    float inv[16];
    inv[0] = s[5] * s[10] * s[15] - s[5] * s[11] * s[14] - s[9] * s[6] * s[15] + s[9] * s[7] * s[14] +
             s[13] * s[6] * s[11] - s[13] * s[7] * s[10];
    inv[4] = -s[4] * s[10] * s[15] + s[4] * s[11] * s[14] + s[8] * s[6] * s[15] - s[8] * s[7] * s[14] -
             s[12] * s[6] * s[11] + s[12] * s[7] * s[10];
    inv[8] = s[4] * s[9] * s[15] - s[4] * s[11] * s[13] - s[8] * s[5] * s[15] + s[8] * s[7] * s[13] +
             s[12] * s[5] * s[11] - s[12] * s[7] * s[9];
    inv[12] = -s[4] * s[9] * s[14] + s[4] * s[10] * s[13] + s[8] * s[5] * s[14] - s[8] * s[6] * s[13] -
              s[12] * s[5] * s[10] + s[12] * s[6] * s[9];
    inv[1] = -s[1] * s[10] * s[15] + s[1] * s[11] * s[14] + s[9] * s[2] * s[15] - s[9] * s[3] * s[14] -
             s[13] * s[2] * s[11] + s[13] * s[3] * s[10];
    inv[5] = s[0] * s[10] * s[15] - s[0] * s[11] * s[14] - s[8] * s[2] * s[15] + s[8] * s[3] * s[14] +
             s[12] * s[2] * s[11] - s[12] * s[3] * s[10];
    inv[9] = -s[0] * s[9] * s[15] + s[0] * s[11] * s[13] + s[8] * s[1] * s[15] - s[8] * s[3] * s[13] -
             s[12] * s[1] * s[11] + s[12] * s[3] * s[9];
    inv[13] = s[0] * s[9] * s[14] - s[0] * s[10] * s[13] - s[8] * s[1] * s[14] + s[8] * s[2] * s[13] +
              s[12] * s[1] * s[10] - s[12] * s[2] * s[9];
    inv[2] = s[1] * s[6] * s[15] - s[1] * s[7] * s[14] - s[5] * s[2] * s[15] + s[5] * s[3] * s[14] +
             s[13] * s[2] * s[7] - s[13] * s[3] * s[6];
    inv[6] = -s[0] * s[6] * s[15] + s[0] * s[7] * s[14] + s[4] * s[2] * s[15] - s[4] * s[3] * s[14] -
             s[12] * s[2] * s[7] + s[12] * s[3] * s[6];
    inv[10] = s[0] * s[5] * s[15] - s[0] * s[7] * s[13] - s[4] * s[1] * s[15] + s[4] * s[3] * s[13] +
              s[12] * s[1] * s[7] - s[12] * s[3] * s[5];
    inv[14] = -s[0] * s[5] * s[14] + s[0] * s[6] * s[13] + s[4] * s[1] * s[14] - s[4] * s[2] * s[13] -
              s[12] * s[1] * s[6] + s[12] * s[2] * s[5];
    inv[3] = -s[1] * s[6] * s[11] + s[1] * s[7] * s[10] + s[5] * s[2] * s[11] - s[5] * s[3] * s[10] -
             s[9] * s[2] * s[7] + s[9] * s[3] * s[6];
    inv[7] = s[0] * s[6] * s[11] - s[0] * s[7] * s[10] - s[4] * s[2] * s[11] + s[4] * s[3] * s[10] +
             s[8] * s[2] * s[7] - s[8] * s[3] * s[6];
    inv[11] = -s[0] * s[5] * s[11] + s[0] * s[7] * s[9] + s[4] * s[1] * s[11] - s[4] * s[3] * s[9] -
              s[8] * s[1] * s[7] + s[8] * s[3] * s[5];
    inv[15] = s[0] * s[5] * s[10] - s[0] * s[6] * s[9] - s[4] * s[1] * s[10] + s[4] * s[2] * s[9] +
              s[8] * s[1] * s[6] - s[8] * s[2] * s[5];
    // Reuses four of the cofactors above, so the determinant costs only four more products.
    float det = s[0] * inv[0] + s[1] * inv[4] + s[2] * inv[8] + s[3] * inv[12];
    Matrix4x4 r;
    if (std::fabs(det) < 1e-20f) return r;  // singular: identity is the least surprising answer
    float invDet = 1.f / det;
    float* d = &r.m[0][0];
    for (int i = 0; i < 16; ++i) d[i] = inv[i] * invDet;
    return r;
}

uint32_t Color::ToRGBA32() const {
    // Clamping first keeps a value above 1 from spilling into the next byte. 0.5 becomes 127.5 and
    // rounds to 128.
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(Mathf::Clamp01(v) * 255.f)); };
    return (byte(r) << 24) | (byte(g) << 16) | (byte(b) << 8) | byte(a);
}

} // namespace engine
