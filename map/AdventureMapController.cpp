/*
 * Runs the open adventure map, from loading it to turning taps into journeys, encounters and
 * camps. Setup loads the map and finishes a frame later, once its objects exist. A ground or point
 * tap then goes through a reachability test to MovePlayerToInner, and on arrival OnArrived saves
 * the van's place and frees the camera before the journey's own action runs. Ending near a
 * selected point leads to OnPlayerEnteredPoi, which interacts at once or goes by way of hints to
 * the battle popup. OnDeactivate undoes the wiring, the path request and the delayed calls.
 */
#include "map/AdventureMapController.h"

#include <cmath>

#include "core/CommonHelper.h"
#include "core/IDLCSystem.h"
#include "core/Constants.h"
#include "core/IBattleScene.h"
#include "core/IGameController.h"
#include "core/popups/BasePopup.h"
#include "core/IGameFactory.h"
#include "core/IUISystem.h"
#include "core/LocalizationManager.h"
#include "core/MessageBase.h"
#include "core/ObjectSelectorBase.h"
#include "core/analytics/CommonEvent.h"
#include "core/camera/CameraController2.h"
#include "data/hints/IHintSystem.h"
#include "data/items/IGameData.h"
#include "data/records/AdventureMapData.h"
#include "data/records/CharacterData.h"
#include "data/records/GDM_Van.h"
#include "data/records/VanData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "data/saves/PvPData.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/nav/PathfindingSystem.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "map/AdvMapMovement.h"
#include "map/AdventureMap.h"
#include "map/AdventureMapPlayer.h"
#include "map/FogOfWarController.h"
#include "map/IAdventureMapUI.h"
#include "map/ImpossiblePather.h"
#include "map/MapPath.h"
#include "map/MapPointOfInterestKinds.h"
#include "map/MapSmallObjects.h"
#include "map/MapTile.h"
#include "map/ObjectSelectorAdventureMap.h"

namespace game {

namespace {
// The radius an opponent or enemy point counts with when the camp is set near it.
constexpr float kEnemyPointRadius = 0.55f;

// The index is padded to two digits: 3 gives AdventureMap_03 and 12 gives AdventureMap_12. The
// same string names the template and the loaded object, which is how a map already under the root
// is recognised.
std::string MapName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "AdventureMap_%02d", index);
    return name;
}
} // namespace

// --- set-up -----------------------------------------------------------------------------------------

IAdventureMapUI* AdventureMapController::MapUI() const {
    engine::GameObject* ui = _mapUI.Get();
    return ui ? ui->GetComponent<IAdventureMapUI>() : nullptr;
}

// The work comes in two stages, a frame apart. When the profile or the map is missing, the second
// stage is not scheduled and onComplete is not called, so a caller must not count on it as the
// sole sign that Setup has ended.
void AdventureMapController::Setup(std::function<void()> onComplete) {
    _services.Inject(scene());
    if (_services.hintSystem) _services.hintSystem->ClearAllHintPointers();
    // Kept before the index is overwritten, because LoadActualAdventureMap compares the two to
    // decide whether the loaded map can stay.
    const int prevMapIndex = _mapIndex;
    _mapData = _services.playerData ? &_services.playerData->AdventureMapsData() : nullptr;
    if (!_mapData) {
        engine::Log::Error("The adventure map cannot open without a profile");
        return;
    }
    _mapIndex = _mapData->MapIndex();
    if (!LoadActualAdventureMap(prevMapIndex)) return;
    // The map's objects take their first frame before the van and the fog look at them.
    engine::Ref<AdventureMapController> self(this);
    CallAfterFrames("Setup", 1, [self, onComplete = std::move(onComplete)] {
        if (!self) return;
        self->FinishSetup();
        if (onComplete) onComplete();
    });
}

// The handlers come off the old map first and go onto whichever map is in use afterwards. When the
// same map is opened again, this keeps its events from being delivered twice. A false result means
// there is no map to set up.
bool AdventureMapController::LoadActualAdventureMap(int prevMapIndex) {
    if (AdventureMap* map = _currentMap.Get()) {
        map->OnInteractedWithPoi.Remove(this, &AdventureMapController::OnPlayerInteractedWithPoi);
        map->OnVisitedPoi.Remove(this, &AdventureMapController::OnPlayerVisitedPoi);
    }
    if (_mapIndex != prevMapIndex || !_currentMap) {
        // The cached tiles belong to the outgoing map. If they were kept, a later return to the
        // same index would find its old list, full of tiles destroyed in between.
        cacheTileTypes.clear();
        _currentMap = CreateOrLoadOrGetActualAdventureMap();
    }
    AdventureMap* map = _currentMap.Get();
    if (!map) return false;
    map->OnInteractedWithPoi.Add(this, &AdventureMapController::OnPlayerInteractedWithPoi);
    map->OnVisitedPoi.Add(this, &AdventureMapController::OnPlayerVisitedPoi);
    map->Setup(this);
    return true;
}

