#pragma once
#include "engine/math/Vector.h"

namespace engine {

// An axis-aligned 2D rectangle: position (x, y) of its minimum corner and its size. Screen and UI
// rectangles are y-up with the origin at the bottom left. A negative width or height extends
// from the other side: min and max are always ordered.
struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    // corners and size
    constexpr float xMin() const { return width < 0.f ? x + width : x; }
    constexpr float yMin() const { return height < 0.f ? y + height : y; }
    constexpr float xMax() const { return width < 0.f ? x : x + width; }
    constexpr float yMax() const { return height < 0.f ? y : y + height; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    void SetCenter(Vector2 c) {
        x = c.x - width * 0.5f;
        y = c.y - height * 0.5f;
    }

    // tests
    // Half-open: the minimum edges are inside, the maximum edges are not, so rectangles that
    // tile a plane never both contain a point on their shared edge.
    constexpr bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    // True when the interiors overlap; rectangles that only touch do not.
    constexpr bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }

    // The common part (zero-sized when they do not overlap).
    static Rect Intersect(const Rect& a, const Rect& b) {
        float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
        float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
        return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }

    friend bool operator==(const Rect& a, const Rect& b) {
        return Mathf::Approximately(a.x, b.x) && Mathf::Approximately(a.y, b.y) &&
               Mathf::Approximately(a.width, b.width) && Mathf::Approximately(a.height, b.height);
    }
};

// A rectangle of whole pixels: position of its minimum corner and its size.
struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    friend constexpr bool operator==(const RectInt&, const RectInt&) = default;
};

} // namespace engine
