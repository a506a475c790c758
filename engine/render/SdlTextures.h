#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Rasterizer.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// Sprites and texts as pixels, through SDL_image and SDL_ttf: sprites load from
// <assets>/resources/<path>.png (a missing one becomes a labelled placeholder, so gaps in the art
// are visible), texts render with DejaVu Sans and are cached per text, font, size, colour and
// layout until they go unused for a while.
class SdlTextures final : public TextureSource {
public:
    static constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

    explicit SdlTextures(std::string assetsRoot);
    ~SdlTextures() override;
    SdlTextures(const SdlTextures&) = delete;
    SdlTextures& operator=(const SdlTextures&) = delete;

    // TextureSource
    const Texture* Sprite(std::string_view path) override;
    const Texture* TextImage(const Text& text, float pixelsPerUnit, Vector2& offsetPixels) override;

    // Measures with the real font (the estimate when the font cannot be opened). It keeps the
    // fonts open as long as it lives, so the UI may keep it past this object.
    std::shared_ptr<TextMeasurer> measurer() const { return _measurer; }
    // A loaded sprite's size in pixels; false for a missing one.
    bool SpriteSize(const std::string& path, Vector2& size);
    // The same, as a function that keeps the sprite cache alive on its own.
    std::function<bool(const std::string&, Vector2&)> spriteSizeResolver() const;
    bool fontAvailable() const;

    // Drops cached texts not drawn for `frames` frames (called once a frame).
    void EndFrame(int frames = 300);
    size_t cachedTextCount() const;

    struct Impl;  // the SDL side, kept out of this header

private:
    std::shared_ptr<Impl> _impl;
    std::shared_ptr<TextMeasurer> _measurer;
};

// Writes a framebuffer as a PNG, top row first (written beside and renamed into place).
bool WritePng(const Framebuffer& fb, const std::string& path, std::string& error);
// Reads a PNG (or any image SDL_image knows) into a texture.
bool ReadImage(const std::string& path, Texture& out, std::string& error);

} // namespace engine
