#pragma once

namespace game {

// Downloadable content (battle scenes, adventure maps) by bundle. Its loads join here with the
// bundle loader.
class IDLCSystem {
public:
    virtual ~IDLCSystem() = default;
};

} // namespace game
