/*
 * Chooses the player's data folder from the environment and keeps the choice in the current
 * engine's system, where a path given to SetPath takes precedence over the default.
 */
#include "data/saves/PersistentDataFolder.h"

#include <cstdlib>

namespace game {

std::string PersistentDataFolder::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset.
    if (xdg && *xdg) return std::string(xdg) + "/brambleholt";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/brambleholt";
    return "./brambleholt-data";
}

std::string PersistentDataFolder::Path() {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    // Without an engine there is nowhere to keep the path, so it is worked out at each call.
    if (!engine) return DefaultPath();
    auto& self = engine->GetSystem<PersistentDataFolder>();
    if (self._path.empty()) self._path = DefaultPath();
    return self._path;
}

void PersistentDataFolder::SetPath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    engine::Engine::Current().GetSystem<PersistentDataFolder>()._path = std::move(path);
}

} // namespace game
