/*
 * Keeps the list of one map's points in step with the scene and the saved state, and answers
 * lookups over it. Setup hands the tiles their points at once and schedules three passes. A pass
 * rebuilds the list, wires and restores its points, and then broadcasts the map update message.
 * The lookups read the same list, so on a fresh map they find nothing until the first pass has
 * run.
 */
#include "map/AdventureMap.h"

#include <algorithm>
#include <limits>

#include "core/MessageBase.h"
#include "data/records/AdventureMapData.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Grid.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "map/IMapPoiHost.h"
#include "map/MapPointOfInterestKinds.h"
#include "map/MapTile.h"

namespace game {

void AdventureMap::Setup(IMapPoiHost* mapController) {
    _mapIndex = mapController ? mapController->MapIndex() : 0;
    // The cache is reached through the class and not through one map, so it is emptied before this
    // map's tiles run their set-up.
    MapTile::ClearPointsCache();
    // The tiles of the map take their points now that every point is in the scene, so a visit
    // opens its tile and the chain after it.
    for (MapTile* tile : gameObject().GetComponentsInChildren<MapTile>()) tile->Setup();
    // The passes run frames later, when this component may be gone; the tested reference turns a
    // late pass into nothing. The controller is held as a plain pointer and has to outlive the
    // last pass.
    engine::Ref<AdventureMap> self(this);
    auto pass = [self, mapController] {
        if (self) self->SetupPass(mapController);
    };
    CallAfterFrames("SetupPoi", 1, pass);
    CallAfterFrames("SetupPoi", 2, pass);
    CallAfterFrames("SetupPoi", 12, pass);
}

void AdventureMap::SetupPass(IMapPoiHost* mapController) {
    // Starting from an empty list lets newly appeared points join. Visited points dropped earlier
    // are collected again if they still stand under the root, and SetupPoi drops them again.
    _pointsOfInterest.clear();
    if (engine::Transform* root = _poiRoot.Get()) {
        for (MapPointOfInterest* point : root->gameObject().GetComponentsInChildren<MapPointOfInterest>()) {
            _pointsOfInterest.emplace_back(point);
        }
    }
    SetupPoi(mapController);
    // Sent after SetupPoi, so listeners that read the list find it finished.
    engine::MessageBroker::Default().Publish(MessageBase::Create(this, ConstantMessages::MSG_UI_UPDATE_ADVENTURE_MAP_UI));
}

void AdventureMap::SetupPoi(IMapPoiHost* mapController) {
    AdventureMapData* data = mapController ? mapController->MapData() : nullptr;
    int chests = 0;
    // From the last to the first, so that dropping a restored point keeps the walk in step.
    for (size_t i = _pointsOfInterest.size(); i-- > 0;) {
        MapPointOfInterest* point = _pointsOfInterest[i].Get();
        if (!point) {
            _pointsOfInterest.erase(_pointsOfInterest.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        point->Setup(mapController);
        // Removing before adding keeps one subscription per point although the passes repeat;
        // otherwise one visit would be reported several times.
        point->OnVisited.Remove(this, &AdventureMap::OnPlayerVisitedPoi);
        point->OnVisited.Add(this, &AdventureMap::OnPlayerVisitedPoi);
        point->OnInteracted.Remove(this, &AdventureMap::OnPlayerInteractedWithPoi);
        point->OnInteracted.Add(this, &AdventureMap::OnPlayerInteractedWithPoi);
        // Counted before a visited point can be dropped, so an opened chest still in the scene is
        // part of the total.
        if (point->PoiType() == MapPointOfInterestType::Chest) ++chests;
        const bool visited = data && std::find(data->VisitedPoi().begin(), data->VisitedPoi().end(), point->Id()) != data->VisitedPoi().end();
        if (visited) {
            // A restored visit is not news: the map's own event stays quiet.
            point->OnVisited.Remove(this, &AdventureMap::OnPlayerVisitedPoi);
            if (!point->IsVisited()) point->DoVisited();
            point->OnVisited.Add(this, &AdventureMap::OnPlayerVisitedPoi);
            // With points A, B and C, erasing B at index 1 moves C there; C was already handled,
            // and the walk goes on to A at 0.
            if (!point->IsReusable()) _pointsOfInterest.erase(_pointsOfInterest.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // A total set by the template wins over the count.
    if (_chestsTotalCount == 0) _chestsTotalCount = chests;
}

MapPointOfInterest* AdventureMap::GetPointOfInterest(const std::string& pointOfInterestId) const {
    for (const engine::Ref<MapPointOfInterest>& point : _pointsOfInterest) {
        if (point && point->Id() == pointOfInterestId) return point.Get();
    }
    return nullptr;
}

MapPointOfInterestEnemy* AdventureMap::GetNearestPOIEnemy(engine::Vector3 from) const {
    MapPointOfInterestEnemy* nearest = nullptr;
    // Starting at infinity lets the first enemy win; on equal distances the earlier one stays, and
    // without enemies the result is null.
    float best = std::numeric_limits<float>::infinity();
    for (const engine::Ref<MapPointOfInterest>& point : _pointsOfInterest) {
        auto* enemy = dynamic_cast<MapPointOfInterestEnemy*>(point.Get());
        if (!enemy) continue;
        const float d = engine::Vector3::Distance(enemy->transform().position(), from);
        if (d < best) {
            best = d;
            nearest = enemy;
        }
    }
    return nearest;
}

engine::Vector3 AdventureMap::GetTileWorldPosition(engine::Vector3 point) const {
    engine::Grid* grid = _gridLayout.Get();
    if (!grid) return point;
    return grid->GetCellCenterWorld(grid->WorldToCell(point));
}

void AdventureMap::Reflect(engine::Fields& f) {
    f("_poiRoot", _poiRoot);
    f("_groundRoot", _groundRoot);
    f("_playerStartPoint", _playerStartPoint);
    f("_gridLayout", _gridLayout);
    f("_chestsTotalCount", _chestsTotalCount);
}

} // namespace game
