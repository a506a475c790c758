#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Rasterizer.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// Sprites and texts as pixels, through SDL_image and SDL_ttf. A sprite path is, in this order,
// the image <assets>/resources/<path>.png, a painted sprite, or the pictogram the table
// <assets>/resources/Icons/Pictograms.json gives it (drawn from the colour emoji font once per
// size it is shown at and kept); anything else, and every pictogram while the emoji font is
// missing, is a rounded square in the colour of its folder with a short English word on it, so
// gaps in the art are visible yet readable. Texts render with DejaVu Sans and are cached per
// text, font, size, colour and layout until they go unused for a while.
class SdlTextures final : public TextureSource {
public:
    static constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
    static constexpr const char* kPictogramFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    // The font's one bitmap size: its glyphs come out at 136 x 128 pixels.
    static constexpr int kPictogramStrike = 109;
    // The size a pictogram is drawn at when no size is asked for (world sprites).
    static constexpr int kPictogramDefaultSize = 128;

    explicit SdlTextures(std::string assetsRoot, std::string pictogramFont = kPictogramFont);
    ~SdlTextures() override;
    SdlTextures(const SdlTextures&) = delete;
    SdlTextures& operator=(const SdlTextures&) = delete;

    // TextureSource
    const Texture* Sprite(std::string_view path) override;
    const Texture* SpriteAtSize(std::string_view path, int pixelSize) override;
    const Texture* TextImage(const Text& text, float pixelsPerUnit, Vector2& offsetPixels) override;

    // Measures with the real font (the estimate when the font cannot be opened). It keeps the
    // fonts open as long as it lives, so the UI may keep it past this object.
    std::shared_ptr<TextMeasurer> measurer() const { return _measurer; }
    // A loaded sprite's size in pixels; false for a missing one and for a pictogram, which has no
    // size of its own (it fills whatever rect shows it).
    bool SpriteSize(const std::string& path, Vector2& size);
    // The same, as a function that keeps the sprite cache alive on its own.
    std::function<bool(const std::string&, Vector2&)> spriteSizeResolver() const;
    bool fontAvailable() const;
    // Whether the emoji font opened (without it every pictogram is a labelled square).
    bool pictogramFontAvailable() const;
    // Pictograms drawn so far, counting each size once (the frame must not add to it).
    size_t pictogramDrawings() const;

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
