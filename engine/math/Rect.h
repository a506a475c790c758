#pragma once
#include "engine/math/Vector.h"

namespace engine {

// An axis-aligned rectangle: position of its minimum corner and its size. In screen space the
// minimum corner is the bottom left (y grows upward).
struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Inclusive of the minimum edges, exclusive of the maximum ones, so tiled rects never share a point.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }

    friend bool operator==(Rect a, Rect b) {
        return Mathf::Approximately(a.x, b.x) && Mathf::Approximately(a.y, b.y) &&
               Mathf::Approximately(a.width, b.width) && Mathf::Approximately(a.height, b.height);
    }
};

} // namespace engine
