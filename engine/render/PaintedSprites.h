#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/render/Framebuffer.h"

namespace engine {

// Sprites the game paints in code instead of shipping as image files: a path registered here is
// drawn by its painter the first time the renderer needs it (a file of that path still wins).
// Registering a path again replaces its painter; a sprite already drawn keeps its pixels.
class PaintedSprites {
public:
    using Painter = std::function<Texture()>;
    static void Register(std::string path, Painter painter);
    static bool IsRegistered(std::string_view path);
    // The painter's picture; false when none is registered for the path or it painted nothing.
    static bool Paint(std::string_view path, Texture& out);
};

} // namespace engine
