/*
 * Computes the easing formulas in double precision and narrows the result to float.
 */
#include "engine/tween/Easing.h"

#include <cmath>

namespace engine {

float Easing::EvaluateCurve(Ease ease, float progress) {
    // The ends bypass the formulas, since some miss them: OutElastic would give about 1.0005 at 1.
    // Past these checks, ordinary progress lies strictly between 0 and 1, which keeps the square
    // roots below real.
    if (progress <= 0.f) return 0.f;
    if (progress >= 1.f) return 1.f;
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kBack = 1.70158;
    const double t = progress;
    // Starting from t makes an unlisted enum value behave as linear.
    double v = t;
    switch (ease) {
    case Ease::Linear: v = t; break;
    case Ease::InQuad: v = t * t; break;
    case Ease::OutQuad: v = t * (2.0 - t); break;
    // The InOut curves join two halves at 0.5; here 0.25 gives 0.125 and 0.75 gives 0.875.
    case Ease::InOutQuad: v = t < 0.5 ? 2.0 * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 2.0) / 2.0; break;
    case Ease::InCubic: v = t * t * t; break;
    case Ease::OutCubic: v = 1.0 - std::pow(1.0 - t, 3.0); break;
    case Ease::InOutCubic: v = t < 0.5 ? 4.0 * t * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 3.0) / 2.0; break;
    case Ease::InSine: v = 1.0 - std::cos(t * kPi / 2.0); break;
    case Ease::OutSine: v = std::sin(t * kPi / 2.0); break;
    case Ease::InOutSine: v = -(std::cos(kPi * t) - 1.0) / 2.0; break;
    case Ease::InCirc: v = 1.0 - std::sqrt(1.0 - t * t); break;
    case Ease::OutCirc: v = std::sqrt(1.0 - (t - 1.0) * (t - 1.0)); break;
    case Ease::InOutCirc:
        v = t < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * t * t)) / 2.0
                    : (std::sqrt(1.0 - std::pow(-2.0 * t + 2.0, 2.0)) + 1.0) / 2.0;
        break;
    case Ease::InBack: v = (kBack + 1.0) * t * t * t - kBack * t * t; break;
    // InBack mirrored: at 0.5 InBack gives about -0.088 and this 1.088.
    case Ease::OutBack: v = 1.0 + (kBack + 1.0) * std::pow(t - 1.0, 3.0) + kBack * std::pow(t - 1.0, 2.0); break;
    case Ease::OutElastic: v = std::pow(2.0, -10.0 * t) * std::sin((10.0 * t - 0.75) * (2.0 * kPi / 3.0)) + 1.0; break;
    case Ease::OutBounce: {
        // Since n is d squared, the first parabola reaches 1 at t = 1/d; the later arcs dip to
        // 0.75, 0.9375 and 0.984375.
        constexpr double n = 7.5625, d = 2.75;
        if (t < 1.0 / d) {
            v = n * t * t;
        } else if (t < 2.0 / d) {
            double u = t - 1.5 / d;
            v = n * u * u + 0.75;
        } else if (t < 2.5 / d) {
            double u = t - 2.25 / d;
            v = n * u * u + 0.9375;
        } else {
            double u = t - 2.625 / d;
            v = n * u * u + 0.984375;
        }
        break;
    }
    }
    return static_cast<float>(v);
}

} // namespace engine