// A map under the root with the wanted name is switched on and reused; maps of other names met
// before it are destroyed. If none fits, a copy is made from the template. Null means the root,
// the template or its AdventureMap component was not there.
AdventureMap* AdventureMapController::CreateOrLoadOrGetActualAdventureMap() {
    const std::string name = MapName(_mapIndex);
    engine::Transform* root = currentAdvMapRoot.Get();
    if (!root) {
        engine::Log::Error("The adventure map has no root to stand under");
        return nullptr;
    }
    for (AdventureMap* map : root->gameObject().GetComponentsInChildren<AdventureMap>(true)) {
        if (map->gameObject().GetName() == name) {
            map->gameObject().SetActive(true);
            return map;
        }
        scene().Destroy(map->gameObject());
    }
    if (engine::Assets::TemplateExists(name)) {
        if (auto asset = engine::Assets::LoadTemplate(name)) {
            engine::GameObject* copy = engine::Instantiate(*asset, &root->gameObject());
            if (copy) {
                // The copy takes the plain map name so that the search by name above finds it the
                // next time.
                copy->SetName(name);
                copy->transform().SetLocalPosition({});
                if (auto* map = copy->GetComponent<AdventureMap>()) return map;
                engine::Log::Error("The template " + name + " has no AdventureMap");
                // A copy without the component is of no use as a map, so it is removed again
                // instead of being left under the root.
                scene().Destroy(*copy);
                return nullptr;
            }
        }
    }
    // Maps shipped later come as bundles; without one the map cannot open.
    engine::Log::Error("Cannot loading adventure map from asset bundle: " + name);
    return nullptr;
}

// The second stage of Setup, where the order matters: the start place is saved before the van is
// set up, and the van is set up before the camera and the fog take its transform.
void AdventureMapController::FinishSetup() {
    AdventureMap* map = _currentMap.Get();
    AdventureMapPlayer* van = _mapPlayer.Get();
    if (!map || !van || !_mapData) return;
    // On the first opening the van's saved place is taken from the map's start marker, or from the
    // zero position if there is none. Marking the set-up complete makes later openings keep the
    // place saved by the journeys.
    if (!_mapData->FirstSetupCompleted() && _services.playerLogic) {
        engine::Transform* start = map->PlayerStartPoint();
        const engine::Vector3 at = start ? start->position() : engine::Vector3{};
        const engine::Vector3 rot = start ? start->eulerAngles() : engine::Vector3{};
        _services.playerLogic->SetMapPlayerPosRot(at, rot, {});
        _services.playerLogic->NextAdventureMapSetupComplete();
    }
    CameraController2* camera = _cameraController.Get();
    if (IAdventureMapUI* ui = MapUI()) {
        ui->Setup(camera);
        _mapUI->SetActive(true);
        // The subscriptions made here are collected in _wiring so that Unwire can end them
        // together. Their handlers hold a plain pointer to this controller, so they must be
        // disposed of before it goes away.
        _wiring.push_back(ui->OnCampButtonPressed().Subscribe([this] { OnCampButtonPressed(); }));
        _wiring.push_back(ui->OnPvPButtonPressed().Subscribe([this] { OnPvPButtonPressed(); }));
        if (_services.uiSystem) _services.uiSystem->SetupLayersFor(*_mapUI);
    }
    if (ObjectSelectorAdventureMap* selector = _selector.Get()) {
        if (camera) selector->Setup(camera);
        _wiring.push_back(selector->OnTileSelected.Subscribe([this](IMapTile* tile) { OnTileSelected(tile); }));
        _wiring.push_back(selector->OnPointOfInterestSelected.Subscribe([this](IMapPointOfInterest* poi) { OnPoiSelected(poi); }));
        _wiring.push_back(selector->OnClickOnGround.Subscribe([this](engine::Vector3 point) { OnClickOnGround(point); }));
        _wiring.push_back(selector->OnClickCastle.Subscribe([this] {
            if (IAdventureMapUI* ui = MapUI()) ui->OnCastleButton();
        }));
    }
    // The radius of 2 stays when there is no van table or the level lies outside it. With five
    // rows, level 4 reads the last one, while level 5 or -1 keeps the 2.
    int vision = 2;
    if (const GDM_Van* vanTable = _services.gameData ? _services.gameData->GetModule<GDM_Van>() : nullptr) {
        const int level = _services.playerData->VanData().Level();
        if (level >= 0 && static_cast<size_t>(level) < vanTable->LevelParameters().size()) {
            vision = vanTable->LevelParameters()[static_cast<size_t>(level)].AdvMapViewRadius;
        }
    }
    van->Setup(*_mapData, static_cast<float>(vision));
    // The van's wounded bubble sets the camp here, as the camp button does.
    if (auto* bubble = van->gameObject().GetComponent<StatusPopupController>()) {
        _wiring.push_back(bubble->OnMyPressed.Subscribe([this] { OnCampButtonPressed(); }));
    }
    // OnClickOnGround ignores taps while the van is not selected, so the selection made here is
    // what lets ground taps start a journey.
    van->Select();
    if (camera) {
        camera->SetupMoveBounds(&map->transform());
        camera->SetCameraPosition(van->transform().position(), true);
    }
    RescanGraph();
    if (FogOfWarController* fog = _fogOfWarController.Get()) fog->Setup(this, &van->transform(), vision);
    // Read by the callback that waits for a tile's point in MovePlayerToTile; it stops that
    // callback from starting a journey after the map has closed.
    _active = true;
    SetupPvPPoints();
}

