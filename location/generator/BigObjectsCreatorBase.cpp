/*
 * Scatters a tile's big objects over its rectangle. The tier gives the count range, a generator
 * seeded from the tile draws count, positions and kinds, and the tile's progress values decide
 * which of them still stand. A first use creates those values, later ones read them, and the
 * return value tells the two apart: true only for a first use. What gets made is parented to the
 * given root, tagged with tile and index, and remembered until the next call.
 */
#include "location/generator/BigObjectsCreatorBase.h"

#include "core/SceneObjectHelper.h"
#include "data/items/LocationGeneration2Profile.h"
#include "data/records/TileMapData.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "location/ResourcesAroundDestroyer.h"
#include "location/generator/MapTileDescriptor.h"

namespace game {

bool BigObjectsCreatorBase::CreateBigObjects(engine::Rect rect, TileMapData& tile, const BigObjectsTileInfo& tileInfo,
                                             engine::Transform& objectsRoot, std::vector<engine::GameObject*>& tinyObjects,
                                             const PlaceFreeTest& isFree) {
    return CreateTileObjects(rect, tile, tileInfo, objectsRoot, tinyObjects, isFree);
}

bool BigObjectsCreatorBase::CreateTileObjects(engine::Rect rect, TileMapData& tile, const BigObjectsTileInfo& tileInfo,
                                              engine::Transform& objectsRoot, std::vector<engine::GameObject*>& tinyObjects,
                                              const PlaceFreeTest& isFree) {
    createdBigObjects.clear();
    const BigObjectTiersData* tier = tileInfo.ForTier(tile.Tier());
    if (!tier) return false;

    // Every draw of the layout comes from the tile's own seed, the count included: a tile the
    // player has not camped on yet looks the same on every visit, as the map shows it.
    engine::Random random(static_cast<uint64_t>(static_cast<uint32_t>(tile.SeedValue())));
    // Drawn even for a used tile, whose count comes from its progress, so that the draws after it
    // stay in step. The +1 makes the upper end inclusive: a range of 3 to 5 gives 3, 4 or 5.
    const int drawn = random.Range(tier->CountObjectsRange.x, tier->CountObjectsRange.y + 1);
    const bool wasUsed = tile.AlreadyUsed();
    const std::vector<int> progress = wasUsed ? tile.ProgressValues() : tile.SetupProgressValues(drawn);
    const int count = static_cast<int>(progress.size());

    const std::vector<engine::Vector3> positions = SceneObjectHelper::GeneratePoissonStylePositions2(rect, count, random);
    // Should fewer positions than asked for come back, the loop ends at the shorter of the two.
    for (int i = 0; i < count && i < static_cast<int>(positions.size()); ++i) {
        // The kind is drawn for every index, taken or not, so the rest keep theirs.
        const TinyObjectData* entry = tileInfo.GetDataForProbability(random.value());
        const engine::TemplateRef* prefab = nullptr;
        if (entry && !entry->Prefabs.empty()) {
            prefab = &entry->Prefabs[static_cast<size_t>(random.Range(0, static_cast<int>(entry->Prefabs.size())))];
        }
        if (!prefab || progress[static_cast<size_t>(i)] <= 0) continue;
        const engine::Vector3 at = positions[static_cast<size_t>(i)];
        if (isFree && !isFree(at, kObjectRadius)) continue;
        // The heading comes from the shared generator: it leaves the tile's sequence untouched and
        // may differ between visits.
        const float yaw = engine::Random::Shared().Range(0.f, 360.f);
        engine::GameObject* made = engine::Instantiate(
            prefab->Load(), engine::Placement{&objectsRoot.gameObject(), at, engine::Quaternion::Euler({0.f, yaw, 0.f})});
        if (!made) continue;
        createdBigObjects.emplace_back(made);
        // The index is also the slot in the progress values, so it must be i and not the number of
        // objects made so far.
        made->AddComponent<MapTileDescriptor>()->Setup(tile.Pos(), i);
        if (clearNearestSmallObjects) made->AddComponent<ResourcesAroundDestroyer>()->Setup(tinyObjects, kClearRadius);
    }
    return !wasUsed;
}

std::vector<engine::GameObject*> BigObjectsCreatorBase::CreatedBigObjects() const {
    std::vector<engine::GameObject*> objects;
    for (const auto& object : createdBigObjects) {
        if (object) objects.push_back(object.Get());
    }
    return objects;
}

void BigObjectsCreatorBase::Reflect(engine::Fields& f) { f("clearNearestSmallObjects", clearNearestSmallObjects); }

} // namespace game
