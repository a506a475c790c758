#pragma once
#include <bit>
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

    // The four bytes as one word, in memory order (R in the lowest byte), as the framebuffer
    // stores a pixel.
    constexpr uint32_t Packed() const {
        return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(a) << 24;
    }
    static constexpr Color32 Unpack(uint32_t p) {
        return {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 24)};
    }
};
// Pixel words are stored as they are, so their byte order is the memory order R, G, B, A.
static_assert(std::endian::native == std::endian::little);

// What the rasteriser draws into: RGBA bytes (R first in memory) and a depth buffer. Rows run
// bottom-up, like screen coordinates, so pixel (x, y) is screen point (x + 0.5, y + 0.5); the
// window and the PNG writer flip them once on the way out.
class Framebuffer {
public:
    void Resize(int width, int height);
    int width() const { return _width; }
    int height() const { return _height; }
    // Every pixel to `color` and every depth to the far plane.
    void Clear(Color32 color) { Clear(color, 0, 0, _width, _height); }
    // Every pixel to `color`, the depths left as they are (for a frame with no world in it).
    void Fill(Color32 color);
    // The pixels of columns x0..x1-1 and rows y0..y1-1 (clamped to the frame), colour and depth
    // in one pass.
    void Clear(Color32 color, int x0, int y0, int x1, int y1);

    Color32 GetPixel(int x, int y) const;
    const uint8_t* Row(int y) const { return reinterpret_cast<const uint8_t*>(Pixels(y)); }
    uint8_t* Row(int y) { return reinterpret_cast<uint8_t*>(Pixels(y)); }
    // A row as pixel words (Color32::Packed) and its depths.
    const uint32_t* Pixels(int y) const { return _pixels.data() + static_cast<size_t>(y) * _width; }
    uint32_t* Pixels(int y) { return _pixels.data() + static_cast<size_t>(y) * _width; }
    float* DepthRow(int y) { return _depth.data() + static_cast<size_t>(y) * _width; }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(_pixels.data()); }
    float* depth() { return _depth.data(); }

private:
    int _width = 0, _height = 0;
    std::vector<uint32_t> _pixels;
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
