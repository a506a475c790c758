#include "engine/render/SdlTextures.h"
#include "engine/render/PaintedSprites.h"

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
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Copies an SDL surface into a texture (RGBA, top row first).
bool ToTexture(SDL_Surface* surface, Texture& out) {
    if (!surface) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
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
            float a = s[3] / 255.f * color.a;
            if (a <= 0.f) continue;
            uint8_t* d = dst.rgba.data() + (static_cast<size_t>(dy) * dst.width + dx) * 4;
            float da = d[3] / 255.f;
            float outA = a + da * (1.f - a);
            auto mix = [&](float src01, uint8_t dstByte) {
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

uint32_t Fnv1a(std::string_view s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

} // namespace

struct SdlTextures::Impl {
    std::string assetsRoot;
    bool ttfReady = false;
    bool imgReady = false;
    bool fontMissingLogged = false;
    using FontKey = std::tuple<std::string, int, int>;  // (family, pixel size, style)
    std::map<FontKey, TTF_Font*> fonts;                 // owned; null when it cannot be opened
    std::map<FontKey, TTF_Font*> substitutes;           // unknown families, pointing into `fonts`
    // Looked up by the path's view: a frame's sprites cost no strings.
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
    };
    std::unordered_map<std::string, Texture, PathHash, std::equal_to<>> sprites;
    std::unordered_set<std::string> missingSprites;
    struct CachedText {
        Texture image;
        Vector2 offset;
        bool empty = false;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, CachedText> texts;
    std::string key;  // the key being looked up, kept so that building it allocates nothing once warm
    uint64_t frame = 0;

    ~Impl() {
        substitutes.clear();
        for (auto& [key, font] : fonts) {
            if (font) TTF_CloseFont(font);
        }
        fonts.clear();
        if (ttfReady) TTF_Quit();
        if (imgReady) IMG_Quit();
    }

    // The font file of a family and style; DejaVu's styled faces where they exist.
    std::string FontPath(const std::string& family, int style, int& syntheticStyle) const {
        syntheticStyle = 0;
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
        syntheticStyle = style;
        return std::string(kFontFolder) + family + ".ttf";
    }

    TTF_Font* Font(const std::string& familyIn, int pixelSize, bool bold, bool italic) {
        if (!ttfReady) return nullptr;
        pixelSize = std::clamp(pixelSize, 1, 512);
        int style = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
        const std::string& family = familyIn.empty() ? std::string(Text::kDefaultFont) : familyIn;
        auto key = std::make_tuple(family, pixelSize, style);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        if (auto it = substitutes.find(key); it != substitutes.end()) return it->second;
        int synthetic = 0;
        std::string path = FontPath(family, style, synthetic);
        TTF_Font* font = FileExists(path) ? TTF_OpenFont(path.c_str(), pixelSize) : nullptr;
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
        if (font && synthetic) TTF_SetFontStyle(font, synthetic);
        fonts[key] = font;
        return font;
    }

    const Texture* Sprite(std::string_view pathView) {
        if (auto it = sprites.find(pathView); it != sprites.end()) return &it->second;
        std::string path(pathView);
        Texture t;
        bool loaded = false;
        if (imgReady && !assetsRoot.empty()) {
            std::string file = assetsRoot + "/resources/" + path;
            if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) file += ".png";
            if (FileExists(file)) {
                SDL_Surface* s = IMG_Load(file.c_str());
                loaded = ToTexture(s, t);
                if (s) SDL_FreeSurface(s);
                if (!loaded) Log::Warning("Cannot read sprite " + file + ": " + IMG_GetError());
            }
        }
        if (!loaded) loaded = PaintedSprites::Paint(path, t);
        if (!loaded) {
            missingSprites.insert(path);
            t = Placeholder(path);
        }
        return &sprites.emplace(path, std::move(t)).first->second;
    }

    bool SpriteSize(const std::string& path, Vector2& size) {
        const Texture* t = Sprite(path);
        if (!t || missingSprites.count(path)) return false;
        size = {static_cast<float>(t->width), static_cast<float>(t->height)};
        return true;
    }

    Texture Placeholder(std::string_view path) {
        // A tile in a colour of its own name, with the name on it.
        uint32_t h = Fnv1a(path);
        Color base(0.55f + (h & 0xFF) / 255.f * 0.35f, 0.55f + ((h >> 8) & 0xFF) / 255.f * 0.35f,
                   0.55f + ((h >> 16) & 0xFF) / 255.f * 0.35f, 1.f);
        Texture t;
        t.width = t.height = 64;
        t.rgba.resize(64 * 64 * 4);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                bool border = x < 2 || y < 2 || x >= 62 || y >= 62;
                Color c = border ? base * 0.6f : base;
                uint8_t* p = t.rgba.data() + (y * 64 + x) * 4;
                p[0] = static_cast<uint8_t>(c.r * 255.f);
                p[1] = static_cast<uint8_t>(c.g * 255.f);
                p[2] = static_cast<uint8_t>(c.b * 255.f);
                p[3] = 255;
            }
        }
        std::string_view name = path.substr(path.find_last_of('/') == std::string_view::npos ? 0 : path.find_last_of('/') + 1);
        if (TTF_Font* font = Font(Text::kDefaultFont, 10, false, false); font && !name.empty()) {
            std::string label(name.substr(0, 12));
            Texture glyphs;
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, label.c_str(), SDL_Color{255, 255, 255, 255});
            if (ToTexture(s, glyphs)) {
                BlitGlyphs(glyphs, t, (64 - glyphs.width) / 2, (64 - glyphs.height) / 2, Color(0.1f, 0.1f, 0.1f, 1.f));
            }
            if (s) SDL_FreeSurface(s);
        }
        return t;
    }
};

