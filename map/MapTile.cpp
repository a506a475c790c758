#include "map/MapTile.h"

#include <cmath>

#include "core/worldui/HintPointer.h"
#include "engine/nav/DynamicObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "map/MapPointOfInterest.h"

namespace game {

namespace {
// Tiles are numbered in the order they are made, across maps.
int idCounter = 0;
// The scene's active points, found once for all tiles of a map.
std::vector<engine::Ref<MapPointOfInterest>> allPoints;
// A point stands on a tile when it is this close to the tile's position.
constexpr float kPointOnTileDistance = 0.02f;
} // namespace

engine::Vector2Int MapTile::MyIntPos() const {
    const engine::Vector3 p = transform().position();
    return {static_cast<int>(std::trunc(p.x * 10.f)), static_cast<int>(std::trunc(p.z * 10.f))};
}

bool MapTile::HasNonVisitedPoi() const {
    const MapPointOfInterest* point = _pointOfInterest.Get();
    return point && !point->IsVisited();
}

void MapTile::ClearPointsCache() { allPoints.clear(); }

void MapTile::OnCreate() {
    _id = std::to_string(idCounter++);
    _collider = GetComponent<engine::Collider>();
    // The map's templates hold the tiles the van starts with as open (their colliders triggers).
    _passable = _collider && _collider->isTrigger();
    SetupPOI();
}

void MapTile::OnDestroyed() { ClearPointsCache(); }

void MapTile::SetupPOI() {
    // A point destroyed since the cache was made (a visited chest) drops out of it.
    std::erase_if(allPoints, [](const engine::Ref<MapPointOfInterest>& p) { return !p; });
    if (allPoints.empty()) {
        for (MapPointOfInterest* point : scene().FindAll<MapPointOfInterest>()) allPoints.emplace_back(point);
        if (allPoints.empty()) return;
    }
    const engine::Vector3 here = transform().position();
    _pointOfInterest = nullptr;
    for (const engine::Ref<MapPointOfInterest>& point : allPoints) {
        if (point && engine::Vector3::Distance(point->transform().position(), here) < kPointOnTileDistance) {
            _pointOfInterest = point;
            return;
        }
    }
}

void MapTile::Setup() {
    SetupPOI();
    MapPointOfInterest* point = _pointOfInterest.Get();
    if (point && !_subscribed) {
        point->OnVisited.Add(this, &MapTile::OnPoiVisited);
        _subscribed = true;
    }
}

void MapTile::OnPoiVisited(MapPointOfInterest* /*poi*/) { SetPassable(); }

void MapTile::SetPassable() {
    if (!_passable) {
        _passable = true;
        if (_collider) _collider->SetIsTrigger(true);
        if (auto* obstacle = GetComponent<engine::DynamicObstacle>()) scene().Destroy(*obstacle);
    }
    if (HasNonVisitedPoi()) return;
    for (const engine::Ref<MapTile>& next : _nextTiles) {
        // Chains have no cycles in the shipped maps; an opened tile is not walked twice all the same.
        if (next && !next->_passable) next->SetPassable();
    }
}

void MapTile::Select() {
    if (MapPointOfInterest* point = _pointOfInterest.Get()) point->Select();
}

void MapTile::Deselect() {
    if (MapPointOfInterest* point = _pointOfInterest.Get()) point->Deselect();
}

void MapTile::SetHintPointer(HintPointer* pointer) {
    if (!_hintPointer) _hintPointer = pointer;
}

void MapTile::RemoveHintPointer() {
    if (!_hintPointer) return;
    HintPointer* pointer = _hintPointer;
    _hintPointer = nullptr;
    pointer->Close();
}

void MapTile::Reflect(engine::Fields& f) {
    f("_locationResourceType", _locationResourceType);
    f("_tier", _tier);
    f("_roadType", _roadType);
    f("_roadConfig", _roadConfig);
    f("_customLocationIndex", _customLocationIndex);
    f("_nextTiles", _nextTiles);
    f("_interactionSprite", _interactionSprite);
}

} // namespace game
