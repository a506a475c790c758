/*
 * Makes textures and sprites from files, byte buffers and resources, saves sprites as PNG icons,
 * and runs pixel filters on the CPU. Loading tests a path against an optional folder before it
 * reads a file, and otherwise turns to the texture resources. The filters that work over a whole
 * picture set their pixels first and call Apply once at the end, while the two disc helpers leave
 * Apply to their caller. No state is kept in memory between calls; the icon files on disk are what
 * lasts, and an icon found there is returned as it is.
 */
#include "core/ImageHelper.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Framebuffer.h"
#include "engine/text/Hash.h"
#include "engine/text/Numbers.h"

namespace game {
namespace {

using engine::Color;
using engine::Texture2D;
using engine::TextureFormat;
using TexturePtr = ImageHelper::TexturePtr;

constexpr Color kClear{0.f, 0.f, 0.f, 0.f};
constexpr size_t kMaxIconNameLength = 100;

// "A default texture": RGBA with mipmaps, as the image operations make them.
TexturePtr NewDefaultTexture(int width, int height) {
    return std::make_shared<Texture2D>(width, height, TextureFormat::RGBA32, true);
}

TexturePtr NewTexture(int width, int height, TextureFormat format) {
    return std::make_shared<Texture2D>(width, height, format, false);
}

bool InsideImage(const Texture2D& t, int x, int y) { return x >= 0 && y >= 0 && x < t.width() && y < t.height(); }

// An exact comparison that ignores alpha, unlike ImageHelper::IsEqualColor, which allows a tiny
// difference and counts alpha too.
bool SameRgb(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The plain mean of the three channels, with no weighting for the eye: pure red, green and blue
// each give 1/3.
float Brightness(Color c) { return (c.r + c.g + c.b) / 3.f; }

// True when `path` names something inside `folder` once both are made absolute and their
// "..", "." and symbolic links are resolved.
bool ResolvesInside(const std::string& path, std::string_view folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The weak form of canonical accepts a path whose last parts do not exist yet, so a missing
    // file is judged by its place and not reported as an error.
    fs::path base = fs::weakly_canonical(fs::absolute(fs::path(std::string(folder)), ec), ec);
    if (ec) return false;
    fs::path target = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
    if (ec) return false;
    fs::path relative = target.lexically_relative(base);
    // Empty means that no relative path exists, such as between different roots; "." is the folder
    // itself, which is not something inside it.
    if (relative.empty() || relative == ".") return false;
    // Comparing whole path parts avoids the trap of a text prefix: for the folder /a/icons,
    // /a/icons/x.png gives "x.png" and passes, while /a/icons2/x.png gives "../icons2/x.png" and
    // is refused.
    return *relative.begin() != "..";
}

bool IsFileAt(const std::string& path) {
    // The error_code overload does not throw: a path that cannot be examined counts as no file,
    // and so does a directory.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// One wave of the flood fill: clears the wave, then gathers its neighbours that are not yet
// clear and not part of the border.
std::vector<engine::Vector2Int> ClearAndFindNextPoints(Texture2D& texture, const std::vector<engine::Vector2Int>& wave,
                                                       Color rangeColor, bool clearOncePoints,
                                                       std::vector<uint8_t>& cleared) {
    const int w = texture.width();
    auto index = [w](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x); };
    // The whole wave is cleared before any neighbour is examined, so pixels of the same wave are
    // not gathered again. Wave pixels are cleared whatever their colour; the tests below apply
    // only to those that join the next wave.
    for (auto p : wave) {
        texture.SetPixel(p.x, p.y, kClear);
        cleared[index(p.x, p.y)] = 1;
    }
    // True when none of the four direct neighbours has the border colour. Diagonal neighbours do
    // not count, and places outside the image are skipped, so a border pixel at the edge can be a
    // lone one as well.
    auto isOncePoint = [&](int x, int y) {
        for (auto d : ImageHelper::moveDeltas) {
            int nx = x + d.x, ny = y + d.y;
            if (InsideImage(texture, nx, ny) && ImageHelper::IsEqualColor(texture.GetPixel(nx, ny), rangeColor)) return false;
        }
        return true;
    };
    std::vector<engine::Vector2Int> next;
    // Keeps a pixel from entering the next wave twice: (1,0) and (0,1) in one wave both reach
    // (1,1), but only the first adds it.
    std::vector<uint8_t> inNext(cleared.size(), 0);
    for (auto p : wave) {
        for (auto d : ImageHelper::moveDeltas) {
            int nx = p.x + d.x, ny = p.y + d.y;
            if (!InsideImage(texture, nx, ny)) continue;
            size_t i = index(nx, ny);
            // A cleared pixel is never taken again: in a texture without alpha it does not read
            // as transparent, and the fill would circle forever.
            if (inNext[i] || cleared[i]) continue;
            Color c = texture.GetPixel(nx, ny);
            // Pixels that are already transparent black stop the fill as a border does, so it does
            // not travel through areas that were clear from the start.
            if (ImageHelper::IsEqualColor(c, kClear)) continue;
            if (ImageHelper::IsEqualColor(c, rangeColor) && !(clearOncePoints && isOncePoint(nx, ny))) continue;
            inNext[i] = 1;
            next.push_back({nx, ny});
        }
    }
    // Each pixel returned here is marked in `cleared` by the next call and cannot return, so the
    // waves run out after a finite number of calls.
    return next;
}

} // namespace

// --- sprites and textures --------------------------------------------------------------------------

ImageHelper::SpritePtr ImageHelper::CreateSprite(const TexturePtr& texture, float pixelsPerUnit) {
    // Lets the loaders' null results pass straight through, so callers need to test only the
    // sprite.
    if (!texture) return nullptr;
    engine::Rect whole(0.f, 0.f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return engine::Sprite::Create(texture, whole, {0.5f, 0.5f}, pixelsPerUnit);
}

TexturePtr ImageHelper::LoadTextureFromAnywhere(const std::string& path, std::string_view onlyInsideFolder) {
    bool fileAllowed = true;
    // A refused path only rules out the file. It is still tried as a resource name below, because
    // resource paths do not lie inside the folder; the error is logged only when a file really is
    // there.
    if (!onlyInsideFolder.empty() && !ResolvesInside(path, onlyInsideFolder)) {
        fileAllowed = false;
        if (IsFileAt(path)) {
            engine::Log::Error("Not reading '" + path + "': it is outside " + std::string(onlyInsideFolder));
        }
    }
    if (fileAllowed && IsFileAt(path)) {
        engine::ReadResult read = engine::ReadFile(path);
        if (!read.ok()) {
            engine::Log::Error("Cannot read the image " + path + ": " + read.error);
            // A file that exists but cannot be read ends the search here; the resource of the same
            // path is not tried in its place.
            return nullptr;
        }
        return LoadTextureFromBytes(read.bytes);
    }
    return engine::LoadTextureResource(path);
}

TexturePtr ImageHelper::LoadTextureFromBytes(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return nullptr;
    // The 2x2 size is only a start: a successful LoadImage gives the texture the size of the
    // image, and the magenta pixels below fill it when decoding fails.
    TexturePtr texture = NewDefaultTexture(2, 2);
    std::string error;
    if (!texture->LoadImage(bytes, &error)) {
        engine::Log::Error("Cannot decode an image of " + std::to_string(bytes.size()) + " bytes: " + error);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) texture->SetPixel(x, y, Color(1.f, 0.f, 1.f, 1.f));
        }
    }
    texture->Apply();
    return texture;
}

ImageHelper::SpritePtr ImageHelper::LoadSprite(std::string_view path) { return engine::LoadSpriteResource(path); }

ImageHelper::SpritePtr ImageHelper::CreateSpriteWithEmptyTexture(int width, int height, TextureFormat format) {
    return CreateSprite(NewTexture(width, height, format), 100.f);
}

TexturePtr ImageHelper::RenderTargetToTexture(const engine::Framebuffer& renderTarget) {
    return engine::TextureFromFramebuffer(renderTarget);
}

// --- icons ------------------------------------------------------------------------------------------

std::string ImageHelper::IconFileName(std::string_view spriteName) {
    std::string name;
    bool changed = false;
    for (char c : spriteName) {
        // The ranges are spelled out so that the result does not depend on the locale. Each byte
        // is judged alone, so a character of two UTF-8 bytes becomes two underscores.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == ' ';
        // Only a dot at the very start is replaced, which is enough to prevent "..", "." and
        // hidden names: ".." becomes "_." and then gets its hash.
        if (plain && !(c == '.' && name.empty())) {
            name += c;
        } else {
            name += '_';
            changed = true;
        }
    }
    // The cut comes before the hash is added, so the hash always survives: the longest result is
    // 100 + 1 + 8 = 109 characters, and ".png" follows in SaveIcon.
    if (name.size() > kMaxIconNameLength) {
        name.resize(kMaxIconNameLength);
        changed = true;
    }
    if (name.empty()) {
        name = "_";
        changed = true;
    }
    // The hash is taken from the original name, not the altered one. "a/b" and "a:b" both become
    // "a_b", and only the suffix tells them apart. Names that needed no change keep their plain
    // form.
    if (changed) name += "-" + engine::Md5Hex(spriteName).substr(0, 8);
    return name;
}

// An empty result means failure, so callers must test for it before they store the path. The steps
// run from cheap to costly, and the pixels are read only when the file does not exist yet.
std::string ImageHelper::SaveIcon(const std::string& folder, const SpritePtr& sprite) {
    if (!sprite) return "";
    if (!sprite->texture) {
        engine::Log::Error("Cannot save the icon '" + sprite->name + "': its sprite has no texture");
        return "";
    }
    if (auto made = engine::MakeDirectories(folder); !made) {
        engine::Log::Error("Cannot make the icon folder: " + made.error);
        return "";
    }
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += IconFileName(sprite->name) + ".png";
    // Written once: an icon of that name is the same picture every time.
    if (engine::FileExists(path)) return path;

    // The sprite's rectangle is in floating point; position and size are floored separately to
    // whole pixels before the texture is read.
    const int x = static_cast<int>(std::floor(sprite->rect.x)), y = static_cast<int>(std::floor(sprite->rect.y));
    const int w = static_cast<int>(std::floor(sprite->rect.width)), h = static_cast<int>(std::floor(sprite->rect.height));
    std::vector<Color> pixels = sprite->texture->GetPixels(x, y, w, h);
    if (pixels.empty()) {
        engine::Log::Error("Cannot save the icon '" + sprite->name + "': its rectangle is not a part of its texture");
        return "";
    }
    TexturePtr icon = NewDefaultTexture(w, h);
    icon->SetPixels(pixels);
    icon->Apply();
    std::string error;
    std::vector<uint8_t> png = icon->EncodeToPNG(&error);
    if (png.empty()) {
        engine::Log::Error("Cannot encode the icon '" + sprite->name + "': " + error);
        return "";
    }
    // A file that exists is never written again, so a half-written icon would stay for good; hence
    // the atomic write. The length is passed explicitly because PNG data contains zero bytes.
    auto written = engine::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    if (!written) {
        engine::Log::Error("Cannot save the icon '" + sprite->name + "': " + written.error);
        return "";
    }
    return path;
}

// --- sizes ------------------------------------------------------------------------------------------

engine::Vector2 ImageHelper::GetScaleSizeToLimit(engine::Vector2 size, float maxSideSize, bool ignoreIfSmallerSize) {
    const float longer = size.x > size.y ? size.x : size.y;
    if (ignoreIfSmallerSize && longer <= maxSideSize) return size;
    if (longer == 0.f) return size;  // nothing to scale (and no division by zero)
    const float factor = maxSideSize / longer;
    return {size.x * factor, size.y * factor};
}

// Tells how far the screen departs from a reference ratio: 2400x1080 against 16/9 gives 2.222 /
// 1.778 = 1.25 for Horizontal, and 1 means an exact match. The sizes become floats first, since
// integer division would drop the fraction.
float ImageHelper::GetAspectRatio(ScreenAspect screenAspect, float oneAspect) {
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    switch (screenAspect) {
    case ScreenAspect::Horizontal: return w / h / oneAspect;
    case ScreenAspect::Vertical: return h / w / oneAspect;
    }
    return 1.f;
}

// --- colours and pixels -------------------------------------------------------------------------------

bool ImageHelper::IsEqualColor(Color a, Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    // The limit is a distance of 0.00001, far below one step of an 8-bit channel (1/255, about
    // 0.0039), so it absorbs float rounding without merging two neighbouring 8-bit colours.
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

Color ImageHelper::GetPixel(const Texture2D& texture, float x, float y) {
    // Floor and not a plain cast: -0.5 must become -1 and count as outside, whereas a cast would
    // give 0 and repeat the edge pixels.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    return InsideImage(texture, ix, iy) ? texture.GetPixel(ix, iy) : kClear;
}

// RotateX and RotateY each give one coordinate of the same turn, so both need the original x and
// y. Turning (1, 0) by 90 degrees gives about 0 here and 1 from RotateY.
float ImageHelper::RotateX(float angle, float x, float y) {
    const float a = angle * engine::Mathf::Deg2Rad;
    return x * std::cos(a) - y * std::sin(a);
}

float ImageHelper::RotateY(float angle, float x, float y) {
    const float a = angle * engine::Mathf::Deg2Rad;
    return x * std::sin(a) + y * std::cos(a);
}

// --- image toolkit ----------------------------------------------------------------------------------

TexturePtr ImageHelper::RemoveBackground2(const Texture2D& texture, Color rangeColor, bool clearOncePoints) {
    TexturePtr copy = std::make_shared<Texture2D>(texture);
    const int w = copy->width(), h = copy->height();
    // An empty picture has no corners to start from.
    if (w == 0 || h == 0) return copy;
    std::vector<uint8_t> cleared(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    // The fill starts at all four corners at once and clears them even if they have the border
    // colour. In a picture one pixel wide or high some corners coincide, which only clears the
    // same pixel twice.
    std::vector<engine::Vector2Int> wave{{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}};
    while (!wave.empty()) wave = ClearAndFindNextPoints(*copy, wave, rangeColor, clearOncePoints, cleared);
    copy->Apply();
    return copy;
}

// The sweeps run in straight lines and do not turn corners. In a column of background, background,
// border, background, border, background, the first two and the last are cleared; the fourth stays
// unless a row sweep reaches it. RemoveBackground2 goes around corners instead.
void ImageHelper::RemoveBackground(Texture2D& texIn, Color rangeColor, Texture2D& texInSrc) {
    const int w = texIn.width(), h = texIn.height();
    // Clears from (x, y) along (dx, dy) until the border colour.
    auto sweep = [&](int x, int y, int dx, int dy) {
        for (; InsideImage(texIn, x, y); x += dx, y += dy) {
            if (SameRgb(texIn.GetPixel(x, y), rangeColor)) return;
            texIn.SetPixel(x, y, kClear);
        }
    };
    for (int x = 0; x < w; ++x) sweep(x, 0, 0, 1);
    for (int x = 0; x < w; ++x) sweep(x, h - 1, 0, -1);
    for (int y = 0; y < h; ++y) sweep(0, y, 1, 0);
    for (int y = 0; y < h; ++y) sweep(w - 1, y, -1, 0);
    texIn.Apply();
    // Both textures are addressed with the same coordinates, so texInSrc must be at least as large
    // as texIn. Pixels of texIn that had zero alpha before the sweeps are cleared in texInSrc as
    // well.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (texIn.GetPixel(x, y).a == 0.f) texInSrc.SetPixel(x, y, kClear);
        }
    }
    texInSrc.Apply();
}

void ImageHelper::CopyAlpha(const Texture2D& src, Texture2D& dest, bool onlyZero) {
    // Only the area that both textures share is touched, so their sizes may differ; the rest of
    // dest keeps its alpha.
    const int w = std::min(src.width(), dest.width()), h = std::min(src.height(), dest.height());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float alpha = src.GetPixel(x, y).a;
            if (onlyZero && alpha != 0.f) continue;
            Color c = dest.GetPixel(x, y);
            c.a = alpha;
            dest.SetPixel(x, y, c);
        }
    }
    dest.Apply();
}

