#pragma once
#include <algorithm>

#include "engine/math/Vector.h"

namespace engine {

// An axis-aligned rectangle: (x, y) is its minimum corner (bottom left in y-up spaces).
struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Inclusive of the minimum edges, exclusive of the maximum ones, so tiled rects never share a point.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool Overlaps(const Rect& o) const {
        return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
    }
    // The common part (zero-sized when they do not overlap).
    static Rect Intersect(const Rect& a, const Rect& b) {
        float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
        return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }

    friend bool operator==(const Rect& a, const Rect& b) {
        return Mathf::Approximately(a.x, b.x) && Mathf::Approximately(a.y, b.y) &&
               Mathf::Approximately(a.width, b.width) && Mathf::Approximately(a.height, b.height);
    }
};

} // namespace engine