void AdventureMapController::PostSetup() {
    // The flag makes a repeated call do nothing, so a zoom the player has chosen since is not set
    // back to Min.
    if (_graphsTaken) return;
    _graphsTaken = true;
    if (CameraController2* camera = _cameraController.Get()) camera->SetCurrentZoom(CameraController2::CameraZoom::Min, false);
    if (ObjectSelectorAdventureMap* selector = _selector.Get()) selector->CanSelect = true;
}

void AdventureMapController::SetUiActive(bool active) {
    if (engine::GameObject* ui = _mapUI.Get()) ui->SetActive(active);
}

void AdventureMapController::OnActivate() {
    _services.Inject(scene());
    // AdventureMap publishes this message at the end of each of its set-up passes, so the PvP
    // points are gone over again once the point list has been rebuilt. The direct call below
    // covers the time until the next message.
    _pvpPointsDisp = CommonHelper::ListenEvent(ConstantMessages::MSG_UI_UPDATE_ADVENTURE_MAP_UI,
                                               [this](const MessageBase&) { SetupPvPPoints(); });
    SetupPvPPoints();
}

// Disposes of the handles before forgetting them. FinishSetup fills the list anew on the next
// opening, so this has to run between two openings or the same tap would be handled twice.
void AdventureMapController::Unwire() {
    for (engine::Disposable& d : _wiring) d.Dispose();
    _wiring.clear();
}

// Closes the map for play but keeps _currentMap, so a later Setup with the same index can take it
// up without loading. The selector and interface handlers are gone after this, and it takes a new
// Setup to bring them back.
void AdventureMapController::OnDeactivate() {
    _following = false;
    _pvpPointsDisp.Dispose();
    if (AdventureMap* map = _currentMap.Get()) {
        map->OnInteractedWithPoi.Remove(this, &AdventureMapController::OnPlayerInteractedWithPoi);
        map->OnVisitedPoi.Remove(this, &AdventureMapController::OnPlayerVisitedPoi);
    }
    if (_services.hintSystem) _services.hintSystem->ClearAllHintPointers();
    Unwire();
    // The request's callback holds a plain pointer to this controller and would start a journey on
    // a closed map, so an unanswered request is cancelled. An id of 0 stands for no request.
    if (_pathRequest) engine::PathfindingSystem::Current().CancelRequest(_pathRequest);
    _pathRequest = 0;
    if (AdventureMapPlayer* van = _mapPlayer.Get()) {
        if (AdvMapMovement* movement = van->Movement()) movement->Stop(nullptr, nullptr);
        van->gameObject().SetActive(false);
    }
    if (CameraController2* camera = _cameraController.Get()) camera->ResetTarget(true);
    // Drops the delayed calls still waiting, such as a graph scan or the drawing of an impossible
    // route.
    CancelCalls();
    _active = false;
}

void AdventureMapController::OnUpdate() {
    // MovePlayerToInner raises this flag and ReleaseCamera lowers it, so the camera is tied to the
    // van just for the length of a journey.
    if (!_following) return;
    AdventureMapPlayer* van = _mapPlayer.Get();
    CameraController2* camera = _cameraController.Get();
    if (van && camera) camera->SetCameraPosition(van->transform().position(), false);
}

void AdventureMapController::RescanGraph() {
    // The scan is put off by six frames so that it reads the map as it stands after loading, not
    // in the middle of it. A graph that does not exist is passed over.
    CallAfterFrames("RescanGraph", 6, [] {
        engine::PathfindingSystem& paths = engine::PathfindingSystem::Current();
        if (paths.HasGraph(kTravelGraph)) paths.Scan(kTravelGraph);
        if (paths.HasGraph(kImpossibleGraph)) paths.Scan(kImpossibleGraph);
    });
}

engine::Transform* AdventureMapController::PlayerTransform() const {
    AdventureMapPlayer* van = _mapPlayer.Get();
    return van ? &van->transform() : nullptr;
}

