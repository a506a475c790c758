#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// 8-bit RGBA.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    static Color32 From(Color c);
    Color ToColor() const { return Color::FromBytes(r, g, b, a); }
    friend bool operator==(Color32, Color32) = default;
};

// What the rasteriser draws into: RGBA bytes (R first in memory) and a depth buffer. Rows run
// bottom-up, like screen coordinates, so pixel (x, y) is screen point (x + 0.5, y + 0.5); the
// window and the PNG writer flip them once on the way out.
class Framebuffer {
public:
    void Resize(int width, int height);
    int width() const { return _width; }
    int height() const { return _height; }
    void Clear(Color32 color);

    Color32 GetPixel(int x, int y) const;
    const uint8_t* Row(int y) const { return _rgba.data() + static_cast<size_t>(y) * _width * 4; }
    uint8_t* Row(int y) { return _rgba.data() + static_cast<size_t>(y) * _width * 4; }
    const uint8_t* data() const { return _rgba.data(); }
    float* depth() { return _depth.data(); }

private:
    int _width = 0, _height = 0;
    std::vector<uint8_t> _rgba;
    std::vector<float> _depth;
};

// An RGBA image for sprites and texts. Rows run top-down, as images are stored; sampling takes
// v up (0 at the bottom).
struct Texture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    Color32 Sample(float u, float v) const;
    Color32 At(int x, int y) const;
};

} // namespace engine
