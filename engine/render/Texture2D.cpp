/*
 * Holds pictures in memory as four bytes per pixel whatever their format, and moves them in and
 * out of image files through SDL_image. Decoding fills a separate picture and swaps it in at the
 * end; encoding copies the pixels to an SDL surface and lets the PNG encoder write into a byte
 * vector through a small custom stream. The resource loaders and the framebuffer copy are built on
 * these same methods. Writing pixels leaves the version number alone, so code that edits a picture
 * calls Apply afterwards, while a successful decode raises the version itself.
 */
#include "engine/render/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/assets/Assets.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// The far edges are exclusive: in a texture 4 wide, x = 2 with w = 2 fits and w = 3 does not. A
// block of zero size passes, even at x = 4.
bool InsideTexture(const Texture& t, int x, int y, int w, int h) {
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= t.width && y + h <= t.height;
}

// A write-only SDL stream that grows a byte vector: the PNG encoder writes into memory.
struct MemoryWriter {
    // Borrowed, so the vector must outlive the stream.
    std::vector<uint8_t>* bytes;
    size_t position = 0;
};

Sint64 WriterSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<MemoryWriter*>(rw->hidden.unknown.data1)->bytes->size());
}

// Any whence other than SET and CUR counts from the end. A target past the end is accepted: the
// vector grows only at the next write, whose resize fills the gap with zeros.
Sint64 WriterSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* w = static_cast<MemoryWriter*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(w->position)
                                                                    : static_cast<Sint64>(w->bytes->size());
    Sint64 target = base + offset;
    if (target < 0) return SDL_SetError("seek before the start");
    w->position = static_cast<size_t>(target);
    return target;
}

size_t WriterRead(SDL_RWops*, void*, size_t, size_t) {
    SDL_SetError("the PNG writer's stream is write-only");
    return 0;
}

size_t WriterWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* w = static_cast<MemoryWriter*>(rw->hidden.unknown.data1);
    size_t n = size * count;
    // Grows only by what is lacking: with 10 bytes held and the position at 8, writing 4 resizes
    // to 12 and overwrites the last two. A write that ends inside the vector replaces bytes in
    // place and never shortens it.
    if (w->bytes->size() < w->position + n) w->bytes->resize(w->position + n);
    if (n) std::memcpy(w->bytes->data() + w->position, data, n);
    w->position += n;
    // SDL expects the number of objects written here, not the number of bytes.
    return count;
}

// Frees only the SDL stream structure. The MemoryWriter is a local of EncodeToPNG and the bytes
// are handed to its caller, so neither may be released here.
int WriterClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// "icons/apple" gives "apple"; a path without a slash comes back whole.
std::string LastPart(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : _format(format), _mipChain(mipChain) {
    // Negative sizes become 0, which also keeps the byte count below from wrapping to a huge
    // number.
    _image.width = std::max(0, width);
    _image.height = std::max(0, height);
    // New textures start transparent black (opaque black without an alpha channel).
    _image.rgba.assign(static_cast<size_t>(_image.width) * _image.height * 4, 0);
    if (_format == TextureFormat::RGB24) {
        for (size_t i = 3; i < _image.rgba.size(); i += 4) _image.rgba[i] = 255;
    }
}

Color Texture2D::GetPixel(int x, int y) const { return _image.At(x, y).ToColor(); }

void Texture2D::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    Color32 c = Color32::From(color);
    // Keeps the RGB24 rule that stored alpha is 255, whatever alpha the caller passes.
    if (_format == TextureFormat::RGB24) c.a = 255;
    // Four bytes a pixel, row after row: in a texture 4 wide, pixel (1, 2) starts at byte (2 * 4 +
    // 1) * 4 = 36.
    uint8_t* p = _image.rgba.data() + (static_cast<size_t>(y) * width() + x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

std::vector<Color> Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight) const {
    std::vector<Color> out;
    if (!InsideTexture(_image, x, y, blockWidth, blockHeight)) {
        Log::Error("Texture '" + _name + "': the block (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                   std::to_string(blockWidth) + ", " + std::to_string(blockHeight) + ") is outside its " +
                   std::to_string(width()) + "x" + std::to_string(height()) + " pixels");
        return out;
    }
    out.reserve(static_cast<size_t>(blockWidth) * blockHeight);
    for (int j = 0; j < blockHeight; ++j) {
        for (int i = 0; i < blockWidth; ++i) out.push_back(GetPixel(x + i, y + j));
    }
    return out;
}

