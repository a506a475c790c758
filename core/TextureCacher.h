#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Texture2D.h"

namespace game {

// A PNG cache of downloaded pictures in the application's cache folder, one file per address
// named after the address's MD5.
class TextureCacher {
public:
    // MD5 of the address followed by ".png".
    static std::string GetCacheName(std::string_view url);
    // The cached picture of that address, or none.
    static std::shared_ptr<engine::Texture2D> GetTexture(std::string_view url);
    // Writes the texture as the address's PNG, replacing an older one; false (logged) when it
    // cannot.
    static bool ToCache(std::string_view url, const engine::Texture2D* texture);

private:
    static std::string CachePath(std::string_view url);
};

} // namespace game
