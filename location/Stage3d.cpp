/*
 * Switches the camp between its locations and brings it up to date after it was closed.
 * SetLocation checks the index and starts a routine that compares the index and the player's map
 * position with those last shown; depending on the result it swaps the active location,
 * regenerates it, rehangs the resources root and clears the ground by the buildings. The orders
 * are caught up last, using the close time that OnDeactivate stored. BuildBuilding and
 * MoveBuilding stand apart from this flow and hand a building to the placement grid.
 */
#include "location/Stage3d.h"

#include <algorithm>
#include <cmath>

#include "core/DateTimeHelper.h"
#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "core/camera/CameraController2.h"
#include "data/records/AdventureMapData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/nav/PathfindingSystem.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "location/BuildingSystem.h"
#include "location/BuildingView.h"
#include "location/CustomObjectBase.h"
#include "location/generator/ILocationGenerator2.h"

namespace game {

void Stage3d::Inject() {
    // Services given through SetServices win, null ones included; otherwise the call from OnStart
    // would replace them with the container's.
    if (_servicesGiven) return;
    GameContextRoot* root = scene().FindFirst<GameContextRoot>(true);
    if (!root) return;
    const engine::Container& services = root->container();
    if (services.IsBound<IPlayerData>()) _playerData = services.Resolve<IPlayerData>();
    if (services.IsBound<IPlayerLogic>()) _playerLogic = services.Resolve<IPlayerLogic>();
    if (services.IsBound<IGameFactory>()) _gameFactory = services.Resolve<IGameFactory>();
    if (services.IsBound<IGameController>()) _gameController = services.Resolve<IGameController>();
}

void Stage3d::SetServices(IPlayerData* playerData, IPlayerLogic* playerLogic, IGameFactory* gameFactory,
                          IGameController* gameController) {
    _servicesGiven = true;
    _playerData = engine::Ref<IPlayerData>(playerData);
    _playerLogic = engine::Ref<IPlayerLogic>(playerLogic);
    _gameFactory = engine::Ref<IGameFactory>(gameFactory);
    _gameController = engine::Ref<IGameController>(gameController);
}

void Stage3d::OnStart() {
    Inject();
    MoveResourcesRootUnderActiveLocation();
    // The factory puts what it makes for the camp under these from now on.
    if (_gameFactory && !_rootsHanded) {
        _gameFactory->SetRoots(_commonResourcesRoot.Get(), _charactersRoot.Get(), _buildingsRoot.Get());
        _rootsHanded = true;
    }
}

void Stage3d::OnActivate() {
    // The camp's objects settle first (the buildings take their cells), then the ground is walked again.
    CallAfterFrames("ActivateRescan", kActivateRescanFrames, [this] {
        RescanGround();
        // SetLocationRoutine stores the position even when it finds the move too small. Taking it
        // as the baseline here means later moves are measured from it, so small moves do not add
        // up across activations.
        prevPlayerPos = ToIntPos(_curLocationPos);
    });
}

void Stage3d::OnDeactivate() { lastCloseTime = DateTimeHelper::GetNowSeconds(); }

// Turns a map position into whole tenths, cut toward zero, with the height dropped and z kept in
// the result's y: x 1.27 becomes 12 and x -1.27 becomes -12.
engine::Vector2Int Stage3d::ToIntPos(engine::Vector3 p) {
    return {static_cast<int>(p.x * 10.f), static_cast<int>(p.z * 10.f)};
}

// Null for an index out of range as well as for a slot whose object is not set, so callers test
// the result instead of the index.
engine::GameObject* Stage3d::Location(int index) const {
    if (index < 0 || index >= static_cast<int>(_locations.size())) return nullptr;
    return _locations[static_cast<size_t>(index)].Get();
}

engine::Transform* Stage3d::ResourcesRoot() const {
    engine::GameObject* location = Location(_curLocationIndex);
    return location ? &location->transform() : nullptr;
}

void Stage3d::MoveResourcesRootUnderActiveLocation() {
    engine::Transform* location = ResourcesRoot();
    engine::Transform* resources = _commonResourcesRoot.Get();
    // Does nothing when the parent is already right, so it can be called after each switch. With
    // no active location object the root stays where it hangs.
    if (location && resources && resources->parent() != location) resources->SetParent(location, true);
}

void Stage3d::RescanGround() {
    engine::PathfindingSystem& paths = engine::PathfindingSystem::Current();
    if (paths.HasGraph(0)) paths.Scan(0);
}

// The default index passes the check even when the scene has no object for it, as there is nothing
// further to fall back to.
void Stage3d::SetLocation(int locationIndex, std::vector<std::shared_ptr<TileMapData>> tilesInRadius) {
    // The index comes from the saved profile: one the scene has no location for would leave the
    // camp without any, so the home camp stands in for it.
    if (locationIndex != DEFAULT_LOCATION_INDEX && !Location(locationIndex)) {
        engine::Log::Error("The camp has no location " + std::to_string(locationIndex) + "; the home camp is shown");
        locationIndex = DEFAULT_LOCATION_INDEX;
    }
    StartRoutine(SetLocationRoutine(locationIndex, std::move(tilesInRadius)));
}

// The tiles are taken by value because the routine suspends and must own them after the caller's
// list is gone.
engine::Task<void> Stage3d::SetLocationRoutine(int locationIndex, std::vector<std::shared_ptr<TileMapData>> tilesInRadius) {
    // Read before the settling frames, so the time away ends at the call and not after the wait.
    const int nowTime = DateTimeHelper::GetNowSeconds();
    if (_playerData) _curLocationPos = _playerData->AdventureMapsData().PlayerPos();
    const engine::Vector2Int pos = ToIntPos(_curLocationPos);
    const bool same = _curLocationIndex == locationIndex;
    const engine::Vector2Int moved = pos - prevPlayerPos;
    // In tenths of a unit: from (10, 10) to (12, 13) is about 3.6 and counts as the same place,
    // while (13, 13) is about 4.2 and goes on to the full update.
    const float distance = std::sqrt(static_cast<float>(moved.x * moved.x + moved.y * moved.y));

    if (same && distance < MIN_MOVE_DISTANCE_FOR_CHANGIN_LOCATION) {
        // The orders still have to catch up when the place is unchanged. Despite its name, the
        // flag is false until the first call has passed, and only that call leaves the catch-up
        // out.
        if (skipFirstCall) CatchUpOrders(nowTime);
        skipFirstCall = true;
        co_return;
    }
    if (!same) {
        if (engine::GameObject* old = Location(_curLocationIndex)) old->SetActive(false);
        if (engine::GameObject* next = Location(locationIndex)) next->SetActive(true);
        // Must be set before the steps below: ResourcesRoot, SetupGeneratedLocation and
        // MoveResourcesRootUnderActiveLocation all find the location through this index.
        _curLocationIndex = locationIndex;
    }
    prevPlayerPos = ToIntPos(_curLocationPos);
    if (CameraController2* rig = _stageCameraController.Get()) rig->SetupMoveBounds(ResourcesRoot());

    // The home camp keeps what it has; only a switch to it rebuilds the roots.
    if (!(locationIndex == DEFAULT_LOCATION_INDEX && same)) {
        if (locationIndex == GENERATED_LOCATION) SetupGeneratedLocation(tilesInRadius);
        MoveResourcesRootUnderActiveLocation();
        // Runs beside this routine. It clears after one frame and rescans kSettleFrames later, so
        // the wait below covers the clearing but not the rescan.
        StartRoutine(ClearResources());
        co_await engine::DelayFrames(kSettleFrames);
    }
    if (skipFirstCall) CatchUpOrders(nowTime);
    skipFirstCall = true;
}

void Stage3d::SetupGeneratedLocation(const std::vector<std::shared_ptr<TileMapData>>& tilesInRadius) {
    // The generator is a component of the location object or of one of its children; a location
    // without one is shown as the scene has it.
    engine::GameObject* location = Location(_curLocationIndex);
    if (!location) return;
    ILocationGenerator2* generator = location->GetComponentInChildren<ILocationGenerator2>(true);
    if (!generator) return;
    // A copy, since the list may be replaced by the profile's tiles and is then moved into the
    // generator.
    std::vector<std::shared_ptr<TileMapData>> tiles = tilesInRadius;
    if (tiles.empty() && _playerData) tiles = _playerData->AdventureMapsData().GetAroundTilesData();
    generator->GenerateNow(std::move(tiles), _curLocationPos);
}

void Stage3d::CatchUpOrders(int nowTime) {
    // A camp that was never closed has no time away (a clock set back has none either).
    const int away = lastCloseTime > 0 ? std::max(0, nowTime - lastCloseTime) : 0;
    // Closed at 1000 and opened at 1090 gives 90; a clock now at 940 gives 0. Listeners hear it
    // before the refresh starts, and also when the span is 0 or there is no player service.
    _onOrdersCatchUp.Invoke(away);
    // The replay belongs to the player service: it runs to its end even if the camp closes
    // again meanwhile (a routine of the stage would stop half way, its orders left paused).
    if (_playerLogic) RunAsync(RefreshOrdersAfterClose(_playerLogic, away));
}

// Static, with its own reference to the player service: nothing in it may touch the stage, which
// can be closed before the refresh ends.
engine::Task<void> Stage3d::RefreshOrdersAfterClose(engine::Ref<IPlayerLogic> playerLogic, int away) {
    if (!playerLogic) co_return;
    // The characters stay where they stand: only the orders replay the span the camp was closed.
    engine::Task<engine::Result<bool>> refresh = playerLogic->RefreshOrders(away, 2, true);
    engine::Result<bool> result = co_await refresh;
    if (!result) engine::Log::Error("The camp's orders could not catch up on the time it was closed: " + result.error);
}

engine::Task<void> Stage3d::ClearResources() {
    co_await engine::NextFrame();
    if (engine::Transform* root = _buildingsRoot.Get()) {
        for (BuildingView* building : root->gameObject().GetComponentsInChildren<BuildingView>(false)) {
            building->ClearNearSmallResources(-2.f, -2.f);
        }
        for (CustomObjectBase* object : root->gameObject().GetComponentsInChildren<CustomObjectBase>(false)) {
            object->ClearNearSmallResources(0.f, 0.f);
        }
    }
    co_await engine::DelayFrames(kSettleFrames);
    // Comes last so that the walkable ground is scanned after the clearing, not with the small
    // resources still counted in.
    RescanGround();
}

BuildingSystem* Stage3d::Grid() const {
    // A scene that names no grid uses the camp's one.
    return _buildingSystem ? _buildingSystem.Get() : BuildingSystem::current();
}

BuildingView* Stage3d::BuildBuilding(const BuildingProfile* buildingProfile, std::function<void(BuildingView*)> onPlaced,
                                     std::function<void()> onCancelled) {
    if (!_gameFactory) return nullptr;
    IBuildingView* made = _gameFactory->CreateBuilding(buildingProfile, _buildingsRoot.Get(), false, 0, "", true);
    // The grid works on the concrete class, so a building of another kind is reported to the
    // caller as null.
    auto* building = dynamic_cast<BuildingView*>(made);
    if (!building) return nullptr;
    BuildingSystem* grid = Grid();
    // Without a grid the building is returned unplaced, and neither callback will be called.
    if (!grid) return building;
    // Done only once the new building exists, so a failed creation leaves the current placement
    // alone.
    grid->DiscardCurrentPlaceable();
    // A position preferred by the factory switches the grid's own search for free space off.
    const bool findFreeSpace = !_gameFactory->PreferredBuildingPosition().has_value();
    // The grid keeps the callback beyond this call, so it holds a Ref and tests it instead of
    // capturing the bare pointer.
    engine::Ref<Stage3d> self(this);
    grid->InitializeWithObject(building, findFreeSpace, std::move(onPlaced), std::move(onCancelled),
                               [self](engine::Vector3 position) {
                                   if (!self) return;
                                   if (CameraController2* rig = self->_stageCameraController.Get()) {
                                       rig->SetCameraPosition(position, true);
                                   }
                               });
    return building;
}

void Stage3d::MoveBuilding(BuildingView* buildingView, std::function<void(BuildingView*)> onPlaced,
                           std::function<void()> onCancelled) {
    if (!buildingView) return;
    // Set before the grid is looked up, so the building gets its popup even when no move can
    // start.
    if (_gameFactory) buildingView->SetBuildingProcessPopup(_gameFactory->CreateBuildingProcessPopup(buildingView->gameObject()));
    BuildingSystem* grid = Grid();
    if (!grid) return;
    grid->DiscardCurrentPlaceable();
    grid->MoveBuilding(buildingView, std::move(onPlaced), std::move(onCancelled));
}

// Lists only what the scene sets up. Running state such as the current index and the close time is
// left out and starts from the header's defaults.
void Stage3d::Reflect(engine::Fields& f) {
    f("_sizeX", _sizeX);
    f("_sizeZ", _sizeZ);
    f("_originOffset", _originOffset);
    f("_locations", _locations);
    f("_commonResourcesRoot", _commonResourcesRoot);
    f("_charactersRoot", _charactersRoot);
    f("_buildingsRoot", _buildingsRoot);
    f("_stageCameraController", _stageCameraController);
    f("_buildingSystem", _buildingSystem);
}

} // namespace game
