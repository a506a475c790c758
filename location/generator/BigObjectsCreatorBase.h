#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "location/generator/IBigObjectsCreator.h"

namespace game {

// The plain creator of a tile's big objects: trees, rocks and the like scattered over the tile's
// rectangle. The count, places and kinds follow the tile's seed, so a tile shows the same layout
// on every visit, run and machine; objects the player took (progress 0) are left out, and so
// are objects whose place a building or a character holds.
class BigObjectsCreatorBase : public engine::Component, public IBigObjectsCreator {
public:
    // Small resources this close to a new big object go.
    static constexpr float kClearRadius = 2.f;
    // The room a big object takes around its position.
    static constexpr float kObjectRadius = 1.f;

    bool CreateBigObjects(engine::Rect rect, TileMapData& tile, const BigObjectsTileInfo& tileInfo,
                          engine::Transform& objectsRoot, std::vector<engine::GameObject*>& tinyObjects,
                          const PlaceFreeTest& isFree) override;

    // What the last call made.
    std::vector<engine::GameObject*> CreatedBigObjects() const;
    void SetClearNearestSmallObjects(bool value) { clearNearestSmallObjects = value; }

    void Reflect(engine::Fields& f) override;

protected:
    // The scattering of the tile's objects; its answer is CreateBigObjects'.
    bool CreateTileObjects(engine::Rect rect, TileMapData& tile, const BigObjectsTileInfo& tileInfo,
                           engine::Transform& objectsRoot, std::vector<engine::GameObject*>& tinyObjects,
                           const PlaceFreeTest& isFree);

    bool clearNearestSmallObjects = true;
    std::vector<engine::Ref<engine::GameObject>> createdBigObjects;
};

} // namespace game
