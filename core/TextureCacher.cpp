/*
 * Stores pictures as PNG files and finds them again by address alone: reading and writing both go
 * through CachePath, so the same address leads to the same file. ToCache encodes first, then
 * removes the old file, then writes the new one, and each failure is logged and ends in false.
 */
#include "core/TextureCacher.h"

#include "core/ImageHelper.h"
#include "core/SecurityHelper.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace game {

std::string TextureCacher::GetCacheName(std::string_view url) { return SecurityHelper::Md5Sum(url) + ".png"; }

// Changing how this path is built would make every picture already cached unreachable.
std::string TextureCacher::CachePath(std::string_view url) {
    return engine::Application::temporaryCachePath() + "/" + GetCacheName(url);
}

std::shared_ptr<engine::Texture2D> TextureCacher::GetTexture(std::string_view url) {
    std::string path = CachePath(url);
    // A picture not cached yet is an ordinary miss, so it returns null without logging.
    if (!engine::FileExists(path)) return nullptr;
    return ImageHelper::LoadTextureFromAnywhere(path, engine::Application::temporaryCachePath());
}

bool TextureCacher::ToCache(std::string_view url, const engine::Texture2D* texture) {
    if (!texture) {
        engine::Log::Error("Cannot cache the picture of " + std::string(url) + ": there is none");
        return false;
    }
    std::string error;
    std::vector<uint8_t> png = texture->EncodeToPNG(&error);
    // Checked before the old file is touched, so a failed encoding leaves the earlier picture in
    // place.
    if (png.empty()) {
        engine::Log::Error("Cannot cache the picture of " + std::string(url) + ": " + error);
        return false;
    }
    std::string path = CachePath(url);
    // The older picture goes first, so no backup of it stays behind.
    if (auto removed = engine::RemoveFile(path); !removed) {
        engine::Log::Error("Cannot replace the cached picture: " + removed.error);
        return false;
    }
    // The length is passed explicitly because PNG data contains zero bytes, which would cut a
    // plain C string short.
    auto written = engine::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    if (!written) engine::Log::Error("Cannot cache the picture of " + std::string(url) + ": " + written.error);
    return written.ok;
}

} // namespace game
