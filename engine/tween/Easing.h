#pragma once

namespace engine {

// Easing curves for tweens: each maps progress 0..1 to eased progress, exactly 0 at 0 and 1 at 1
// (the back, elastic and bounce curves leave 0..1 on the way).
enum class Ease {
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
float Evaluate(Ease ease, float t);
} // namespace Easing

} // namespace engine
