/*
 * Places the van from the saved map data and answers what lies around it. Each query runs a
 * physics overlap at the van's current position and stores nothing, so its answer holds for the
 * moment of the call. Setup comes first: it injects the services the camp queries read and sets
 * the vision radius, which is 0 until then. The camp records are looked up from the camp tiles,
 * whose area depends on the van's level in the profile.
 */
#include "map/AdventureMapPlayer.h"

#include <algorithm>
#include <cmath>

#include "data/items/IGameData.h"
#include "data/records/AdventureMapData.h"
#include "data/records/GDM_Van.h"
#include "data/records/VanData.h"
#include "data/saves/IPlayerData.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Fields.h"
#include "engine/render/RenderComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "map/AdvMapMovement.h"
#include "map/MapPath.h"
#include "map/MapPointOfInterest.h"
#include "map/MapTile.h"

namespace game {

namespace {
// Searches upward from each collider, so one on a child object still finds its owner. An owner hit
// through several colliders comes out once, at the place of its first hit.
template <class T> std::vector<T*> ComponentsOf(const std::vector<engine::Collider*>& colliders) {
    std::vector<T*> out;
    for (engine::Collider* c : colliders) {
        if (T* t = c->gameObject().GetComponentInParent<T>(); t && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    }
    return out;
}
using QTI = engine::QueryTriggerInteraction;
} // namespace

void AdventureMapPlayer::Setup(AdventureMapData& data, float visionRadius) {
    _services.Inject(scene());
    transform().SetPositionAndRotation(data.PlayerPos(), engine::Quaternion::Euler(data.PlayerRot().x, data.PlayerRot().y, data.PlayerRot().z));
    gameObject().SetActive(true);
    SetRepaired(true);
    // A path laid before this setup belongs to the van's former place, so it is dropped once the
    // van stands at the saved one.
    if (MapPath* path = _mapPath.Get()) path->ClearPath();
    _visionRadius = visionRadius;
}

void AdventureMapPlayer::SetRepaired(bool repaired) {
    if (engine::GameObject* broken = _brokenState.Get()) broken->SetActive(!repaired);
    if (engine::GameObject* fixed = _repairedState.Get()) fixed->SetActive(repaired);
}

void AdventureMapPlayer::Select() {
    if (engine::GameObject* marker = _selectionObj.Get()) marker->SetActive(true);
    _isSelected = true;
}

void AdventureMapPlayer::Deselect() {
    if (engine::GameObject* marker = _selectionObj.Get()) marker->SetActive(false);
    _isSelected = false;
}

std::vector<MapTile*> AdventureMapPlayer::GetTilesBeneath() const {
    std::vector<MapTile*> out;
    // Triggers count as hits. The renderer and the tile must sit on the collider's own object:
    // parents are not searched here, unlike in the vision queries.
    for (engine::Collider* c : engine::Physics::OverlapSphere(transform().position(), 2.f, _tileLayerMask.value, QTI::Collide)) {
        auto* renderer = c->gameObject().GetComponent<engine::RenderComponent>();
        if (!renderer || !renderer->isVisible()) continue;
        if (auto* tile = c->gameObject().GetComponent<MapTile>()) out.push_back(tile);
    }
    // the nearest first: the tile the van stands on decides the camp
    const engine::Vector3 here = transform().position();
    std::stable_sort(out.begin(), out.end(), [&](MapTile* a, MapTile* b) {
        return engine::Vector3::Distance(a->transform().position(), here) < engine::Vector3::Distance(b->transform().position(), here);
    });
    return out;
}

std::vector<MapTile*> AdventureMapPlayer::GetTilesInVision() const {
    return ComponentsOf<MapTile>(engine::Physics::OverlapSphere(transform().position(), _visionRadius, _tileLayerMask.value, QTI::Collide));
}

std::vector<MapPointOfInterest*> AdventureMapPlayer::GetPoiInVision() const {
    return ComponentsOf<MapPointOfInterest>(
        engine::Physics::OverlapSphere(transform().position(), _visionRadius, _poiLayerMask.value, QTI::Collide));
}

std::vector<MapTile*> AdventureMapPlayer::GetTilesInConsideRadius() const {
    // One cell each way stays in force when a service or the van module is missing, or when the
    // level lies outside the parameter table.
    engine::Vector2Int radius{1, 1};
    if (_services.gameData && _services.playerData) {
        if (const auto* van = _services.gameData->GetModule<GDM_Van>()) {
            const int level = _services.playerData->VanData().Level();
            if (level >= 0 && static_cast<size_t>(level) < van->LevelParameters().size()) {
                radius = van->LevelParameters()[static_cast<size_t>(level)].ConsideAdvMapCellsRadiusForCamp;
            }
        }
    }
    // The extra half cell covers the van's own cell: radius 1 with cells of 2 gives (1 + 0.5) * 2
    // = 3, a box 6 wide.
    const engine::Vector3 half{(static_cast<float>(radius.x) + 0.5f) * _tileSize, 1.f, (static_cast<float>(radius.y) + 0.5f) * _tileSize};
    std::vector<MapTile*> out;
    for (engine::Collider* c : engine::Physics::OverlapBox(transform().position(), half, engine::Quaternion::identity(),
                                                            _tileLayerMask.value, QTI::Collide)) {
        if (c->gameObject().layer() == engine::LayerMask::NameToLayer("AdventureMapObstacle")) continue;
        auto* tile = c->gameObject().GetComponent<MapTile>();
        if (!tile) continue;
        // A chest lying in the area is not ground a camp could use.
        if (auto* point = tile->PointOfInterest(); point && point->PoiType() == MapPointOfInterestType::Chest && !point->IsVisited()) {
            continue;
        }
        // only tiles whose centre lies in the area
        const engine::Vector3 d = tile->transform().position() - transform().position();
        // The box also touches tiles lying mostly outside it. A half of 3 less half a cell leaves
        // 2, plus 0.01 for rounding. With the van on a tile's centre, neighbours at 2 stay and
        // those at 4 go: 3 by 3 tiles. With the van 0.5 off centre along x, the columns lie at
        // -2.5, -0.5 and 1.5, and the first drops out.
        if (std::abs(d.x) <= half.x - _tileSize * 0.5f + 0.01f && std::abs(d.z) <= half.z - _tileSize * 0.5f + 0.01f) out.push_back(tile);
    }
    return out;
}

std::vector<std::shared_ptr<TileMapData>> AdventureMapPlayer::GetTilesDataInConsideRadius() const {
    std::vector<std::shared_ptr<TileMapData>> out;
    if (!_services.playerData) return out;
    AdventureMapData& data = _services.playerData->AdventureMapsData();
    // One record per tile, in the tiles' order. Though the method is const, this call can add
    // records to the profile's map data.
    for (MapTile* tile : GetTilesInConsideRadius()) out.push_back(data.GetTileMapDataFor(*tile));
    return out;
}

void AdventureMapPlayer::Reflect(engine::Fields& f) {
    f("_selectionObj", _selectionObj);
    f("_movement", _movement);
    f("_brokenState", _brokenState);
    f("_repairedState", _repairedState);
    f("_mapPath", _mapPath);
    f("_tileLayerMask", _tileLayerMask);
    f("_poiLayerMask", _poiLayerMask);
    f("_interactionSprite", _interactionSprite);
    f("_tileSize", _tileSize);
}

} // namespace game