// --- taps and journeys ------------------------------------------------------------------------------

void AdventureMapController::OnPoiSelected(IMapPointOfInterest* selected) {
    // The selector hands over an interface; anything that is not a MapPointOfInterest, null
    // included, is ignored here.
    auto* poi = dynamic_cast<MapPointOfInterest*>(selected);
    AdventureMapPlayer* van = _mapPlayer.Get();
    if (!poi || !van) return;
    // The arrival action runs much later and enters the point remembered here, so it follows the
    // latest tap. The reference also covers a point destroyed during the drive.
    lastPOISelected = poi;
    if (ImpossiblePather* pather = _impossiblePather.Get()) pather->gameObject().SetActive(false);
    if (MapPath* path = van->Path()) path->SetPathVisible(false);
    engine::PathfindingSystem& paths = engine::PathfindingSystem::Current();
    // An older request still waiting would otherwise answer after this tap and send the van
    // towards the point chosen before.
    if (_pathRequest) paths.CancelRequest(_pathRequest);
    const engine::Vector3 goal = poi->PlayerMoveToPoint();
    // The route is first asked for to the point itself. Its nodes then show from which side the
    // van comes, and the journey aims at a spot just short of the point on that side.
    _pathRequest = paths.RequestPath(kTravelGraph, van->transform().position(), goal, [this, goal](const engine::Path& path) {
        _pathRequest = 0;
        const engine::Vector3 target = GetReachablePosAround(goal, path.points);
        MovePlayerToGround(target, [this] {
            MapPointOfInterest* last = lastPOISelected.Get();
            AdventureMapPlayer* van = _mapPlayer.Get();
            // Arrival alone is not enough: the distance to the point's own position is measured
            // again, because the journey went to a spot beside it and the van may have stopped
            // elsewhere. Farther away than kEnterDistance, the point is not entered.
            if (last && van && engine::Vector3::Distance(van->transform().position(), last->transform().position()) <= kEnterDistance) {
                OnPlayerEnteredPoi(last);
            }
        });
    }, this);
}

engine::Vector3 AdventureMapController::GetReachablePosAround(engine::Vector3 point, const std::vector<engine::Vector3>& path) {
    const engine::Vector3* best = nullptr;
    float bestDistance = -1.f;
    for (const engine::Vector3& node : path) {
        const float d = engine::Vector3::Distance(node, point);
        if (d < 3.f && d > bestDistance) {
            bestDistance = d;
            best = &node;
        }
    }
    if (!best) return point;
    engine::Vector3 direction = *best - point;
    const float length = direction.magnitude();
    // A node lying on the point gives no direction; the zero vector avoids a division by zero and
    // leaves the result at the point.
    direction = length <= 0.00001f ? engine::Vector3{} : direction * (1.f / length);
    return point + direction * 0.4f;
}

void AdventureMapController::OnTileSelected(IMapTile* selected) {
    auto* tile = dynamic_cast<MapTile*>(selected);
    if (!tile) return;
    if (ImpossiblePather* pather = _impossiblePather.Get()) pather->gameObject().SetActive(false);
    MovePlayerToTile(*tile);
}

void AdventureMapController::OnClickOnGround(engine::Vector3 point) {
    AdventureMapPlayer* van = _mapPlayer.Get();
    if (!van || !van->IsSelected()) return;
    if (ImpossiblePather* pather = _impossiblePather.Get()) pather->gameObject().SetActive(false);
    // No action is passed, so the arrival just saves the van's place and frees the camera.
    MovePlayerToGround(point, nullptr);
}

bool AdventureMapController::IsPathPossible(engine::Vector3 point) const {
    AdventureMapPlayer* van = _mapPlayer.Get();
    return van && IsPathPossible(van->transform().position(), point);
}

bool AdventureMapController::IsPathPossible(engine::Vector3 point1, engine::Vector3 point2) const {
    return ImpossiblePather::IsReachable(point1, point2);
}

bool AdventureMapController::CanReachBeforePoint(engine::Vector3 point) const {
    AdventureMapPlayer* van = _mapPlayer.Get();
    if (!van) return false;
    const engine::Vector3 from = van->transform().position();
    for (int k = 0; k < 8; ++k) {
        const float angle = static_cast<float>(k) * 45.f * 3.14159265f / 180.f;
        const engine::Vector3 probe = point + engine::Vector3{0.75f * std::cos(angle), 0.f, 0.75f * std::sin(angle)};
        if (IsPathPossible(from, probe)) return true;
    }
    return false;
}

// The action is handed on just when the journey starts. For an unreachable point it is dropped,
// and the player gets a message and the drawn route instead.
void AdventureMapController::MovePlayerToGround(engine::Vector3 point, std::function<void()> onTargetReached) {
    if (CanReachBeforePoint(point)) {
        MovePlayerToInner(point, std::move(onTargetReached));
        return;
    }
    ShowImpossibleRoute(point);
}

