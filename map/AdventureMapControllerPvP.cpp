// The map's side of player-versus-player play: the scan button and a point for every opponent
// waiting on this map.
#include <string>

#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "data/saves/PvPData.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "map/AdventureMap.h"
#include "map/AdventureMapController.h"
#include "map/AdventureMapPlayer.h"
#include "map/MapPointOfInterestPvPOpponent.h"

namespace game {

namespace {
constexpr std::string_view kPvPOpponentPointTemplate = "AdventureMap/PvPOpponentPoint";
constexpr float kPvPPointGrowSeconds = 0.5f;
} // namespace

void AdventureMapController::OnPvPButtonPressed() {
    if (isBusy || !_services.playerLogic) return;
    isBusy = true;
    if (AdventureMapPlayer* van = _mapPlayer.Get()) van->ShowFindOpponentEffect();
    RunAsync(ScanForOpponent(engine::Ref<AdventureMapController>(this)));
}

engine::Task<void> AdventureMapController::ScanForOpponent(engine::Ref<AdventureMapController> self) {
    IPlayerLogic* logic = self->_services.playerLogic;
    engine::Task<bool> scan = logic->FindNewPlayerOpponent();
    // The result is not needed: a new opponent comes to the map with message 20001.
    const bool found = co_await std::move(scan);
    (void)found;
    if (self) self->isBusy = false;
}

void AdventureMapController::SetupPvPPoints() {
    AdventureMap* map = _currentMap.Get();
    if (!map || !_services.playerData) return;
    std::vector<MapPointOfInterestPvPOpponent*> existing;
    for (MapPointOfInterestPvPOpponent* point : map->gameObject().GetComponentsInChildren<MapPointOfInterestPvPOpponent>(true)) {
        if (!point->gameObject().IsDestroyPending() && !point->IsLeaving()) existing.push_back(point);
    }
    for (const PvPDataOpponentPtr& opponent : _services.playerData->PvPData().GetActiveOpponents()) {
        if (!opponent || opponent->MapIndex() != _mapIndex) continue;
        bool shown = false;
        for (MapPointOfInterestPvPOpponent* point : existing) shown = shown || point->Id() == opponent->POIId();
        if (!shown) {
            if (MapPointOfInterestPvPOpponent* point = CreatePOIPvPOpponent(*opponent)) existing.push_back(point);
        }
    }
}

MapPointOfInterestPvPOpponent* AdventureMapController::CreatePOIPvPOpponent(const PvPDataOpponent& info) {
    AdventureMap* map = _currentMap.Get();
    if (!map) {
        engine::Log::Error("Cannot find adventure map.");
        return nullptr;
    }
    auto asset = engine::Assets::LoadTemplate(kPvPOpponentPointTemplate);
    if (!asset) return nullptr;
    engine::Transform* root = map->PoiRoot() ? map->PoiRoot() : &map->transform();
    // The template is inactive, so the point knows its opponent before it first checks for it.
    engine::GameObject* copy = engine::Instantiate(asset, engine::Placement{&root->gameObject(), info.PosInMap()});
    if (!copy) return nullptr;
    auto* point = copy->GetComponent<MapPointOfInterestPvPOpponent>();
    if (!point) {
        engine::Log::Error("Cannot find POI PVP Opponent component on to object.");
        scene().Destroy(*copy);
        return nullptr;
    }
    copy->SetName("PvPOpponent");
    copy->transform().SetLocalScale({0.f, 0.f, 0.f});
    point->SetServices(_services);
    point->SetupFrom(info);
    copy->SetActive(true);
    // Unlike the map's own points, it comes after they were set up: it is set up here, so the van
    // can drive into it like into any other.
    point->Setup(this);
    engine::Tween::Scale(copy->transform(), 1.f, kPvPPointGrowSeconds);
    return point;
}

} // namespace game
