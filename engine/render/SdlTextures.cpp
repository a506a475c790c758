/*
 * Turns sprite paths and UI texts into RGBA textures on the CPU and caches them. A sprite path is
 * tried as a PNG file, then a painting, then a pictogram, and ends as a square with a word on it.
 * Texts are laid out, drawn run by run into one image and dropped once EndFrame finds them unused
 * for long enough. Fonts and caches live in one shared Impl, which the text measurer and the size
 * callback hold too, so it can outlast the SdlTextures object. ReadImage and WritePng use none of
 * that state.
 */
#include "engine/render/SdlTextures.h"
#include "engine/render/PaintedSprites.h"
#include "engine/render/Pictograms.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/math/Mathf.h"
#include "engine/platform/Log.h"
#include "engine/text/Utf8.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// True for a regular file, with symbolic links followed; a folder of that name does not count.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Copies an SDL surface into a texture (RGBA, top row first).
bool ToTexture(SDL_Surface* surface, Texture& out) {
    // A null surface is accepted, so callers can pass a failed load or render straight in. On
    // failure `out` keeps what it held, and the input surface stays the caller's to free.
    if (!surface) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row because SDL may pad rows: pitch can be larger than width * 4, while
        // the texture is packed tightly.
        const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy(src, src + rgba->w * 4, out.rgba.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

// Draws `src` (white glyphs with alpha) into `dst` at (x, y), coloured, over what is there.
void BlitGlyphs(const Texture& src, Texture& dst, int x0, int y0, Color color) {
    for (int y = 0; y < src.height; ++y) {
        int dy = y0 + y;
        if (dy < 0 || dy >= dst.height) continue;
        for (int x = 0; x < src.width; ++x) {
            int dx = x0 + x;
            if (dx < 0 || dx >= dst.width) continue;
            const uint8_t* s = src.rgba.data() + (static_cast<size_t>(y) * src.width + x) * 4;
            // The glyph's own alpha carries its smoothed edge; the colour's alpha fades it
            // further.
            float a = s[3] / 255.f * color.a;
            if (a <= 0.f) continue;
            uint8_t* d = dst.rgba.data() + (static_cast<size_t>(dy) * dst.width + dx) * 4;
            float da = d[3] / 255.f;
            float outA = a + da * (1.f - a);
            auto mix = [&](float src01, uint8_t dstByte) {
                // Colours are stored unpremultiplied, so the blend is divided by the resulting
                // alpha. Half-covered white over a clear pixel gives 0.5 / 0.5 = 1, white at half
                // alpha, not grey. The floor on outA keeps the division away from zero.
                float v = (src01 * a + dstByte / 255.f * da * (1.f - a)) / std::max(outA, 1e-6f);
                return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.f + 0.5f);
            };
            d[0] = mix(color.r * s[0] / 255.f, d[0]);
            d[1] = mix(color.g * s[1] / 255.f, d[1]);
            d[2] = mix(color.b * s[2] / 255.f, d[2]);
            d[3] = static_cast<uint8_t>(Mathf::Clamp01(outA) * 255.f + 0.5f);
        }
    }
}

// 32-bit FNV-1a; the multiplication wraps by design. The result is the same on each run, which
// std::hash does not promise, so a placeholder keeps its colour. Reading the bytes as unsigned
// char keeps those above 127 from being sign-extended.
uint32_t Fnv1a(std::string_view s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// The sizes a pictogram is drawn at: steps of 8 pixels up to 128, then of 32, so an icon that
// pulses or slides in makes a handful of drawings, not one a frame.
int PictogramSizeStep(int pixelSize) {
    // Clamping first keeps the result within 8 to 512. Sizes round up, so a drawing is at least as
    // large as the clamped request: 21 becomes 24, 100 becomes 104 and 130 becomes 160.
    pixelSize = std::clamp(pixelSize, 8, 512);
    const int step = pixelSize <= 128 ? 8 : 32;
    return (pixelSize + step - 1) / step * step;
}

// Code points that join or vary a pictogram rather than being drawn themselves.
bool IsJoiner(char32_t c) {
    // GlyphImage skips these when it checks the font, since a font can draw a joined sequence
    // without having a glyph for the joining code point itself.
    return c == 0x200D || c == 0xFE0E || c == 0xFE0F || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}

// `src` scaled into the box (x0, y0, w, h) of `dst` and laid over what is there. Each target
// pixel averages a grid of bilinear samples as fine as the source is dense, so a large drawing
// shrinks without sparkle and a small one grows without blocks.
void DrawScaled(const Texture& src, Texture& dst, int x0, int y0, int w, int h) {
    if (src.width <= 0 || src.height <= 0 || w <= 0 || h <= 0) return;
    const float sx = static_cast<float>(src.width) / static_cast<float>(w);
    const float sy = static_cast<float>(src.height) / static_cast<float>(h);
    // Samples per target pixel on each axis: the shrink factor rounded up, at most 8. Shrinking
    // 128 pixels to 48 gives a factor of 2.67 and so 3 samples; enlarging needs just 1.
    const int nx = std::clamp(static_cast<int>(std::ceil(sx)), 1, 8), ny = std::clamp(static_cast<int>(std::ceil(sy)), 1, 8);
    auto texel = [&](int x, int y, int ch) {
        // Samples near the border reach one texel outside the source; clamping repeats the edge
        // texel there.
        x = std::clamp(x, 0, src.width - 1);
        y = std::clamp(y, 0, src.height - 1);
        return static_cast<float>(src.rgba[(static_cast<size_t>(y) * src.width + x) * 4 + ch]) / 255.f;
    };
    for (int y = 0; y < h; ++y) {
        const int dy = y0 + y;
        if (dy < 0 || dy >= dst.height) continue;
        for (int x = 0; x < w; ++x) {
            const int dx = x0 + x;
            if (dx < 0 || dx >= dst.width) continue;
            float acc[4] = {0.f, 0.f, 0.f, 0.f};  // premultiplied
            for (int j = 0; j < ny; ++j) {
                for (int i = 0; i < nx; ++i) {
                    // Maps the sample's centre into source texels; the -0.5 is there because texel
                    // centres lie at half coordinates. Shrinking 4 pixels to 2 gives sx = 2 and
                    // two samples, which for x = 0 land at u = 0 and u = 1, exactly on the first
                    // two texels.
                    const float u = (static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / nx) * sx - 0.5f;
                    const float v = (static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / ny) * sy - 0.5f;
                    // floor, not a plain cast: u can be as low as -0.5, and a cast would round
                    // that to 0 and make the fraction negative.
                    const int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
                    const float fu = u - static_cast<float>(iu), fv = v - static_cast<float>(iv);
                    const float weights[4] = {(1 - fu) * (1 - fv), fu * (1 - fv), (1 - fu) * fv, fu * fv};
                    const int xs[4] = {iu, iu + 1, iu, iu + 1}, ys[4] = {iv, iv, iv + 1, iv + 1};
                    for (int k = 0; k < 4; ++k) {
                        // Colour is weighted by alpha, so the colour hidden in clear texels does
                        // not bleed into the edges.
                        const float a = texel(xs[k], ys[k], 3) * weights[k];
                        acc[0] += texel(xs[k], ys[k], 0) * a;
                        acc[1] += texel(xs[k], ys[k], 1) * a;
                        acc[2] += texel(xs[k], ys[k], 2) * a;
                        acc[3] += a;
                    }
                }
            }
            const float n = static_cast<float>(nx * ny);
            const float a = acc[3] / n;
            if (a <= 0.f) continue;
            uint8_t* d = dst.rgba.data() + (static_cast<size_t>(dy) * dst.width + dx) * 4;
            const float da = d[3] / 255.f;
            const float outA = a + da * (1.f - a);
            for (int c = 0; c < 3; ++c) {
                // acc already holds colour times alpha, so it is not multiplied by `a` again as
                // the source is in BlitGlyphs.
                const float v = (acc[c] / n + d[c] / 255.f * da * (1.f - a)) / std::max(outA, 1e-6f);
                d[c] = static_cast<uint8_t>(Mathf::Clamp01(v) * 255.f + 0.5f);
            }
            d[3] = static_cast<uint8_t>(Mathf::Clamp01(outA) * 255.f + 0.5f);
        }
    }
}

// A filled disc over the whole square, its rim smoothed over one pixel.
void FillDisc(Texture& t, Color color) {
    // The centre and radius both come from the width, so the texture must be square. Pixels are
    // overwritten, not blended, so it has to be sized and cleared beforehand; the colour's alpha
    // is not used.
    const float r = static_cast<float>(t.width) * 0.5f;
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
            // Coverage is the distance from the pixel's centre to the rim, cut to 0..1. With a
            // radius of 5, a pixel 4.5 from the centre gets 0.5 and one 3 away gets 1.
            const float cover = Mathf::Clamp01(r - std::sqrt(dx * dx + dy * dy));
            if (cover <= 0.f) continue;
            uint8_t* p = t.rgba.data() + (static_cast<size_t>(y) * t.width + x) * 4;
            p[0] = static_cast<uint8_t>(Mathf::Clamp01(color.r) * 255.f + 0.5f);
            p[1] = static_cast<uint8_t>(Mathf::Clamp01(color.g) * 255.f + 0.5f);
            p[2] = static_cast<uint8_t>(Mathf::Clamp01(color.b) * 255.f + 0.5f);
            p[3] = static_cast<uint8_t>(cover * 255.f + 0.5f);
        }
    }
}

} // namespace