void AdventureMapController::ShowImpossibleRoute(engine::Vector3 point) {
    Info("text-id-info-you-cant-move-here");
    engine::Ref<AdventureMapController> self(this);
    // The text appears at once and the route two frames later. The van's position is read at that
    // later moment, and by then the controller, the pather or the van may be gone, hence the
    // checks.
    CallAfterFrames("ImpossibleRoute", 2, [self, point] {
        if (!self) return;
        ImpossiblePather* pather = self->_impossiblePather.Get();
        AdventureMapPlayer* van = self->_mapPlayer.Get();
        if (!pather || !van) return;
        // The tap handlers switch this object off to hide an earlier route, so it is turned on
        // again before a new one is calculated.
        pather->gameObject().SetActive(true);
        pather->CalculateImpossiblePath(van->transform().position(), point);
    });
}

// Unlike a ground tap, this tests the tile's own position. If it cannot be reached, an enemy on
// the tile leaves just the drawn route, another unvisited point delays the journey until its
// visit, and a tile without an unvisited point gets its journey started all the same.
void AdventureMapController::MovePlayerToTile(MapTile& tile) {
    const engine::Vector3 point = tile.transform().position();
    if (IsPathPossible(point)) {
        MovePlayerToInner(point, nullptr);
        return;
    }
    AdventureMapPlayer* van = _mapPlayer.Get();
    if (van && van->Path()) van->Path()->ShowStraightPath(van->transform().position(), point);
    if (tile.HasNonVisitedPoi()) {
        MapPointOfInterest* waiting = tile.PointOfInterest();
        if (dynamic_cast<MapPointOfInterestEnemy*>(waiting)) {
            // The enemy holds the tile: the route to it is drawn, and the van waits for the fight.
            ShowImpossibleRoute(point);
            return;
        }
        engine::Ref<AdventureMapController> self(this);
        // The visit may come after the controller is gone or the map is closed, so both are
        // checked. AddTo binds the subscription to the waiting point, so it ends with that point.
        waiting->OnVisited.Subscribe([self, point](MapPointOfInterest*) {
            if (self && self->_active) self->MovePlayerToInner(point, nullptr);
        }).AddTo(waiting);
        return;
    }
    MovePlayerToInner(point, nullptr);
}

// The start shared by all journeys that follow a tap. It takes the camp button and the camera from
// the player, and ReleaseCamera gives them back on arrival, so a new way of ending a journey has
// to call that too.
void AdventureMapController::MovePlayerToInner(engine::Vector3 point, std::function<void()> onTargetReached) {
    AdventureMapPlayer* van = _mapPlayer.Get();
    if (!van) return;
    if (IAdventureMapUI* ui = MapUI()) ui->SetCampButtonActive(false);
    if (CameraController2* camera = _cameraController.Get()) camera->SetCanMoveAndZoom(false);
    _following = true;
    if (MapPath* path = van->Path()) {
        path->HideStraightPath();
        path->SetPathVisible(true);
    }
    if (AdvMapMovement* movement = van->Movement()) {
        // The final true matters after an encounter: OnPlayerEnteredPoi holds the van still, and
        // this lets it drive again.
        movement->Setup(kSpeed, kEndDistance, true);
        engine::Ref<AdventureMapController> self(this);
        // The lambda is mutable because it moves the stored action out on arrival, which makes it
        // good for one call.
        movement->SetTarget(point, [self, onTargetReached = std::move(onTargetReached)]() mutable {
            if (self) self->OnArrived(std::move(onTargetReached));
        }, false);
    }
}

// The action runs last. Whatever it opens, a battle for example, then starts with the van's new
// place already saved, and its own changes to the camera are not overwritten by ReleaseCamera
// here.
void AdventureMapController::OnArrived(std::function<void()> onTargetReached) {
    SaveVanPlace();
    ReleaseCamera();
    if (onTargetReached) onTargetReached();
}

void AdventureMapController::SaveVanPlace() {
    AdventureMapPlayer* van = _mapPlayer.Get();
    if (!van || !_services.playerLogic) return;
    // The data of the tiles around the van is stored together with its position and rotation, so
    // the saved surroundings match the saved place.
    _services.playerLogic->SetMapPlayerPosRot(van->transform().position(), van->transform().eulerAngles(),
                                              van->GetTilesDataInConsideRadius());
}

void AdventureMapController::ReleaseCamera() {
    if (CameraController2* camera = _cameraController.Get()) camera->SetCanMoveAndZoom(true);
    if (IAdventureMapUI* ui = MapUI()) ui->SetCampButtonActive(true);
    _following = false;
}

