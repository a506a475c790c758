#pragma once
#include <string>

#include "engine/core/Engine.h"

namespace game {

// The folder where the game keeps the player's files: $XDG_DATA_HOME/brambleholt (by default
// ~/.local/share/brambleholt), unless the command line or a test points it elsewhere. Held per
// engine context, so every test has its own.
class PersistentDataFolder : public engine::EngineSystem {
public:
    // The current engine's folder, without a trailing slash.
    static std::string Path();
    static void SetPath(std::string path);

    static std::string DefaultPath();

private:
    std::string _path;
};

} // namespace game