// The state behind SdlTextures, held by shared_ptr. Textures are handed out as pointers into the
// maps: unordered_map keeps its elements in place when it grows, so such a pointer lasts until its
// entry is erased, which happens for texts in EndFrame and otherwise when Impl goes.
struct SdlTextures::Impl {
    std::string assetsRoot;
    bool ttfReady = false;
    bool imgReady = false;
    // Set after the first failure to open the default font, so the error is logged once and not
    // for each size and style.
    bool fontMissingLogged = false;
    using FontKey = std::tuple<std::string, int, int>;  // (family, pixel size, style)
    std::map<FontKey, TTF_Font*> fonts;                 // owned; null when it cannot be opened
    std::map<FontKey, TTF_Font*> substitutes;           // unknown families, pointing into `fonts`
    // Looked up by the path's view: a frame's sprites cost no strings.
    struct PathHash {
        using is_transparent = void;
        // is_transparent here and equal_to<> in the map let find take a string_view directly; a
        // std::string is built just for a path seen for the first time.
        size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
    };
    struct SpriteEntry {
        Texture image;                        // the file's, the painter's, the pictogram's at its default size, or the square
        // Null for files, paintings, blank pictograms and placeholders, which have one image for
        // all sizes.
        const Pictogram* pictogram = nullptr; // drawn again for each size it is shown at
        bool ownSize = false;                 // an image file or a painting: it has a size of its own
        // Textures are held by pointer so that those already handed out stay put when the vector
        // grows. The default size is not in here; it is `image`.
        std::vector<std::pair<int, std::unique_ptr<Texture>>> sizes;  // the pictogram at other sizes
    };
    std::unordered_map<std::string, SpriteEntry, PathHash, std::equal_to<>> sprites;
    std::string pictogramFontPath;
    TTF_Font* pictogramFont = nullptr;  // owned; null when it cannot be opened
    // Set on the first attempt, whether or not it worked, so a missing font is looked for and
    // warned about once.
    bool pictogramFontTried = false;
    PictogramTable pictograms;
    // An empty optional records glyphs that could not be drawn, so the attempt and its warning are
    // not repeated.
    std::unordered_map<std::string, std::optional<Texture>> glyphImages;  // by glyph text, at the font's strike
    size_t pictogramDrawings = 0;
    // One drawn text. The offset is where the image's top left corner lies in the layout's pixel
    // coordinates.
    struct CachedText {
        Texture image;
        Vector2 offset;
        // The layout had nothing to draw. Remembered apart from the image, since an image without
        // pixels otherwise means the entry is new.
        bool empty = false;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, CachedText> texts;
    std::string key;  // the key being looked up, kept so that building it allocates nothing once warm
    uint64_t frame = 0;