// --- points ---------------------------------------------------------------------------------------

void AdventureMapController::OnPlayerEnteredPoi(MapPointOfInterest* poi) {
    if (!poi) return;
    // An enemy point means battle in any case, an opponent point just while PvP is active for this
    // profile. Everything else takes the plain interaction below.
    const bool battle = dynamic_cast<IMapPointOfInterestEnemy*>(poi) != nullptr ||
                        (dynamic_cast<IMapPointOfInterestPvPOpponent*>(poi) != nullptr && _services.playerData &&
                         PvPData::IsActive(*_services.playerData));
    engine::Ref<AdventureMapController> self(this);
    engine::Ref<MapPointOfInterest> point(poi);
    // Shared by the direct way and the one after a weapon purchase. The popup opens from the
    // callback given to Interact, and both references are tested again there because that callback
    // may come later.
    const auto interactThenBattle = [self, point] {
        if (!self || !point) return;
        point->Interact([self, point] {
            if (self && point) self->OpenBattleStartPopup(point.Get());
        });
    };
    const BattleWeaponItemProfile* brokenWeapon = nullptr;
    const CharacterProfile* unarmed = nullptr;
    if (!battle) {
        poi->Interact(nullptr);
    } else if (_services.playerLogic && _services.playerLogic->GetFirstWoundedCharacter()) {
        // Wounds are checked before weapons, so a player with both problems sees the healing hint
        // first, and the battle popup is not opened from here.
        ShowWoundedCharactersHints(poi);
        if (CameraController2* camera = _cameraController.Get()) {
            camera->ResetTarget(true);
            camera->CanMove = true;
        }
    } else if (_services.playerLogic && (unarmed = _services.playerLogic->GetCharWithBrokenWeapon(brokenWeapon)) != nullptr) {
        if (_services.hintSystem) {
            _services.hintSystem->ShowNoWeaponHint(unarmed, brokenWeapon, [self, interactThenBattle](int button, bool bought) {
                if (!self) return;
                if (button == 0) {
                    // The start parameter has to be set before the camp is opened, since
                    // OnCampButtonPressed goes straight on to open the location. It is set even if
                    // an enemy nearby then makes the camp refuse.
                    if (self->_services.gameController) {
                        self->_services.gameController->SetLocationStartParam(LocationStartParamT::FocusOnBrokenWeapon);
                    }
                    self->OnCampButtonPressed();
                } else if (button == 1 && bought) {
                    interactThenBattle();
                }
            });
        }
    } else {
        interactThenBattle();
    }
    if (AdventureMapPlayer* van = _mapPlayer.Get()) {
        if (AdvMapMovement* movement = van->Movement()) {
            // The van is held whichever branch was taken. UnlockPlayer releases it when the battle
            // popup closes, and the Setup call of the next journey releases it as well.
            movement->SetCanMove(false);
            movement->Stop(nullptr, nullptr);
        }
    }
    SaveVanPlace();
    ReleaseCamera();
    CommonEvent::SendEvent("UITap", {"poi_name", std::string_view(poi->gameObject().GetName())});
}

// Works through the wounded one hint at a time. With two of them, the first purchase brings the
// second hint, and the second purchase leads to the interaction and then the battle popup. Button
// 0 leaves the chain for the camp, and button 1 without a purchase ends it with no further step.
void AdventureMapController::ShowWoundedCharactersHints(MapPointOfInterest* poi) {
    CharacterData* wounded = _services.playerLogic ? _services.playerLogic->GetFirstWoundedCharacter() : nullptr;
    if (!wounded || !_services.hintSystem) return;
    engine::Ref<AdventureMapController> self(this);
    engine::Ref<MapPointOfInterest> point(poi);
    _services.hintSystem->ShowCharacterMapHealHint(wounded->Profile(), [self, point](int button, bool bought) {
        if (!self) return;
        if (button == 0) {
            if (self->_services.gameController) self->_services.gameController->SetLocationStartParam(LocationStartParamT::FocusOnWounded);
            self->OnCampButtonPressed();
        } else if (button == 1 && bought) {
            // The next wounded character's hint follows until nobody is wounded.
            if (self->_services.playerLogic && self->_services.playerLogic->GetFirstWoundedCharacter()) {
                // The point is passed along so that the end of the chain still knows where the
                // battle was to start.
                self->ShowWoundedCharactersHints(point.Get());
            } else if (point) {
                point->Interact([self, point] {
                    if (self && point) self->OpenBattleStartPopup(point.Get());
                });
            }
        }
    });
}

