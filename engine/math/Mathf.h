/*
 * Small scalar functions that the vector, quaternion and colour code build on. The angle helpers
 * form a chain: Repeat wraps a value, DeltaAngle uses it to find the short way round, and
 * MoveTowardsAngle and LerpAngle step along that difference. All but SmoothDamp are defined inline
 * here.
 */
#pragma once
#include <algorithm>
#include <cmath>

namespace engine {

// Scalar helpers with the game's conventions (degrees, clamped lerps, approximate equality).
namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
inline constexpr float Epsilon = 1e-5f;

// NaN fails both comparisons and is returned unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends give 0 instead of dividing by zero. Reversed ends work: 4 between 10 and 0 is 0.6.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
inline bool Approximately(float a, float b) {
    // The fixed tolerance of 0.00008 rules up to a size of 80; beyond that it grows with the
    // values.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.f);
}
inline float Repeat(float t, float length) {
    // floor wraps negatives upwards, so -30 in 360 gives 330; the clamp catches rounding at the
    // ends.
    return length == 0.f ? 0.f : Clamp(t - std::floor(t / length) * length, 0.f, length);
}
// Goes 0 -> length -> 0 as t grows.
inline float PingPong(float t, float length) {
    // For t = 7 and length 5, the wrapped value is 7 and the result 5 - 2 = 3.
    t = Repeat(t, length * 2.f);
    return length - std::fabs(t - length);
}
// Hermite ease between from and to, t clamped to 0..1.
inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.f * t * t * t + 3.f * t * t;
    return to * t + from * (1.f - t);
}
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// Signed shortest difference between two angles in degrees, in [-180, 180].
inline float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
    float d = Repeat(target - current, 360.f);
    return d > 180.f ? d - 360.f : d;
}
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Arrival returns target as given, while steps before it count on from current and may pass
    // 360.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
inline int RoundToInt(float v) { return static_cast<int>(std::lround(v)); }
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
} // namespace Mathf

} // namespace engine