    ~Impl() {
        if (pictogramFont) TTF_CloseFont(pictogramFont);
        // These point to fonts owned by `fonts`, so they are dropped without closing; closing them
        // here would close the same font twice.
        substitutes.clear();
        for (auto& [key, font] : fonts) {
            if (font) TTF_CloseFont(font);
        }
        fonts.clear();
        // Must come after the fonts are closed, as TTF_CloseFont needs the library still running.
        // A library that did not start is not shut down.
        if (ttfReady) TTF_Quit();
        if (imgReady) IMG_Quit();
    }

    // The font file of a family and style; DejaVu's styled faces where they exist.
    std::string FontPath(const std::string& family, int style, int& syntheticStyle) const {
        // Tells the caller which style bits SDL_ttf has to imitate: none when a styled face was
        // found, the whole style when the plain file stands in for it.
        syntheticStyle = 0;
        // A name ending in .ttf is taken as a path to one file, so there is no styled sibling to
        // look for.
        if (family.size() > 4 && family.compare(family.size() - 4, 4, ".ttf") == 0) {
            syntheticStyle = style;
            return family;
        }
        const char* suffix = "";
        if ((style & TTF_STYLE_BOLD) && (style & TTF_STYLE_ITALIC)) suffix = "-BoldOblique";
        else if (style & TTF_STYLE_BOLD) suffix = "-Bold";
        else if (style & TTF_STYLE_ITALIC) suffix = "-Oblique";
        std::string styled = std::string(kFontFolder) + family + suffix + ".ttf";
        if (FileExists(styled)) return styled;
        // No such styled face: fall back to the plain file and imitate the style. The path
        // returned here may not exist either; Font checks that.
        syntheticStyle = style;
        return std::string(kFontFolder) + family + ".ttf";
    }