TexturePtr ImageHelper::CopyAlpha(const Texture2D& src, bool onlyZero) {
    TexturePtr copy = std::make_shared<Texture2D>(src);
    CopyAlpha(src, *copy, onlyZero);
    return copy;
}

TexturePtr ImageHelper::InvertColors(const Texture2D& texture) {
    TexturePtr out = NewDefaultTexture(texture.width(), texture.height());
    for (int y = 0; y < texture.height(); ++y) {
        for (int x = 0; x < texture.width(); ++x) {
            Color c = texture.GetPixel(x, y);
            // Alpha is carried over unchanged, so transparent parts stay transparent: (0.2, 0.5,
            // 1) becomes (0.8, 0.5, 0) with the same alpha.
            out->SetPixel(x, y, {1.f - c.r, 1.f - c.g, 1.f - c.b, c.a});
        }
    }
    out->Apply();
    return out;
}

TexturePtr ImageHelper::TextureFillCircles2(const Texture2D& texture, Color sourceColor, Color targetColor, int radius,
                                            bool checkAlfaOnly) {
    TexturePtr out = NewTexture(texture.width(), texture.height(), TextureFormat::RGBA32);
    for (int y = 0; y < texture.height(); ++y) {
        for (int x = 0; x < texture.width(); ++x) {
            Color c = texture.GetPixel(x, y);
            // Matches are read from the source and discs go to a separate texture, so a disc
            // already drawn cannot set off further discs.
            if (checkAlfaOnly ? c.a >= sourceColor.a : SameRgb(c, sourceColor)) DrawCircleIn(*out, x, y, targetColor, radius);
        }
    }
    out->Apply();
    return out;
}

