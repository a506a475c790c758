#pragma once
#include <functional>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

struct BigObjectsTileInfo;
class TileMapData;

// Where the generated location may put an object: not on a building's or a custom object's cells
// and not on a character. The radius is how much room the object takes around its position.
using PlaceFreeTest = std::function<bool(engine::Vector3 position, float radius)>;

// Makes the big objects of one map tile in its rectangle of the generated location.
class IBigObjectsCreator {
public:
    virtual ~IBigObjectsCreator() = default;

    // True when the tile's stored record changed (new progress values) and the profile should
    // be saved. `tinyObjects` are the small objects made so far: those under a new big object go.
    virtual bool CreateBigObjects(engine::Rect rect, TileMapData& tile, const BigObjectsTileInfo& tileInfo,
                                  engine::Transform& objectsRoot, std::vector<engine::GameObject*>& tinyObjects,
                                  const PlaceFreeTest& isFree) = 0;
};

} // namespace game