    // Opens a font once per family, size and style and returns the cached handle from then on. An
    // unknown family falls back to the default font. Null means that SDL_ttf did not start or that
    // the default font could not be opened either. The caller must not close the result.
    TTF_Font* Font(const std::string& familyIn, int pixelSize, bool bold, bool italic) {
        if (!ttfReady) return nullptr;
        pixelSize = std::clamp(pixelSize, 1, 512);
        int style = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
        // The reference keeps the conditional's temporary string alive until the function ends.
        const std::string& family = familyIn.empty() ? std::string(Text::kDefaultFont) : familyIn;
        auto key = std::make_tuple(family, pixelSize, style);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        if (auto it = substitutes.find(key); it != substitutes.end()) return it->second;
        int synthetic = 0;
        std::string path = FontPath(family, style, synthetic);
        TTF_Font* font = FileExists(path) ? TTF_OpenFont(path.c_str(), pixelSize) : nullptr;
        // The recursion goes one level deep at most, because the default family fails this test.
        // Storing the result under the unknown family's key keeps the warning to one per size and
        // style.
        if (!font && family != Text::kDefaultFont) {
            Log::Warning("Font '" + family + "' not found; using " + Text::kDefaultFont);
            font = Font(Text::kDefaultFont, pixelSize, bold, italic);
            substitutes[key] = font;
            return font;
        }
        if (!font && !fontMissingLogged) {
            Log::Error("Cannot open the UI font " + path + " (package fonts-dejavu-core); texts are not drawn");
            fontMissingLogged = true;
        }
        // The style is a property of the open font. Setting it here does not disturb other texts,
        // because each style has its own key and its own handle.
        if (font && synthetic) TTF_SetFontStyle(font, synthetic);
        // A null is stored as well, so a missing file is not looked up again on each call.
        fonts[key] = font;
        return font;
    }

    // Has to run before the first sprite lookup, because Entry caches what it finds and would keep
    // the placeholders. Without an assets root or a table file the table stays empty; parse errors
    // are logged and whatever Parse returned is used.
    void LoadPictogramTable() {
        if (assetsRoot.empty()) return;
        const std::string file = assetsRoot + "/resources/" + PictogramTable::kResourcePath + ".json";
        std::FILE* f = std::fopen(file.c_str(), "rb");
        if (!f) {
            Log::Warning("No pictogram table at " + file + "; icons are drawn as labelled squares");
            return;
        }
        std::string text;
        char buffer[8192];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
        std::vector<std::string> errors;
        pictograms = PictogramTable::Parse(text, errors);
        for (const std::string& e : errors) Log::Error("Pictogram table " + file + ": " + e);
    }

    TTF_Font* PictogramFont() {
        if (pictogramFontTried) return pictogramFont;
        pictogramFontTried = true;
        if (!ttfReady) return nullptr;
        pictogramFont = FileExists(pictogramFontPath) ? TTF_OpenFont(pictogramFontPath.c_str(), kPictogramStrike) : nullptr;
        if (!pictogramFont) {
            Log::Warning("Cannot open the pictogram font " + pictogramFontPath +
                         " (package fonts-noto-color-emoji); icons are drawn as labelled squares");
        }
        return pictogramFont;
    }

    // The glyphs at the font's strike, drawn once; none when the font is missing or lacks one.
    const Texture* GlyphImage(const std::string& glyphs) {
        if (auto it = glyphImages.find(glyphs); it != glyphImages.end()) return it->second ? &*it->second : nullptr;
        // The slot is created empty before anything can fail, so each early return below leaves a
        // remembered failure behind. Its reference stays valid, as nothing below adds to this map.
        std::optional<Texture>& slot = glyphImages[glyphs];
        TTF_Font* font = PictogramFont();
        if (!font) return nullptr;
        for (char32_t c : Utf8Decode(glyphs)) {
            if (IsJoiner(c)) continue;
            // One undrawable code point rejects the whole icon, since a labelled square says more
            // than a missing-glyph box. Undecodable text shows up here as the replacement
            // character.
            if (c == kReplacementCharacter || !TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) {
                Log::Warning("The pictogram font has no glyph for '" + glyphs + "'; that icon is a labelled square");
                return nullptr;
            }
        }
        Texture image;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, glyphs.c_str(), SDL_Color{255, 255, 255, 255});
        const bool ok = ToTexture(s, image);
        if (s) SDL_FreeSurface(s);
        if (!ok || image.width <= 0 || image.height <= 0) return nullptr;
        slot = std::move(image);
        return &*slot;
    }