TexturePtr ImageHelper::TextureFillCircles(const Texture2D& texture, float valGreaterOrEqual, Color color, int radius) {
    TexturePtr out = NewTexture(texture.width(), texture.height(), TextureFormat::RGBA32);
    // The outermost pixels are not tested, so a picture under 3 pixels wide or high gets no disc.
    // Discs from inner pixels may still reach the edge, where DrawCircleIn trims them.
    for (int y = 1; y < texture.height() - 1; ++y) {
        for (int x = 1; x < texture.width() - 1; ++x) {
            if (texture.GetPixel(x, y).r >= valGreaterOrEqual) DrawCircleIn(*out, x, y, color, radius);
        }
    }
    out->Apply();
    return out;
}

void ImageHelper::DrawCircleIn(Texture2D& texture, int x, int y, Color color, int radius) {
    for (int i = y - radius; i <= y + radius; ++i) {
        const int dy = i - y;
        // Half the width of this row, rounded down. Radius 2 gives 0, 1, 2, 1, 0, so the rows are
        // 1, 3, 5, 3 and 1 pixels wide; radius 0 draws the single centre pixel.
        const int w = static_cast<int>(std::sqrt(static_cast<float>(radius * radius - dy * dy)));
        for (int j = x - w; j <= x + w; ++j) {
            if (InsideImage(texture, j, i)) texture.SetPixel(j, i, color);
        }
    }
}