bool Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors) {
    // Both checks come before the first write, so a refused call changes no pixel. The block is
    // tested first because that rules out negative sizes before they are cast to size_t.
    if (!InsideTexture(_image, x, y, blockWidth, blockHeight) ||
        colors.size() != static_cast<size_t>(blockWidth) * blockHeight) {
        Log::Error("Texture '" + _name + "': cannot set " + std::to_string(colors.size()) + " pixels into the block (" +
                   std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(blockWidth) + ", " +
                   std::to_string(blockHeight) + ")");
        return false;
    }
    size_t k = 0;
    for (int j = 0; j < blockHeight; ++j) {
        for (int i = 0; i < blockWidth; ++i) SetPixel(x + i, y + j, colors[k++]);
    }
    return true;
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (bytes.empty()) return fail("no image bytes");
    // SDL takes the length as an int, so a larger one would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return fail("the image is too large");
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!in) return fail(std::string("cannot read the image bytes: ") + SDL_GetError());
    // The 1 hands the stream to SDL_image, which closes it on failure too, so it must not be
    // closed again here.
    SDL_Surface* surface = IMG_Load_RW(in, 1);
    if (!surface) return fail(std::string("not a PNG or JPEG image: ") + IMG_GetError());
    // RGBA32 names the byte order in memory, red first on any machine, which is the layout the
    // pixel vector uses.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return fail(std::string("cannot convert the image: ") + SDL_GetError());
    Texture decoded;
    decoded.width = rgba->w;
    decoded.height = rgba->h;
    decoded.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Surface rows may be padded, so the source steps by pitch while the destination is packed
        // at width * 4.
        const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy(src, src + static_cast<size_t>(rgba->w) * 4, decoded.rgba.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    // Reached only once everything has succeeded. An RGB24 texture turns into RGBA32 here, as the
    // decoded alpha is kept.
    _image = std::move(decoded);
    _format = TextureFormat::RGBA32;
    ++_version;
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG(std::string* error) const {
    std::vector<uint8_t> bytes;
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return std::vector<uint8_t>{};
    };
    if (width() <= 0 || height() <= 0) return fail("an empty texture has no picture");
    const bool alpha = _format == TextureFormat::RGBA32;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width(), height(), alpha ? 32 : 24,
                                                          alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    if (!surface) return fail(std::string("cannot make a surface: ") + SDL_GetError());
    SDL_LockSurface(surface);
    const int channels = alpha ? 4 : 3;
    for (int y = 0; y < height(); ++y) {
        uint8_t* dst = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        const uint8_t* src = _image.rgba.data() + static_cast<size_t>(y) * width() * 4;
        // With 3 channels this takes red, green and blue and skips the fourth byte: pixel 2 goes
        // from source byte 8 to destination byte 6.
        for (int x = 0; x < width(); ++x) std::memcpy(dst + x * channels, src + x * 4, static_cast<size_t>(channels));
    }
    SDL_UnlockSurface(surface);
    // The stream keeps a pointer to this local, so it has to stay in scope until SDL_RWclose.
    MemoryWriter writer{&bytes};
    SDL_RWops* out = SDL_AllocRW();
    if (!out) {
        SDL_FreeSurface(surface);
        return fail(std::string("cannot make a stream: ") + SDL_GetError());
    }
    out->size = WriterSize;
    out->seek = WriterSeek;
    out->read = WriterRead;
    out->write = WriterWrite;
    out->close = WriterClose;
    out->type = SDL_RWOPS_UNKNOWN;
    out->hidden.unknown.data1 = &writer;
    // The 0 leaves the stream open, so it is closed exactly once, below.
    bool ok = IMG_SavePNG_RW(surface, out, 0) == 0;
    // The message is fetched before the cleanup calls, which could replace SDL's current error.
    std::string why = ok ? std::string() : std::string("cannot encode a PNG: ") + IMG_GetError();
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    // Bytes written before the failure are dropped, because fail returns a fresh empty vector.
    if (!ok) return fail(why);
    return bytes;
}

std::shared_ptr<Texture2D> LoadTextureResource(std::string_view path) {
    auto bytes = Assets::LoadBytes(path, ".png");
    if (!bytes) return nullptr;
    // The 2x2 size is only a placeholder; LoadImage replaces it with the image's own. Each call
    // builds a new texture, so loading a path twice gives two that can be edited separately.
    auto texture = std::make_shared<Texture2D>(2, 2);
    std::string error;
    if (!texture->LoadImage(*bytes, &error)) {
        Log::Error("Cannot decode the texture resource '" + std::string(path) + "': " + error);
        return nullptr;
    }
    texture->SetName(LastPart(path));
    return texture;
}

std::shared_ptr<Texture2D> TextureFromFramebuffer(const Framebuffer& fb) {
    // RGB24 makes SetPixel store every pixel opaque, whatever alpha the framebuffer holds.
    auto texture = std::make_shared<Texture2D>(fb.width(), fb.height(), TextureFormat::RGB24, false);
    for (int y = 0; y < fb.height(); ++y) {
        // The framebuffer's rows run bottom-up; a texture's first row is the picture's top.
        for (int x = 0; x < fb.width(); ++x) texture->SetPixel(x, y, fb.GetPixel(x, fb.height() - 1 - y).ToColor());
    }
    texture->Apply();
    return texture;
}

// The rectangle and pivot are stored as given, without a check against the texture's size. The
// name is copied at this moment, so renaming the texture later does not rename the sprite.
std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    // Must come before the move below, which leaves the texture pointer null.
    sprite->name = texture->name();
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

std::shared_ptr<Sprite> LoadSpriteResource(std::string_view path) {
    auto texture = LoadTextureResource(path);
    if (!texture) return nullptr;
    // Measured before the texture is moved into Create, since the pointer may be empty afterwards.
    Rect whole(0.f, 0.f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return Sprite::Create(std::move(texture), whole, {0.5f, 0.5f});
}

} // namespace engine