    // The pictogram in a square of `size` pixels: on its disc when it has one (the glyph a little
    // inside, so the colour rings it), else filling the square; false when it cannot be drawn.
    bool DrawPictogram(const Pictogram& p, int size, Texture& out) {
        const Texture* glyph = GlyphImage(p.glyphs);
        if (!glyph) return false;
        out.width = out.height = size;
        out.rgba.assign(static_cast<size_t>(size) * size * 4, 0);
        float box = static_cast<float>(size);
        if (p.disc) {
            FillDisc(out, *p.disc);
            // The glyph takes 80% of the square, which leaves a tenth of the size as a coloured
            // margin on each side.
            box *= 0.8f;
        }
        // Scales the glyph's longer side to the box and keeps its proportions. With size 48 on a
        // disc the box is 38.4; a 100 by 80 glyph becomes 38 by 31 and is placed at (5, 8). At
        // least one pixel is kept on each axis for very flat glyphs.
        const float fit = box / static_cast<float>(std::max(glyph->width, glyph->height));
        const int w = std::max(1, static_cast<int>(std::lround(glyph->width * fit)));
        const int h = std::max(1, static_cast<int>(std::lround(glyph->height * fit)));
        DrawScaled(*glyph, out, (size - w) / 2, (size - h) / 2, w, h);
        ++pictogramDrawings;
        return true;
    }

    // Finds the sprite for a path, making it on first use. The outcome is cached whatever it is,
    // so an image file added later is not picked up while this Impl lives.
    SpriteEntry& Entry(std::string_view pathView) {
        if (auto it = sprites.find(pathView); it != sprites.end()) return it->second;
        std::string path(pathView);
        SpriteEntry e;
        bool loaded = false;
        if (imgReady && !assetsRoot.empty()) {
            std::string file = assetsRoot + "/resources/" + path;
            if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) file += ".png";
            if (FileExists(file)) {
                SDL_Surface* s = IMG_Load(file.c_str());
                loaded = ToTexture(s, e.image);
                if (s) SDL_FreeSurface(s);
                if (!loaded) Log::Warning("Cannot read sprite " + file + ": " + IMG_GetError());
            }
        }
        // Reached when there is no file and also when the file could not be read, so a broken PNG
        // still gets the painting, pictogram or placeholder.
        if (!loaded) loaded = PaintedSprites::Paint(path, e.image);
        // Must be set before the pictogram step sets `loaded` again: just files and paintings
        // report a size through SpriteSize.
        e.ownSize = loaded;
        const Pictogram* pictogram = loaded ? nullptr : pictograms.Find(path);
        // e.pictogram is left null here, so SpriteAtSize returns these clear pixels for any size
        // and does not try to draw absent glyphs.
        if (pictogram && pictogram->glyphs.empty()) {
            e.image.width = e.image.height = 2;
            e.image.rgba.assign(2 * 2 * 4, 0);  // blank on purpose: clear pixels
            loaded = true;
        } else if (pictogram && DrawPictogram(*pictogram, kPictogramDefaultSize, e.image)) {
            e.pictogram = pictogram;
            loaded = true;
        }
        // A path the table knows keeps its word even when its glyph could not be drawn; other
        // paths get a word derived from the path.
        if (!loaded) e.image = Placeholder(path, pictogram ? pictogram->word : PictogramFallbackWord(path));
        return sprites.emplace(std::move(path), std::move(e)).first->second;
    }

    const Texture* Sprite(std::string_view path) { return &Entry(path).image; }

    // Gives a pictogram drawn at the rounded-up size, and the one stored image for other sprites.
    // A size of zero or less returns the stored image. The few sizes per pictogram make a linear
    // search enough.
    const Texture* SpriteAtSize(std::string_view path, int pixelSize) {
        SpriteEntry& e = Entry(path);
        if (!e.pictogram || pixelSize <= 0) return &e.image;
        const int size = PictogramSizeStep(pixelSize);
        if (size == e.image.width) return &e.image;
        for (auto& [s, t] : e.sizes) {
            if (s == size) return t.get();
        }
        auto t = std::make_unique<Texture>();
        // If the redraw fails, the image at the default size is used and nothing is added to the
        // list.
        if (!DrawPictogram(*e.pictogram, size, *t)) return &e.image;
        return e.sizes.emplace_back(size, std::move(t)).second.get();
    }

    // Loads the sprite if it is new. For pictograms and placeholders it returns false and leaves
    // `size` untouched, as their pixel size says nothing about how large they are meant to be.
    bool SpriteSize(const std::string& path, Vector2& size) {
        const SpriteEntry& e = Entry(path);
        if (!e.ownSize) return false;
        size = {static_cast<float>(e.image.width), static_cast<float>(e.image.height)};
        return true;
    }

    // A rounded square in the colour of the path's folder (items share one, buildings another),
    // with a short English word on it.
    Texture Placeholder(std::string_view path, const std::string& word) {
        constexpr int kSide = 64, kCorner = 12;
        const size_t slash = path.find_last_of('/');
        uint32_t h = Fnv1a(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash));
        // Three bytes of the hash give the three channels, each mapped to 0.55..0.90. The result
        // is light enough for the dark word to be readable on it.
        Color base(0.55f + (h & 0xFF) / 255.f * 0.35f, 0.55f + ((h >> 8) & 0xFF) / 255.f * 0.35f,
                   0.55f + ((h >> 16) & 0xFF) / 255.f * 0.35f, 1.f);
        Texture t;
        t.width = t.height = kSide;
        t.rgba.assign(static_cast<size_t>(kSide) * kSide * 4, 0);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // Distance outside the square shrunk by the corner radius: the rounded outline.
                const float qx = std::max(std::abs(static_cast<float>(x) + 0.5f - kSide * 0.5f) - (kSide * 0.5f - kCorner), 0.f);
                const float qy = std::max(std::abs(static_cast<float>(y) + 0.5f - kSide * 0.5f) - (kSide * 0.5f - kCorner), 0.f);
                // Depth below the rounded outline. In the middle row, x = 0 gives 12 - 11.5 = 0.5,
                // a half-covered rim pixel, and x = 2 gives 2.5, the first one past the darker
                // border. The corner pixel (0, 0) comes out negative and stays clear.
                const float inside = kCorner - std::sqrt(qx * qx + qy * qy);
                if (inside <= 0.f) continue;
                Color c = inside < 2.5f ? base * 0.6f : base;
                uint8_t* p = t.rgba.data() + (y * kSide + x) * 4;
                p[0] = static_cast<uint8_t>(c.r * 255.f);
                p[1] = static_cast<uint8_t>(c.g * 255.f);
                p[2] = static_cast<uint8_t>(c.b * 255.f);
                // Alpha comes from the depth and not from c, so darkening the border colour cannot
                // make the border see-through.
                p[3] = static_cast<uint8_t>(Mathf::Clamp01(inside) * 255.f);
            }
        }
        if (word.empty()) return t;
        // The largest size at which the word fits inside the border.
        for (int px = 16; px >= 7; --px) {
            TTF_Font* font = Font(Text::kDefaultFont, px, true, false);
            if (!font) break;
            int w = 0, hgt = 0;
            if (TTF_SizeUTF8(font, word.c_str(), &w, &hgt) != 0) break;
            // The word may be 56 pixels wide, 4 less on each side than the square. At 7 pixels it
            // is drawn even if wider, and BlitGlyphs cuts off what sticks out.
            if (w > kSide - 8 && px > 7) continue;
            Texture glyphs;
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, word.c_str(), SDL_Color{255, 255, 255, 255});
            if (ToTexture(s, glyphs)) {
                BlitGlyphs(glyphs, t, (kSide - glyphs.width) / 2, (kSide - glyphs.height) / 2, Color(0.1f, 0.1f, 0.1f, 1.f));
            }
            if (s) SDL_FreeSurface(s);
            break;
        }
        return t;
    }
};

