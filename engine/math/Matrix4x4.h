#pragma once
#include "engine/math/Quaternion.h"

namespace engine {

// Column-major 4x4 matrix (m[column][row]); identity by default. Transforms column vectors.
struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Scale(Vector3 s);
    static Matrix4x4 Rotate(Quaternion r);
    // Left-handed projections: camera looks down +Z; clip z in [-1, 1].
    static Matrix4x4 Perspective(float fovYDeg, float aspect, float nearPlane, float farPlane);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    float operator()(int row, int col) const { return m[col][row]; }
    float& operator()(int row, int col) { return m[col][row]; }

    Matrix4x4 inverse() const;
    Vector3 MultiplyPoint(Vector3 p) const;        // with perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;     // affine
    Vector3 MultiplyVector(Vector3 v) const;       // no translation
    Vector4 operator*(Vector4 v) const;
    Vector3 GetPosition() const { return {m[3][0], m[3][1], m[3][2]}; }
    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
};

} // namespace engine
