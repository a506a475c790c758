#pragma once
#include <vector>

#include "data/records/IMapTile.h"
#include "engine/assets/AssetRef.h"
#include "location/generator/BigObjectsCreatorBase.h"

namespace game {

// A tile with something of its own in the middle (a well, ruins, a charcoal pile): those objects
// at the rectangle's centre, then the tile's scattered big objects around them.
class BigObjectsCreatorCustomObjects : public BigObjectsCreatorBase {
public:
    // Small resources this close to a custom object go.
    static constexpr float kCustomObjectRadius = 2.5f;

    bool CreateBigObjects(engine::Rect rect, TileMapData& tile, const BigObjectsTileInfo& tileInfo,
                          engine::Transform& objectsRoot, std::vector<engine::GameObject*>& tinyObjects,
                          const PlaceFreeTest& isFree) override;

    std::vector<engine::GameObject*> CreatedCustomObjects() const;
    void SetCustomObjectPrefabs(std::vector<engine::TemplateRef> prefabs) { customObjectPrefabs = std::move(prefabs); }

    void Reflect(engine::Fields& f) override;

protected:
    std::vector<engine::TemplateRef> customObjectPrefabs;
    LocationResourceType commonResType = LocationResourceType::Neutral;
    bool setBuiltAllCreatedBuildings = false;
    std::vector<engine::Ref<engine::GameObject>> createdCustomObjects;
};

// A tile of animals: the custom objects and big objects as above; the animals among the new
// objects then roam the tile's rectangle.
class BigObjectsCreatorAnimals : public BigObjectsCreatorCustomObjects {
public:
    bool CreateBigObjects(engine::Rect rect, TileMapData& tile, const BigObjectsTileInfo& tileInfo,
                          engine::Transform& objectsRoot, std::vector<engine::GameObject*>& tinyObjects,
                          const PlaceFreeTest& isFree) override;
};

} // namespace game