namespace {

// Measures with DejaVu Sans at each pixel size.
class TtfMeasurer final : public TextMeasurer {
public:
    explicit TtfMeasurer(std::shared_ptr<SdlTextures::Impl> impl) : _impl(std::move(impl)) {}
    float Advance(std::string_view utf8, int pixelSize, bool bold, bool italic) override {
        TTF_Font* font = _impl->Font(Text::kDefaultFont, pixelSize, bold, italic);
        if (!font) return _estimate.Advance(utf8, pixelSize, bold, italic);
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

SdlTextures::SdlTextures(std::string assetsRoot) : _impl(std::make_shared<Impl>()) {
    _impl->assetsRoot = std::move(assetsRoot);
    _impl->ttfReady = TTF_Init() == 0;
    if (!_impl->ttfReady) Log::Error(std::string("Cannot start SDL_ttf: ") + TTF_GetError());
    _impl->imgReady = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!_impl->imgReady) Log::Error(std::string("Cannot start SDL_image: ") + IMG_GetError());
    _measurer = std::make_shared<TtfMeasurer>(_impl);
}

SdlTextures::~SdlTextures() = default;


bool SdlTextures::fontAvailable() const { return _impl->Font(Text::kDefaultFont, 14, false, false) != nullptr; }

const Texture* SdlTextures::Sprite(std::string_view path) { return _impl->Sprite(path); }

bool SdlTextures::SpriteSize(const std::string& path, Vector2& size) { return _impl->SpriteSize(path, size); }

std::function<bool(const std::string&, Vector2&)> SdlTextures::spriteSizeResolver() const {
    std::shared_ptr<Impl> impl = _impl;
    return [impl](const std::string& path, Vector2& size) { return impl->SpriteSize(path, size); };
}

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
    key.push_back('\0');
    key.append(text.font);
    key.push_back('\0');
    key.append(reinterpret_cast<const char*>(settings), sizeof settings);
    auto& entry = _impl->texts[key];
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
    if (layout.lines.empty() || !(maxX > minX)) {
        entry.empty = true;
        return nullptr;
    }
    float minY = layout.lines.front().y, maxY = layout.lines.back().y + layout.lines.back().height;
    int left = static_cast<int>(std::floor(minX)), top = static_cast<int>(std::floor(minY));
    Texture image;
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
            if (run.text.find_first_not_of(' ') == std::string::npos) continue;
            TTF_Font* f = _impl->Font(text.font, run.pixelSize, run.bold, run.italic);
            if (!f) continue;
            Texture glyphs;
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, run.text.c_str(), SDL_Color{255, 255, 255, 255});
            bool ok = ToTexture(s, glyphs);
            if (s) SDL_FreeSurface(s);
            if (!ok) continue;
            int x = static_cast<int>(std::lround(run.x)) - left;
            int y = static_cast<int>(std::lround(line.y)) - top + (maxAscent - TTF_FontAscent(f));
            BlitGlyphs(glyphs, image, x, y, run.color);
        }
    }
    entry.image = std::move(image);
    entry.offset = {static_cast<float>(left), static_cast<float>(top)};
    offsetPixels = entry.offset;
    return &entry.image;
}

void SdlTextures::EndFrame(int frames) {
    ++_impl->frame;
    const uint64_t now = _impl->frame;
    std::erase_if(_impl->texts, [&](const auto& kv) { return now - kv.second.lastUsed > static_cast<uint64_t>(frames); });
}

size_t SdlTextures::cachedTextCount() const { return _impl->texts.size(); }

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
        const uint8_t* src = fb.Row(fb.height() - 1 - y);
        std::copy(src, src + fb.width() * 4, static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch);
    }
    SDL_UnlockSurface(surface);
    std::string temp = path + ".tmp";
    // Closed here, exactly once, whichever PNG writer SDL_image was built with.
    SDL_RWops* out = SDL_RWFromFile(temp.c_str(), "wb");
    bool ok = out && IMG_SavePNG_RW(surface, out, 0) == 0;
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