Texture2D& ImageHelper::DrawCircle(Texture2D& texture, Color color, int x, int y, int radius) {
    const float r2 = static_cast<float>(radius * radius);
    for (int j = y - radius; j <= y + radius; ++j) {
        for (int i = x - radius; i <= x + radius; ++i) {
            const float d2 = static_cast<float>((i - x) * (i - x) + (j - y) * (j - y));
            // The rim itself is left out, so unlike DrawCircleIn a radius of 0 draws nothing.
            if (d2 >= r2) continue;
            // Falls with the squared distance: for radius 2 the factor is 3 at the centre and 3 *
            // (1 - 1/4) = 2.25 one pixel away. Alpha is scaled along with the colour.
            const float k = 3.f * (1.f - d2 / r2);
            texture.SetPixel(i, j, {color.r * k, color.g * k, color.b * k, color.a * k});
        }
    }
    return texture;
}

TexturePtr ImageHelper::GetReadableTextureCopy(const Texture2D& texture) {
    TexturePtr copy = std::make_shared<Texture2D>(texture);
    copy->Apply();
    return copy;
}

TexturePtr ImageHelper::TextureToContours2(const Texture2D& texture, float clearPercent) {
    // The starting values are reversed on purpose, so that the first pixel replaces both. The
    // threshold needs the range of the whole picture, hence a separate pass before any pixel is
    // written.
    float low = 1.f, high = 0.f;
    for (int y = 0; y < texture.height(); ++y) {
        for (int x = 0; x < texture.width(); ++x) {
            const float b = Brightness(texture.GetPixel(x, y));
            low = std::min(low, b);
            high = std::max(high, b);
        }
    }
    engine::Log::Info("LOW: " + engine::FormatFloat(low) + ", HIGH: " + engine::FormatFloat(high));
    // clearPercent is a fraction, not a number up to 100: with brightness from 0.2 to 0.8, 0.5
    // gives the threshold 0.5. Brighter pixels are flattened to that grey and darker ones keep
    // their colour.
    const float threshold = low + (high - low) * clearPercent;
    TexturePtr out = NewTexture(texture.width(), texture.height(), TextureFormat::RGB24);
    for (int y = 0; y < texture.height(); ++y) {
        for (int x = 0; x < texture.width(); ++x) {
            Color c = texture.GetPixel(x, y);
            out->SetPixel(x, y, Brightness(c) > threshold ? Color(threshold, threshold, threshold, 1.f) : c);
        }
    }
    out->Apply();
    return out;
}