namespace {

// Measures with DejaVu Sans at each pixel size.
class TtfMeasurer final : public TextMeasurer {
public:
    // Shares ownership of Impl, so the fonts stay open while someone still holds the measurer,
    // even after SdlTextures is gone. Impl holds no pointer back, so there is no ownership cycle.
    explicit TtfMeasurer(std::shared_ptr<SdlTextures::Impl> impl) : _impl(std::move(impl)) {}
    float Advance(std::string_view utf8, int pixelSize, bool bold, bool italic) override {
        TTF_Font* font = _impl->Font(Text::kDefaultFont, pixelSize, bold, italic);
        // Without a usable font the estimate stands in, so layout still gets widths on a machine
        // that has no fonts.
        if (!font) return _estimate.Advance(utf8, pixelSize, bold, italic);
        // SDL_ttf wants a zero-terminated string, which a string_view does not guarantee.
        std::string s(utf8);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return _estimate.Advance(utf8, pixelSize, bold, italic);
        return static_cast<float>(w);
    }
    float LineHeight(int pixelSize) override {
        TTF_Font* font = _impl->Font(Text::kDefaultFont, pixelSize, false, false);
        return font ? static_cast<float>(TTF_FontLineSkip(font)) : _estimate.LineHeight(pixelSize);
    }

private:
    std::shared_ptr<SdlTextures::Impl> _impl;
    EstimateTextMeasurer _estimate;
};

} // namespace

