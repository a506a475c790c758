#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Framebuffer.h"

namespace engine {

// How a texture keeps its pixels: 8 bits a channel, with or without alpha (without, every pixel
// reads alpha 1).
enum class TextureFormat : uint8_t { RGBA32, RGB24 };

// A picture made or read at run time (order icons, downloaded pictures, charts). Pixel (x, y)
// counts from the first stored row, which is the top row of an image file, so a picture read and
// written again keeps its orientation. There is no GPU copy to refresh: Apply only marks a new
// version for whoever caches what it drew.
class Texture2D {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

    // shape
    int width() const noexcept { return _image.width; }
    int height() const noexcept { return _image.height; }
    TextureFormat format() const noexcept { return _format; }
    bool mipChain() const noexcept { return _mipChain; }
    const std::string& name() const noexcept { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // pixels
    // Outside the texture the nearest edge pixel is read; writes outside are ignored.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    Color32 GetPixel32(int x, int y) const { return _image.At(x, y); }
    // Row by row from (0, 0); a block must lie inside the texture (else empty, logged).
    std::vector<Color> GetPixels() const { return GetPixels(0, 0, width(), height()); }
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    // The block's pixels row by row; false (logged) when the block leaves the texture or the
    // count does not match it.
    bool SetPixels(std::span<const Color> colors) { return SetPixels(0, 0, width(), height(), colors); }
    bool SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors);
    void Apply() { ++_version; }
    uint64_t version() const noexcept { return _version; }
    // The pixels as the rasteriser samples them (RGBA, rows from the first stored one).
    const Texture& image() const noexcept { return _image; }

    // image files
    // Decodes PNG or JPEG bytes; the texture takes the image's size and becomes RGBA32. On
    // failure it is left as it was and `error` says why.
    bool LoadImage(std::span<const uint8_t> bytes, std::string* error = nullptr);
    bool LoadImage(std::string_view bytes, std::string* error = nullptr) {
        return LoadImage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), error);
    }
    // The picture as a PNG file's bytes (RGBA, or RGB for RGB24); empty, with `error`, when the
    // encoder fails.
    std::vector<uint8_t> EncodeToPNG(std::string* error = nullptr) const;

private:
    Texture _image;
    TextureFormat _format;
    bool _mipChain;
    std::string _name;
    uint64_t _version = 0;
};

// A texture of the resources: <assets>/resources/<path>.png. None when there is no such file or
// the path leaves the resources folder; a file that does not decode is logged. The texture is
// named after the path's last part.
std::shared_ptr<Texture2D> LoadTextureResource(std::string_view path);

// A framebuffer's pixels as an RGB24 texture, top row first like an image file.
std::shared_ptr<Texture2D> TextureFromFramebuffer(const Framebuffer& framebuffer);

// A part of a texture drawn as one picture: its rectangle of texture pixels, the pivot within it
// (0..1 each way) and how many pixels make one world unit.
struct Sprite {
    std::shared_ptr<Texture2D> texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.f;
    std::string name;

    // None for a missing texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.f);
};

// A sprite of the resources: the whole texture of LoadTextureResource, pivot at its centre, 100
// pixels a unit; none when the texture is missing.
std::shared_ptr<Sprite> LoadSpriteResource(std::string_view path);

} // namespace engine