TexturePtr ImageHelper::TextureToContours(const Texture2D& texture) {
    TexturePtr out = NewTexture(texture.width(), texture.height(), TextureFormat::RGB24);
    // The filter reads one pixel to each side, so the outer rows and columns cannot be its centre.
    for (int y = 1; y < texture.height() - 1; ++y) {
        for (int x = 1; x < texture.width() - 1; ++x) out->SetPixel(x, y, GetColorAfterFilter(texture, x, y));
    }
    out->Apply();
    return out;
}

Color ImageHelper::GetColorAfterFilter(const Texture2D& texture, int x, int y) {
    // The weights add up to 0, so an even area gives 0 and only changes show: a pixel of 1 among
    // zeros gives 4, and a 0 beside a single 1 gives -1. The sum is not clamped here. The caller
    // must keep x and y at least one pixel away from each edge.
    static constexpr float kKernel[3][3] = {{0.f, -1.f, 0.f}, {-1.f, 4.f, -1.f}, {0.f, -1.f, 0.f}};
    float s = 0.f;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) s += kKernel[row][col] * texture.GetPixel(x + col - 1, y + row - 1).r;
    }
    return {s, s, s, 1.f};
}

TexturePtr ImageHelper::RotateTexture(const Texture2D& texture, float angle) {
    const int w = texture.width(), h = texture.height();
    TexturePtr out = NewDefaultTexture(w, h);
    const float a = angle * engine::Mathf::Deg2Rad;
    const float c = std::cos(a), s = std::sin(a);
    const float cx = static_cast<float>(w) / 2.f, cy = static_cast<float>(h) / 2.f;
    // Each pixel's centre turned back about the picture's centre says where it comes from, so a
    // turn of 0 keeps the picture and every turn keeps it centred.
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const float dx = static_cast<float>(i) + 0.5f - cx, dy = static_cast<float>(j) + 0.5f - cy;
            // Traced for a 2x2 picture and 90 degrees: target (0,0) has dx = dy = -0.5, so it
            // reads from (0.5, 1.5), which is source pixel (0,1).
            out->SetPixel(i, j, GetPixel(texture, cx + dx * c + dy * s, cy - dx * s + dy * c));
        }
    }
    out->Apply();
    return out;
}

TexturePtr ImageHelper::TextureToBW(const Texture2D* texture) {
    if (!texture || texture->width() == 0 || texture->height() == 0) return nullptr;
    // RGB24 has no alpha, so transparency is lost and a clear pixel takes the grey of its hidden
    // colour.
    TexturePtr out = NewTexture(texture->width(), texture->height(), TextureFormat::RGB24);
    for (int y = 0; y < texture->height(); ++y) {
        for (int x = 0; x < texture->width(); ++x) {
            const float g = Brightness(texture->GetPixel(x, y));
            out->SetPixel(x, y, {g, g, g, 1.f});
        }
    }
    out->Apply();
    return out;
}

} // namespace game
