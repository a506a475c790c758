#pragma once
#include <memory>
#include <vector>

#include "engine/math/Vector.h"

namespace game {

class TileMapData;

// Builds the camp location around the van's map tile from the stored records of the tiles near it.
class ILocationGenerator2 {
public:
    virtual ~ILocationGenerator2() = default;

    // `centerPos`: the van's position on the adventure map.
    virtual void GenerateNow(std::vector<std::shared_ptr<TileMapData>> tilesInRadius, engine::Vector3 centerPos) = 0;
};

} // namespace game