SdlTextures::SdlTextures(std::string assetsRoot, std::string pictogramFont) : _impl(std::make_shared<Impl>()) {
    _impl->assetsRoot = std::move(assetsRoot);
    _impl->pictogramFontPath = std::move(pictogramFont);
    _impl->ttfReady = TTF_Init() == 0;
    if (!_impl->ttfReady) Log::Error(std::string("Cannot start SDL_ttf: ") + TTF_GetError());
    // IMG_Init returns the formats that are ready as a bit mask, not an error code, so the PNG bit
    // is tested.
    _impl->imgReady = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!_impl->imgReady) Log::Error(std::string("Cannot start SDL_image: ") + IMG_GetError());
    _measurer = std::make_shared<TtfMeasurer>(_impl);
    // Needs assetsRoot, which is set above.
    _impl->LoadPictogramTable();
}

SdlTextures::~SdlTextures() = default;


// Opens the default font at one size through the normal cache, so asking does real work the first
// time and a failure is logged.
bool SdlTextures::fontAvailable() const { return _impl->Font(Text::kDefaultFont, 14, false, false) != nullptr; }

const Texture* SdlTextures::Sprite(std::string_view path) { return _impl->Sprite(path); }

const Texture* SdlTextures::SpriteAtSize(std::string_view path, int pixelSize) { return _impl->SpriteAtSize(path, pixelSize); }

bool SdlTextures::pictogramFontAvailable() const { return _impl->PictogramFont() != nullptr; }

size_t SdlTextures::pictogramDrawings() const { return _impl->pictogramDrawings; }

bool SdlTextures::SpriteSize(const std::string& path, Vector2& size) { return _impl->SpriteSize(path, size); }

// The callback owns a share of Impl, so it can still be called after this object has been
// destroyed.
std::function<bool(const std::string&, Vector2&)> SdlTextures::spriteSizeResolver() const {
    std::shared_ptr<Impl> impl = _impl;
    return [impl](const std::string& path, Vector2& size) { return impl->SpriteSize(path, size); };
}

// Returns the text's image and where to place it, or null when there is nothing to draw; the
// offset matters only with an image. The pointer is good until EndFrame drops the entry, so
// callers should ask again each frame instead of keeping it.
const Texture* SdlTextures::TextImage(const Text& text, float pixelsPerUnit, Vector2& offsetPixels) {
    if (text.text().empty() || !_impl->ttfReady) return nullptr;
    Rect r = text.rectTransform().rect();
    Color c = text.color();
    // The key: the text, then every setting that changes its image, rounded as finely as shows
    // (a rect that wobbles below a hundredth of a pixel keeps its image). Bytes, not formatted
    // numbers: this runs for every label of every frame.
    auto quantize = [](float v, float steps) { return static_cast<int32_t>(std::lround(v * steps)); };
    const int32_t settings[] = {text.fontSize, static_cast<int32_t>(text.fontStyle), quantize(c.r, 1e4f), quantize(c.g, 1e4f),
                                quantize(c.b, 1e4f), quantize(c.a, 1e4f), static_cast<int32_t>(text.alignment),
                                static_cast<int32_t>(text.horizontalOverflow), static_cast<int32_t>(text.verticalOverflow),
                                quantize(text.lineSpacing, 1e3f), text.supportRichText ? 1 : 0,
                                text.bestFit ? text.minFontSize : 0,
                                quantize(r.width * pixelsPerUnit, 1e2f), quantize(r.height * pixelsPerUnit, 1e2f)};
    std::string& key = _impl->key;
    key.assign(text.text());
    // The zero byte marks where the text ends, so text "ab" with font "c" and text "a" with font
    // "bc" give different keys.
    key.push_back('\0');
    key.append(text.font);
    key.push_back('\0');
    key.append(reinterpret_cast<const char*>(settings), sizeof settings);
    auto& entry = _impl->texts[key];
    // Marked before the cache check, so a hit also keeps the entry from being dropped by EndFrame.
    entry.lastUsed = _impl->frame;
    if (!entry.image.rgba.empty() || entry.empty) {
        offsetPixels = entry.offset;
        return entry.empty ? nullptr : &entry.image;
    }

    TextLayoutResult layout = text.Layout(pixelsPerUnit);
    float minX = INFINITY, maxX = -INFINITY;
    for (auto& line : layout.lines) {
        for (auto& run : line.runs) {
            minX = std::min(minX, run.x);
            maxX = std::max(maxX, run.x + run.width);
        }
    }
    // With no runs, minX and maxX are still infinite and the comparison fails. Writing it as
    // !(maxX > minX) also catches runs without width.
    if (layout.lines.empty() || !(maxX > minX)) {
        entry.empty = true;
        return nullptr;
    }
    float minY = layout.lines.front().y, maxY = layout.lines.back().y + layout.lines.back().height;
    int left = static_cast<int>(std::floor(minX)), top = static_cast<int>(std::floor(minY));
    Texture image;
    // From the floor of the left edge to the ceiling of the right, plus 2 spare pixels for runs
    // that round to the right. Edges at -0.5 and 10.2 give left = -1 and a width of 11 + 1 + 2 =
    // 14. BlitGlyphs clips what still does not fit.
    image.width = std::max(1, static_cast<int>(std::ceil(maxX)) - left + 2);
    image.height = std::max(1, static_cast<int>(std::ceil(maxY)) - top + 2);
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    for (auto& line : layout.lines) {
        // Runs of different sizes share the line's baseline.
        int maxAscent = 0;
        for (auto& run : line.runs) {
            if (TTF_Font* f = _impl->Font(text.font, run.pixelSize, run.bold, run.italic)) maxAscent = std::max(maxAscent, TTF_FontAscent(f));
        }
        for (auto& run : line.runs) {
            // Runs of spaces have no ink. The runs after them carry their own x, so skipping one
            // shifts nothing.
            if (run.text.find_first_not_of(' ') == std::string::npos) continue;
            TTF_Font* f = _impl->Font(text.font, run.pixelSize, run.bold, run.italic);
            if (!f) continue;
            Texture glyphs;
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, run.text.c_str(), SDL_Color{255, 255, 255, 255});
            bool ok = ToTexture(s, glyphs);
            if (s) SDL_FreeSurface(s);
            if (!ok) continue;
            int x = static_cast<int>(std::lround(run.x)) - left;
            // Pushes a run with a smaller ascent down to the shared baseline: next to an ascent of
            // 19, a run with an ascent of 9 starts 10 pixels lower.
            int y = static_cast<int>(std::lround(line.y)) - top + (maxAscent - TTF_FontAscent(f));
            // Glyphs are rendered white and coloured here, so each run can have its own colour
            // within one image.
            BlitGlyphs(glyphs, image, x, y, run.color);
        }
    }
    entry.image = std::move(image);
    entry.offset = {static_cast<float>(left), static_cast<float>(top)};
    offsetPixels = entry.offset;
    return &entry.image;
}

