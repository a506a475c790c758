// Hints between the camp and the adventure map: the camp's map button and the map's camp button
// lit, and pointers on the map's points, tagged objects and tiles while the map is open.
#include <algorithm>
#include <limits>

#include "core/IGameController.h"
#include "core/IGameStage.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "map/AdventureMapController.h"
#include "map/HintableObject.h"
#include "map/MapPointOfInterest.h"
#include "map/MapPointOfInterestKinds.h"
#include "map/MapTile.h"
#include "story/hints/HintSystem.h"
#include "ui/camp/LocationStage.h"
#include "ui/meta/AdventureMapUI.h"
#include "ui/meta/MainUiView.h"

namespace game {
namespace {

// The map's controller while a map is open; null in the camp (its object stays in the scene,
// inactive, between trips).
AdventureMapController* OpenMapForHints(IGameController* controller) {
    engine::GameObject* object = controller ? controller->AdventureMapController() : nullptr;
    return object && object->activeInHierarchy() ? object->GetComponent<AdventureMapController>() : nullptr;
}

} // namespace

void HintSystem::ShowMapButtonHint(bool show, bool dim) {
    IGameStage* stage = _gameController ? _gameController->CurStage() : nullptr;
    if (!dynamic_cast<LocationStage*>(stage)) return;
    auto* mainUi = scene().FindFirst<MainUiView>();
    if (!mainUi) return;
    engine::GameObject* button = mainUi->SetHighlightMapButtonActive(show);
    if (dim && button) ActivateHintDimButton(button, show);
    // Pressing the map button ends the hint as a closing pointer does (the quest panel stops its
    // call for attention); hooked once, whether the hint goes on or off.
    _mapButtonToken.Dispose();
    _mapButtonToken = mainUi->OnMapButtonClicked.Subscribe([this] { _onHintPointerClosed.Invoke(); });
}

void HintSystem::ShowCampButtonHint(bool show, bool dim) {
    engine::GameObject* mapObject = _gameController ? _gameController->AdventureMapController() : nullptr;
    auto* mapUi = mapObject ? mapObject->GetComponentInChildren<AdventureMapUI>(true) : nullptr;
    if (!mapUi) return;
    engine::GameObject* button = mapUi->SetHighlightCampButtonActive(show);
    if (dim && button) ActivateHintDimButton(button, show);
    _campButtonToken.Dispose();
    _campButtonToken = mapUi->OnCampButtonPressed().Subscribe([this] { _onHintPointerClosed.Invoke(); });
}

bool HintSystem::ShowMapPoiHint(const std::string& poiId) {
    AdventureMapController* map = OpenMapForHints(_gameController);
    MapPointOfInterest* point = map ? map->GetPointOfInterest(poiId) : nullptr;
    if (!point) return false;
    return AddHintPointer(*point) != nullptr;
}

bool HintSystem::ShowMapPoiNearestEnemy() {
    AdventureMapController* map = OpenMapForHints(_gameController);
    engine::Transform* van = map ? map->PlayerTransform() : nullptr;
    MapPointOfInterestEnemy* enemy = van ? map->GetNearestPOIEnemy(van->position()) : nullptr;
    if (!enemy) return false;
    return AddHintPointer(*enemy) != nullptr;
}

engine::Transform* HintSystem::ShowTaggedMapTile(const std::string& tag) {
    AdventureMapController* map = OpenMapForHints(_gameController);
    if (!map) return nullptr;
    for (HintableObject* object : map->gameObject().GetComponentsInChildren<HintableObject>()) {
        if (object->ObjectTag() != tag) continue;
        AddHintPointer(*object);
        return &object->transform();
    }
    return nullptr;
}

bool HintSystem::ShowNearestMapTile(LocationResourceType tileType, float maxDist) {
    AdventureMapController* map = OpenMapForHints(_gameController);
    engine::Transform* van = map ? map->PlayerTransform() : nullptr;
    if (!van) return false;
    for (MapTile* tile : map->GetMapTilesOfType(tileType)) {
        if (engine::Vector3::Distance(tile->transform().position(), van->position()) > maxDist) continue;
        AddHintPointer(*tile);
        return true;
    }
    return false;
}

engine::Transform* HintSystem::ShowMapTileNearestWithPoint(engine::Vector3 point) {
    AdventureMapController* map = OpenMapForHints(_gameController);
    if (!map) return nullptr;
    MapTile* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (MapTile* tile : map->gameObject().GetComponentsInChildren<MapTile>()) {
        const float d = engine::Vector3::Distance(tile->transform().position(), point);
        if (d < best) {
            best = d;
            nearest = tile;
        }
    }
    if (!nearest) return nullptr;
    AddHintPointer(*nearest);
    return &nearest->transform();
}

} // namespace game
