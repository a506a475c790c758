/*
 * Handles tiles that have objects of their own. The custom prefabs go to the centre first, and
 * CreateTileObjects then lays out the tile's other big objects with the same free-place test. The
 * references kept in createdCustomObjects cover one call only and feed CreatedCustomObjects. The
 * animal version runs the whole sequence, then gives the walking animals their bounds.
 */
#include "location/generator/BigObjectsCreatorCustomObjects.h"

#include "engine/assets/Instantiate.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "location/BuildingView.h"
#include "location/PlaceableObject.h"
#include "location/ResourcesAroundDestroyer.h"
#include "location/animals/AnimalController.h"
#include "location/animals/AnimalStateWalk2.h"

namespace game {

// The result comes from CreateTileObjects alone; placing custom objects does not count as a change
// to the tile.
bool BigObjectsCreatorCustomObjects::CreateBigObjects(engine::Rect rect, TileMapData& tile,
                                                      const BigObjectsTileInfo& tileInfo, engine::Transform& objectsRoot,
                                                      std::vector<engine::GameObject*>& tinyObjects,
                                                      const PlaceFreeTest& isFree) {
    createdCustomObjects.clear();
    const engine::Vector3 centre{rect.x + rect.width / 2.f, 0.f, rect.y + rect.height / 2.f};
    for (const engine::TemplateRef& prefab : customObjectPrefabs) {
        // An empty test lets every prefab through; otherwise a blocked centre skips this prefab
        // but not the tile's other big objects.
        if (isFree && !isFree(centre, kCustomObjectRadius)) continue;
        engine::GameObject* made = engine::Instantiate(prefab.Load(), engine::Placement{&objectsRoot.gameObject(), centre});
        if (!made) continue;
        if (clearNearestSmallObjects) made->AddComponent<ResourcesAroundDestroyer>()->SetupWithAutoRadius(tinyObjects);
        createdCustomObjects.emplace_back(made);
    }
    // Runs after all prefabs are made. Only objects with a BuildingView are fixed in place; a well
    // or ruin without one keeps its PlaceableObject and Rigidbody.
    if (setBuiltAllCreatedBuildings) {
        for (const auto& object : createdCustomObjects) {
            BuildingView* building = object ? object->GetComponent<BuildingView>() : nullptr;
            if (!building) continue;
            // Part of the place, not of the camp: it stays where the location put it.
            building->SetIsEnabledToMove(false);
            if (auto* placeable = object->GetComponent<PlaceableObject>()) object->scene().Destroy(*placeable);
            if (auto* body = object->GetComponent<engine::Rigidbody>()) object->scene().Destroy(*body);
        }
    }
    return CreateTileObjects(rect, tile, tileInfo, objectsRoot, tinyObjects, isFree);
}

std::vector<engine::GameObject*> BigObjectsCreatorCustomObjects::CreatedCustomObjects() const {
    std::vector<engine::GameObject*> objects;
    for (const auto& object : createdCustomObjects) {
        // A reference can be empty by the time of the call, so the list may be shorter than the
        // number of objects created.
        if (object) objects.push_back(object.Get());
    }
    return objects;
}

void BigObjectsCreatorCustomObjects::Reflect(engine::Fields& f) {
    BigObjectsCreatorBase::Reflect(f);
    f("customObjectPrefabs", customObjectPrefabs);
    f("commonResType", commonResType);
    f("setBuiltAllCreatedBuildings", setBuiltAllCreatedBuildings);
}

// Returns true whatever the parent call returned, so GenerateNow publishes its save message
// whenever an animal tile is laid out.
bool BigObjectsCreatorAnimals::CreateBigObjects(engine::Rect rect, TileMapData& tile, const BigObjectsTileInfo& tileInfo,
                                                engine::Transform& objectsRoot, std::vector<engine::GameObject*>& tinyObjects,
                                                const PlaceFreeTest& isFree) {
    BigObjectsCreatorCustomObjects::CreateBigObjects(rect, tile, tileInfo, objectsRoot, tinyObjects, isFree);
    // Only this tile's animals roam its rectangle: those of the tiles before keep their own.
    for (const auto& object : createdBigObjects) {
        if (!object) continue;
        // The bounds are the tile's full rectangle in world x and z, not the camp's whole area.
        if (auto* walk = object->GetComponentInChildren<AnimalStateWalk2>(true)) walk->SetMoveRect(rect);
    }
    return true;
}

} // namespace game
