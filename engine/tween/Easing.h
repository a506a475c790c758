#pragma once
#include <cstdint>

namespace engine {

// Easing curves for tweens: each maps progress 0..1 to eased progress, exactly 0 at 0 and 1 at 1
// (the back, elastic and bounce curves leave 0..1 on the way).
enum class Ease : uint8_t {
    Linear,
    InQuad,
    OutQuad,  // the default of every tween
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,  // overshoot 1.70158: dips below 0 first
    OutBack,
    OutElastic,
    OutBounce,
};

namespace Easing {

float EvaluateCurve(Ease ease, float progress);

// Every running tween calls this every frame: the common curves stay inline.
inline float Evaluate(Ease ease, float progress) {
    // The ends are exact, so a tween lands on its end value to the bit.
    if (progress <= 0.f) return 0.f;
    if (progress >= 1.f) return 1.f;
    if (ease == Ease::OutQuad) return progress * (2.f - progress);
    if (ease == Ease::Linear) return progress;
    return EvaluateCurve(ease, progress);
}

} // namespace Easing
} // namespace engine
