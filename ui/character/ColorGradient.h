#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/Color.h"
#include "engine/reflect/Fields.h"

namespace game {

// A colour ramp over 0..1 set with a screen: the keys spread evenly from 0 to 1 (one key: that
// colour everywhere; none: white). Bars use it to turn a fraction into red, yellow or green.
struct ColorGradient {
    std::vector<engine::Color> keys;

    engine::Color Evaluate(float t) const {
        if (keys.empty()) return engine::Color(1.f, 1.f, 1.f, 1.f);
        if (keys.size() == 1 || !(t > 0.f)) return keys.front();
        if (t >= 1.f) return keys.back();
        const float at = t * static_cast<float>(keys.size() - 1);
        const size_t i = static_cast<size_t>(std::floor(at));
        const float u = at - static_cast<float>(i);
        const engine::Color& a = keys[i];
        const engine::Color& b = keys[std::min(i + 1, keys.size() - 1)];
        return engine::Color(a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, a.a + (b.a - a.a) * u);
    }
    void Reflect(engine::Fields& f) { f("keys", keys); }
};

} // namespace game
