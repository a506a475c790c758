/*
 * Holds the frame's colours and depths in two arrays with the same row layout, and looks up
 * texture pixels. Texture::Sample turns uv into a column and row, and At clamps these to the
 * image.
 */
#include "engine/render/Framebuffer.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/PixelSpans.h"

namespace engine {

Color32 Color32::From(Color c) {
    auto b = [](float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

void Framebuffer::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // An unchanged size keeps the contents; a new one resets both buffers, and row pointers taken
    // earlier must not be used again.
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    // The slack past the last row lets the rasteriser's runs work four pixels at a time.
    _pixels.assign(static_cast<size_t>(width) * height + spans::kSlack, 0);
    _depth.assign(static_cast<size_t>(width) * height + spans::kSlack, 1.f);
}

void Framebuffer::Clear(Color32 c, int x0, int y0, int x1, int y1) {
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(_width, x1);
    y1 = std::min(_height, y1);
    if (x0 >= x1 || y0 >= y1) return;
    const uint32_t word = c.Packed();
    for (int y = y0; y < y1; ++y) {
        spans::Fill(Pixels(y) + x0, x1 - x0, word);
        spans::Fill(DepthRow(y) + x0, x1 - x0, 1.f);
    }
}

// Rows lie end to end without padding, so one run covers the whole frame.
void Framebuffer::Fill(Color32 c) { spans::Fill(_pixels.data(), _width * _height, c.Packed()); }

Color32 Framebuffer::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {};
    return Color32::Unpack(Pixels(y)[x]);
}

Color32 Texture::At(int x, int y) const {
    // An empty image must leave here: the clamps below need an upper bound of at least 0.
    if (width <= 0 || height <= 0) return {};
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

Color32 Texture::Sample(float u, float v) const {
    // Wraps outside 0..1, so texture offsets and scales tile as a material's would; the edges
    // themselves stay on their own side.
    if (u < 0.f || u > 1.f) u -= std::floor(u);
    if (v < 0.f || v > 1.f) v -= std::floor(v);
    // Rows are stored top-down, hence 1 - v. At width 4, u = 1.25 wraps to 0.25 and gives column
    // 1, while u = 1 gives 4, which At clamps to 3.
    return At(static_cast<int>(u * static_cast<float>(width)), static_cast<int>((1.f - v) * static_cast<float>(height)));
}

} // namespace engine
