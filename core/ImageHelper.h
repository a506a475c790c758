#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture2D.h"

namespace engine {
class Framebuffer;
}

namespace game {

// Which side of the screen an aspect ratio divides by.
enum class ScreenAspect { Horizontal = 0, Vertical = 1 };

// Sprites from textures, textures from files and resources, the PNG icon cache of the work
// orders, and a small image-processing toolkit (inversion, background removal, edge and
// threshold filters, discs, rotation, grey scale). Pixel (x, y) counts from a texture's first
// stored row.
class ImageHelper {
public:
    using TexturePtr = std::shared_ptr<engine::Texture2D>;
    using SpritePtr = std::shared_ptr<engine::Sprite>;

    // The flood fill's neighbour steps, in the order it visits them.
    static constexpr engine::Vector2Int moveDeltas[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

    // sprites and textures
    // A sprite over the whole texture, pivot at its centre; none for no texture.
    static SpritePtr CreateSprite(const TexturePtr& texture, float pixelsPerUnit);
    // The image file at `path` when one is there, else the texture resource of that path (none
    // when neither exists). With `onlyInsideFolder`, a file is read only when the path resolves
    // inside that folder: icon paths come back from the save file, which may have been edited.
    static TexturePtr LoadTextureFromAnywhere(const std::string& path, std::string_view onlyInsideFolder = {});
    // PNG or JPEG bytes as a new texture of the image's size; none for no bytes. Bytes that do
    // not decode are logged and give a 2x2 magenta texture, so the gap shows.
    static TexturePtr LoadTextureFromBytes(std::span<const uint8_t> bytes);
    static TexturePtr LoadTextureFromBytes(std::string_view bytes) {
        return LoadTextureFromBytes(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
    // A sprite of the resources (the whole texture, pivot at the centre, 100 pixels a unit).
    static SpritePtr LoadSprite(std::string_view path);
    // A new texture of that size and format with a sprite over it at 100 pixels a unit.
    static SpritePtr CreateSpriteWithEmptyTexture(int width, int height, engine::TextureFormat format);
    // The framebuffer's picture as an RGB24 texture.
    static TexturePtr RenderTargetToTexture(const engine::Framebuffer& renderTarget);

    // icons
    // Writes the sprite's rectangle of its texture as <folder>/<name>.png once and returns that
    // path; an existing file is never rewritten. "" for no sprite or when the file cannot be made
    // (logged). The name becomes a plain file name first (IconFileName).
    static std::string SaveIcon(const std::string& folder, const SpritePtr& sprite);
    // A sprite name as a file name that stays in its folder: letters, digits, '-', '_', '.' and
    // blanks are kept, anything else becomes '_', a leading '.' too; a name that had to change
    // gets 8 hex digits of its MD5, so two names never share one icon.
    static std::string IconFileName(std::string_view spriteName);

    // sizes
    // The size scaled so its longer side (y for a square) is maxSideSize; kept as it is when
    // ignoreIfSmallerSize is set and that side is not longer than maxSideSize.
    static engine::Vector2 GetScaleSizeToLimit(engine::Vector2 size, float maxSideSize, bool ignoreIfSmallerSize);
    // Screen width / height / oneAspect (Horizontal), height / width / oneAspect (Vertical), else 1.
    static float GetAspectRatio(ScreenAspect screenAspect, float oneAspect);

    // colours and single pixels
    // Equal when the squared differences of the four components sum below 1e-10.
    static bool IsEqualColor(engine::Color a, engine::Color b);
    // The pixel at (floor x, floor y); transparent black outside the texture.
    static engine::Color GetPixel(const engine::Texture2D& texture, float x, float y);
    static float RotateX(float angle, float x, float y);
    static float RotateY(float angle, float x, float y);

    // image toolkit (textures in, new textures out unless the name says otherwise)
    // Clears the background from the four corners inward, up to a border of rangeColor; with
    // clearOncePoints a lone pixel of that colour does not stop the clearing.
    static TexturePtr RemoveBackground2(const engine::Texture2D& texture, engine::Color rangeColor, bool clearOncePoints);
    // Clears each column from both ends and each row from both ends up to the first pixel whose
    // red, green and blue are rangeColor's; then clears texInSrc wherever texIn became clear.
    static void RemoveBackground(engine::Texture2D& texIn, engine::Color rangeColor, engine::Texture2D& texInSrc);
    // dest takes src's alpha (with onlyZero, only where src's alpha is 0).
    static void CopyAlpha(const engine::Texture2D& src, engine::Texture2D& dest, bool onlyZero);
    static TexturePtr CopyAlpha(const engine::Texture2D& src, bool onlyZero);
    static TexturePtr InvertColors(const engine::Texture2D& texture);
    // A disc of targetColor at every pixel that matches sourceColor (its alpha or more with
    // checkAlfaOnly, else exactly its red, green and blue).
    static TexturePtr TextureFillCircles2(const engine::Texture2D& texture, engine::Color sourceColor,
                                          engine::Color targetColor, int radius, bool checkAlfaOnly);
    // A disc of `color` at every inner pixel whose red is at least valGreaterOrEqual.
    static TexturePtr TextureFillCircles(const engine::Texture2D& texture, float valGreaterOrEqual, engine::Color color,
                                         int radius);
    // A filled disc drawn into the texture (pixels outside it are skipped).
    static void DrawCircleIn(engine::Texture2D& texture, int x, int y, engine::Color color, int radius);
    // A shaded disc drawn into the texture: brightest (3x) at the centre, fading to 0 at the rim.
    static engine::Texture2D& DrawCircle(engine::Texture2D& texture, engine::Color color, int x, int y, int radius);
    static TexturePtr GetReadableTextureCopy(const engine::Texture2D& texture);
    // Pixels brighter than low + (high - low) * clearPercent become that threshold's grey (logs
    // the lowest and highest brightness).
    static TexturePtr TextureToContours2(const engine::Texture2D& texture, float clearPercent);
    // The edge filter over the red channel of every inner pixel.
    static TexturePtr TextureToContours(const engine::Texture2D& texture);
    static engine::Color GetColorAfterFilter(const engine::Texture2D& texture, int x, int y);
    // The picture turned by `angle` degrees about its centre, clockwise as shown (first row at
    // the top); what comes from outside it is clear.
    static TexturePtr RotateTexture(const engine::Texture2D& texture, float angle);
    // Grey (r + g + b) / 3; none for no texture or an empty one.
    static TexturePtr TextureToBW(const engine::Texture2D* texture);
};

} // namespace game