// Ends the frame and drops texts unused for more than `frames` frames. The counter goes up first,
// so a text used in the frame just ended has an age of 1: with `frames` = 1 it stays, and it goes
// at the next call unless used again.
void SdlTextures::EndFrame(int frames) {
    ++_impl->frame;
    const uint64_t now = _impl->frame;
    std::erase_if(_impl->texts, [&](const auto& kv) { return now - kv.second.lastUsed > static_cast<uint64_t>(frames); });
}

size_t SdlTextures::cachedTextCount() const { return _impl->texts.size(); }

// `error` is written only on failure. Needs no SdlTextures object and caches nothing.
bool ReadImage(const std::string& path, Texture& out, std::string& error) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        error = "Cannot read " + path + ": " + IMG_GetError();
        return false;
    }
    bool ok = ToTexture(s, out);
    SDL_FreeSurface(s);
    if (!ok) error = "Cannot convert " + path + ": " + SDL_GetError();
    return ok;
}

bool WritePng(const Framebuffer& fb, const std::string& path, std::string& error) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, fb.width(), fb.height(), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("Cannot make a surface: ") + SDL_GetError();
        return false;
    }
    SDL_LockSurface(surface);
    // Image files start with the top row; the framebuffer with the bottom one.
    for (int y = 0; y < fb.height(); ++y) {
        // With a height of 4, image row 0 is framebuffer row 3.
        const uint8_t* src = fb.Row(fb.height() - 1 - y);
        std::copy(src, src + fb.width() * 4, static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch);
    }
    SDL_UnlockSurface(surface);
    // Written beside the target and renamed at the end, so a failed write leaves an existing file
    // at `path` as it was.
    std::string temp = path + ".tmp";
    // Closed here, exactly once, whichever PNG writer SDL_image was built with.
    SDL_RWops* out = SDL_RWFromFile(temp.c_str(), "wb");
    bool ok = out && IMG_SavePNG_RW(surface, out, 0) == 0;
    // Closing can be what flushes the last bytes to disk, so a failure here counts as a failed
    // write. It has to happen before the rename.
    if (out && SDL_RWclose(out) != 0) ok = false;
    if (!ok) error = "Cannot write " + path + ": " + IMG_GetError();
    SDL_FreeSurface(surface);
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "Cannot write " + path + ": rename failed";
        std::remove(temp.c_str());
        ok = false;
    } else if (!ok) {
        std::remove(temp.c_str());
    }
    return ok;
}

} // namespace engine