// The popup has to offer IBattleStartPopup as well as BasePopup. If it does not, it is closed
// again, the player is told, and the van is released here, because no close event has been
// subscribed to that could do it.
void AdventureMapController::OpenBattleStartPopup(MapPointOfInterest* poi) {
    BasePopup* popup = _services.uiSystem ? _services.uiSystem->OpenPopup<BasePopup>(Constants::BATTLE_START_POPUP) : nullptr;
    auto* start = dynamic_cast<IBattleStartPopup*>(popup);
    if (!start) {
        // a build without the battle screens: the point says so and the van may drive on
        if (popup) popup->OnPressedClosePopup();
        Info("text-id-info-battle-not-there-yet");
        UnlockPlayer();
        return;
    }
    start->Setup(poi);
    engine::Ref<AdventureMapController> self(this);
    engine::Ref<MapPointOfInterest> point(poi);
    start->OnFightButtonPressed()
        .Subscribe([self, point] {
            if (self && point && self->_services.gameController) self->_services.gameController->OpenBattle(point.Get());
        })
        .AddTo(*popup);
    // The fight handler is bound to the popup but this one to the controller, so releasing the van
    // does not depend on how long the popup lives. It runs on any close, whether or not a fight
    // was chosen.
    popup->OnClose()
        .Subscribe([self] {
            if (self) self->UnlockPlayer();
        })
        .AddTo(*this);
}

// Called for visits made in play: AdventureMap takes its handler off while it restores saved
// visits. The point must not be null.
void AdventureMapController::OnPlayerVisitedPoi(MapPointOfInterest* poi) {
    AdventureMapPlayer* van = _mapPlayer.Get();
    if (van && van->Movement()) {
        AdvMapMovement* movement = van->Movement();
        movement->Setup(kSpeed, kEndDistance, true);
        // A van close enough rolls onto the freed point. One farther away stays where it is,
        // though Setup has already allowed it to move.
        if (engine::Vector3::Distance(van->transform().position(), poi->transform().position()) < kRollOntoDistance) {
            movement->SetCanMove(true);
            movement->SetTarget(poi->transform().position(), nullptr, false);
            if (CameraController2* camera = _cameraController.Get()) camera->SetCanMoveAndZoom(true);
            if (MapPath* path = van->Path()) path->HideStraightPath();
        }
    }
    if (poi->PoiType() == MapPointOfInterestType::Chest && _services.playerLogic) {
        // Since restored visits do not arrive here, a chest opened in an earlier session is not
        // added to the saved number again when the map opens.
        _services.playerLogic->IncrementCollectedChestsCount(1, _mapIndex);
    }
    _onVisitedPoi.Invoke(poi);
}

void AdventureMapController::OnPlayerInteractedWithPoi(MapPointOfInterest* poi) { _onInteractedWithPoi.Invoke(poi); }

// Undoes the hold put on the van by OnPlayerEnteredPoi and gives the camera back. Used when the
// battle popup closes and when it could not be opened.
void AdventureMapController::UnlockPlayer() {
    AdventureMapPlayer* van = _mapPlayer.Get();
    if (van && van->Movement()) van->Movement()->SetCanMove(true);
    if (van && van->Path()) van->Path()->HideStraightPath();
    if (CameraController2* camera = _cameraController.Get()) {
        camera->ResetTarget(true);
        camera->SetCanMoveAndZoom(true);
    }
}

// --- the camp ----------------------------------------------------------------------------------------

bool AdventureMapController::EnemyTooNearest() const {
    AdventureMapPlayer* van = _mapPlayer.Get();
    if (!van) return false;
    // The radius from the van table replaces this 1 when the van's level has a row there.
    float r = 1.f;
    if (const GDM_Van* vanTable = _services.gameData ? _services.gameData->GetModule<GDM_Van>() : nullptr) {
        const int level = _services.playerData ? _services.playerData->VanData().Level() : 0;
        if (level >= 0 && static_cast<size_t>(level) < vanTable->LevelParameters().size()) {
            r = static_cast<float>(vanTable->LevelParameters()[static_cast<size_t>(level)].ConsideAdvMapCellsRadiusForCamp.x);
        }
    }
    for (MapPointOfInterestEnemy* enemy : scene().FindAll<MapPointOfInterestEnemy>()) {
        // With a radius of 1 the limit is 1 + 0.5 + 0.55 = 2.05, so an enemy at 2.0 forbids the
        // camp and one at 2.1 does not. The enemies come from the whole scene, not from the map's
        // own point list.
        if (engine::Vector3::Distance(enemy->transform().position(), van->transform().position()) < r + 0.5f + kEnemyPointRadius) return true;
    }
    return false;
}

// An index of -1 marks a tile or record without a location of its own. The tiles under the van
// come first, then the records, then the default 1: tiles with -1 and 4 and a record with 7 give
// 4, while tiles with just -1 give 7.
int AdventureMapController::GetLocationIndex(const std::vector<MapTile*>& tilesBeneath,
                                             const std::vector<std::shared_ptr<TileMapData>>& records) {
    for (MapTile* tile : tilesBeneath) {
        if (tile && tile->CustomLocationIndex() != -1) return tile->CustomLocationIndex();
    }
    for (const auto& record : records) {
        if (record && record->CustomLocationIndex() != -1) return record->CustomLocationIndex();
    }
    return 1;
}

