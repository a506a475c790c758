#pragma once
#include <memory>
#include <vector>

#include "engine/scene/Component.h"

namespace game {

class TileMapData;

// Stand-in for the scene part of a stage until the camp's own lands (it then replaces this file):
// the factory joins it to the stage's UI part, and the stage shows and hides its object.
class Stage3d : public engine::Component {
public:
    // Switches the camp to the location of that index; the stand-in only remembers what it was asked.
    void SetLocation(int locationIndex, std::vector<std::shared_ptr<TileMapData>> tilesInRadius) {
        lastLocationIndex = locationIndex;
        lastTilesInRadius = std::move(tilesInRadius);
    }

    int lastLocationIndex = -1;
    std::vector<std::shared_ptr<TileMapData>> lastTilesInRadius;
};

} // namespace game