// Also reached from the van's bubble and from the healing and weapon hints, so the check for
// enemies nearby holds for those ways too.
void AdventureMapController::OnCampButtonPressed() {
    if (EnemyTooNearest()) {
        Info("text-id-pvp-you-cannot-set-camp-nearest-pvp-enemy");
        return;
    }
    AdventureMapPlayer* van = _mapPlayer.Get();
    if (!van || !_services.gameController) return;
    std::vector<std::shared_ptr<TileMapData>> records = van->GetTilesDataInConsideRadius();
    // The index has to be worked out first, because the next call moves the records away.
    const int index = GetLocationIndex(van->GetTilesBeneath(), records);
    _services.gameController->OpenLocation(index, std::move(records));
}

// --- queries ------------------------------------------------------------------------------------------

MapPointOfInterest* AdventureMapController::GetPointOfInterest(const std::string& id) const {
    AdventureMap* map = _currentMap.Get();
    return map ? map->GetPointOfInterest(id) : nullptr;
}

MapPointOfInterestEnemy* AdventureMapController::GetNearestPOIEnemy(engine::Vector3 point) const {
    AdventureMap* map = _currentMap.Get();
    return map ? map->GetNearestPOIEnemy(point) : nullptr;
}

// The first call for a type walks the tiles below this object, and later calls answer from the
// cache, leaving out tiles destroyed since. Tiles added after that first call do not show up until
// a change of map clears the cache. On map 3 the key is 3, an underscore and the type's name.
std::vector<MapTile*> AdventureMapController::GetMapTilesOfType(LocationResourceType tileType) {
    const std::string key = std::to_string(_mapIndex) + "_" + std::string(engine::EnumName(tileType));
    std::vector<MapTile*> out;
    auto cached = cacheTileTypes.find(key);
    if (cached != cacheTileTypes.end()) {
        for (const auto& tile : cached->second) {
            if (tile) out.push_back(tile.Get());
        }
        return out;
    }
    // The entry is made before the search, so a type without tiles is remembered as an empty list
    // and not searched for again.
    std::vector<engine::Ref<MapTile>>& list = cacheTileTypes[key];
    for (MapTile* tile : gameObject().GetComponentsInChildren<MapTile>()) {
        if (tile->LocationResType() == tileType) {
            list.emplace_back(tile);
            out.push_back(tile);
        }
    }
    return out;
}

// Null means there is no highlight object. Without a map the transform is still returned, but it
// has been neither moved nor shown.
engine::Transform* AdventureMapController::HighlightTileOnPos(engine::Vector3 point) {
    engine::GameObject* highlight = _tileHighlight.Get();
    if (!highlight) return nullptr;
    if (AdventureMap* map = _currentMap.Get()) {
        highlight->transform().SetPosition(map->GetTileWorldPosition(point));
        highlight->SetActive(true);
    }
    return &highlight->transform();
}

void AdventureMapController::HideHighlightTile() {
    if (engine::GameObject* highlight = _tileHighlight.Get()) highlight->SetActive(false);
}

engine::Vector3 AdventureMapController::GetTileWorldPos(engine::Vector3 point) const {
    AdventureMap* map = _currentMap.Get();
    return map ? map->GetTileWorldPosition(point) : point;
}

// Taps and camera movement are switched together, so a caller that turns them off must turn them
// on again through here.
void AdventureMapController::SetInteractionsEnabled(bool enable) {
    if (ObjectSelectorAdventureMap* selector = _selector.Get()) selector->CanSelect = enable;
    if (CameraController2* camera = _cameraController.Get()) camera->CanMove = enable;
}

void AdventureMapController::Info(std::string_view textId) const {
    const LocalizationManager* texts = LocalizationManager::instance();
    // Without a localization manager the text id itself is shown; without the factory nothing
    // appears.
    if (_services.gameFactory) _services.gameFactory->CreateInfoPopup(texts ? texts->GetText(textId) : std::string(textId));
}

// The strings are the names the fields go by in reflected data, so renaming a member should leave
// its string as it is.
void AdventureMapController::Reflect(engine::Fields& f) {
    f("_mapUI", _mapUI);
    f("_cameraController", _cameraController);
    f("_mapPlayer", _mapPlayer);
    f("_impossiblePather", _impossiblePather);
    f("currentAdvMapRoot", currentAdvMapRoot);
    f("_fogOfWarController", _fogOfWarController);
    f("_tileHighlight", _tileHighlight);
    f("_selector", _selector);
}

} // namespace game
