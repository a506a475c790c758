/*
 * Tests goals set on the adventure map, from visiting or finding a point to bringing the van near
 * some tile or returning to the camp, and guides the player there. Progress comes from three
 * sources: the saved lists of points, events of the game controller, and repeated scans around the
 * van. Some goals keep their progress once met, while others follow the current scene and can fall
 * back to 0. Hints depend on where the player is: with the map closed the map button is usually
 * lit, with it open the tile or point is marked. Delayed and repeated calls are known by name, so
 * a cancel must use the name the call was started with.
 */
#include "story/quests/QuestTargetsMap.h"

#include <algorithm>
#include <vector>

#include "core/GameContextRoot.h"
#include "core/IBattleScene.h"
#include "core/IGameController.h"
#include "core/IUISystem.h"
#include "core/LocalizationManager.h"
#include "data/hints/IHintSystem.h"
#include "data/records/AdventureMapData.h"
#include "data/records/TileMapData.h"
#include "data/saves/IPlayerData.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "location/ICampStage.h"
#include "map/AdventureMapController.h"
#include "map/AdventureMapPlayer.h"
#include "map/HintableObject.h"
#include "map/MapPointOfInterest.h"
#include "map/MapTile.h"
#include "story/quests/IQuestHints.h"
#include "story/quests/QuestDataReader.h"
#include "ui/meta/AdventureMapUI.h"

namespace game {

namespace {
// Shared by the targets that schedule ShowHint. Cancelling by this name before starting a new
// series keeps two series from running side by side, and lets ShowHint end its own series.
constexpr const char* kMapTargetShowHintCall = "ShowHint";
constexpr const char* kMapTargetHintBackCall = "ShowHintAfterMapClosed";
constexpr double kMapTargetHintRepeatSeconds = 1.0;
// The camp is rebuilt in the frame the map closes and the base's own reaction runs one frame
// later; the hint comes back after both.
constexpr int kMapTargetHintBackFrames = 2;

template <class T> bool MapTargetListHolds(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The stage interface is cast across to the engine component, since only that leads to the scene
// object. A stage that exists but is inactive, as well as no stage at all, counts as not shown.
bool MapTargetCampShown(IGameController* controller) {
    auto* stage = dynamic_cast<engine::Component*>(ICampStage::Of(controller ? controller->CurStage() : nullptr));
    return stage && stage->gameObject().activeInHierarchy();
}
} // namespace

// --- the map --------------------------------------------------------------------------------------

AdventureMapController* QuestTargetOnTheMap::MapController() const {
    // The controller hands out a scene object, not the component, so the component is looked up on
    // it. Null before there is a map; callers check for it.
    engine::GameObject* object = _gameController ? _gameController->AdventureMapController() : nullptr;
    return object ? object->GetComponent<AdventureMapController>() : nullptr;
}

AdventureMapPlayer* QuestTargetOnTheMap::Van() const {
    AdventureMapController* map = MapController();
    return map ? map->MapPlayer() : nullptr;
}

// --- points of interest ---------------------------------------------------------------------------

void QuestTargetMapPoiBase::OnStart() { Listen(); }

// May be called any number of times: the flag lets only one set of subscriptions be made. The flag
// is set only after the controller has been found, so an attempt made too early is simply repeated
// by the next IsCompleted.
void QuestTargetMapPoiBase::Listen() {
    if (_listening) return;
    // A scene without the game (the quest table's own checks while the design data loads) has
    // nothing to listen to, and no services to ask for.
    if (!GameContextRoot::HasServices()) return;
    if (!_gameController) Inject();
    if (!_gameController) return;
    _listening = true;
    // The callbacks hold a bare this, so the three listeners must not outlive the target;
    // OnDestroyed disposes of them.
    _visitedListener = _gameController->AddVisitedPoiListener([this](engine::Component* point) { OnVisited(point); });
    _interactedListener = _gameController->AddInteractedWithPoiListener([this](engine::Component* point) { OnInteracted(point); });
    _mapListener = _gameController->OnAdventureMapOpened().Subscribe([this](bool opened) { OnMapOpened(opened); });
}

void QuestTargetMapPoiBase::OnDestroyed() {
    _visitedListener.Dispose();
    _interactedListener.Dispose();
    _mapListener.Dispose();
    _listening = false;
    QuestTargetBase::OnDestroyed();
}

// A target without an id matches no point, not even a point that has no id itself.
bool QuestTargetMapPoiBase::IsMine(engine::Component* point) const {
    const auto* poi = dynamic_cast<const MapPointOfInterest*>(point);
    return poi && !_pointOfInterestId.empty() && poi->Id() == _pointOfInterestId;
}

void QuestTargetMapPoiBase::Reached() {
    SetCurrent(1);
    _showHint = false;
}

// Opening the map starts a series of ShowHint calls, one each second, as the point may not be
// ready to be marked at the first try; ShowHint ends the series when it succeeds. Opening also
// sets _showHint again after Reached has cleared it, which does no harm because ShowHint tests for
// completion too. Closing holds the hint back for two frames.
void QuestTargetMapPoiBase::OnMapOpened(bool opened) {
    _showHint = opened;
    if (opened) {
        CancelCalls(kMapTargetShowHintCall);
        CallRepeating(kMapTargetShowHintCall, kMapTargetHintRepeatSeconds, kMapTargetHintRepeatSeconds, [this] { ShowHint(); });
    } else {
        CallAfterFrames(kMapTargetHintBackCall, kMapTargetHintBackFrames, [this] { _showHint = true; });
    }
}

bool QuestTargetMapPoiBase::IsCompleted(const IPlayerData& data) {
    (void)data;
    // Catches up on the subscriptions when OnStart came before the services were there.
    Listen();
    return Current() >= 1;
}

// With the map closed it lights the map button and leaves a running series alone, so that the
// point can be marked once the map is open. With the map open, the series ends when ShowMapPoiHint
// reports success, or at once for kinds that mark no point.
void QuestTargetMapPoiBase::ShowHint() {
    if (!isActive || !_showHint || (playerData && IsCompleted(*playerData))) return;
    if (!_questHints) Inject();
    if (!_questHints) return;
    if (!AdventureMapIsOpen()) {
        _questHints->ShowMapButtonHint(true, false);
        return;
    }
    // The find kinds leave the point to be found by driving around.
    if (!PointsOnTheMap() || _questHints->ShowMapPoiHint(_pointOfInterestId)) CancelCalls(kMapTargetShowHintCall);
}

// Puts out both forms the hint can take, as the target may be switched off with the map open or
// closed.
void QuestTargetMapPoiBase::OnDeactivateNow() {
    QuestTargetBase::OnDeactivateNow();
    ClearAllHintPointers();
    if (_questHints) _questHints->ShowMapButtonHint(false, false);
}

void QuestTargetMapPoiBase::ReadData(QuestDataReader& r) {
    _pointOfInterestId = r.node().RequiredString("pointOfInterestId");
    r.Read("showHint", _showHint);
}

// Relies on the saved list instead of the visit event, so a visit made before the target became
// active, or before a restart, counts as well. The list is no longer searched once progress is 1.
bool QuestTargetVisitMapPoi::IsCompleted(const IPlayerData& data) {
    if (Current() < 1) {
        const std::vector<std::string>& visited = data.AdventureMapsData().VisitedPoi();
        if (!_pointOfInterestId.empty() && MapTargetListHolds(visited, _pointOfInterestId)) Reached();
    }
    return QuestTargetMapPoiBase::IsCompleted(data);
}

// Unlike the base, it leaves _showHint alone, so a hint switched off in the quest data stays off
// when the map opens. Closing the map needs no reaction here.
void QuestTargetVisitMapPoi::OnMapOpened(bool opened) {
    if (!opened) return;
    CancelCalls(kMapTargetShowHintCall);
    CallRepeating(kMapTargetShowHintCall, kMapTargetHintRepeatSeconds, kMapTargetHintRepeatSeconds, [this] { ShowHint(); });
}

// --- an enemy point and its battle ------------------------------------------------------------------

void QuestTargetVisitMapEnemyPoi::OnVisited(engine::Component* point) {
    // onlyInteracted decides which of the two events counts: here a visit is ignored when it is
    // set, and OnInteracted ignores its event when it is not. Either way visitedFlag only starts
    // the wait for the battle and does not complete the goal.
    if (onlyInteracted || !IsMine(point)) return;
    _showHint = false;
    visitedFlag = true;
}

void QuestTargetVisitMapEnemyPoi::OnInteracted(engine::Component* point) {
    if (!onlyInteracted || !IsMine(point)) return;
    _showHint = false;
    visitedFlag = true;
}

bool QuestTargetVisitMapEnemyPoi::BattleRunning() const {
    IBattleController* battle = _gameController ? _gameController->Battle() : nullptr;
    if (!battle) return false;
    auto* component = dynamic_cast<engine::Component*>(battle);
    // A battle controller that is not an engine component has no scene object to check, so its
    // mere presence counts as a running battle.
    return !component || component->gameObject().activeInHierarchy();
}

bool QuestTargetVisitMapEnemyPoi::FoughtAsSaved(const IPlayerData& data) const {
    if (_pointOfInterestId.empty()) return false;
    // With onlyInteracted set, a fought battle is enough; otherwise the point must also be among
    // the visited enemy points.
    const AdventureMapData& map = data.AdventureMapsData();
    // A battle at the point needs an interaction with it first; a visit is saved on a won battle
    // (or a lost one the point counts as a visit) and when the point's talk starts.
    return MapTargetListHolds(map.DoBattlesPoi(), _pointOfInterestId) &&
           (onlyInteracted || MapTargetListHolds(map.VisitedEnemyPoi(), _pointOfInterestId));
}

bool QuestTargetVisitMapEnemyPoi::IsCompleted(const IPlayerData& data) {
    QuestTargetMapPoiBase::IsCompleted(data);
    // The battle's result is saved while its scene is still up; once the scene is gone (or was
    // never there: a game closed on the results and started again) the saved fight counts, so a
    // restart between the battle and the quest's test does not leave the quest waiting for good.
    if (Current() < 1 && FoughtAsSaved(data) && !BattleRunning()) {
        _showHint = false;
        SetCurrent(1);
    }
    // Follows the fight live in stages, one stage per call at most. After the visit, a call that
    // finds the battle running sets the first flag; a later call that finds it gone sets the
    // second; the call after that sets the progress to 1. IsCompleted therefore has to be asked
    // repeatedly, and at least once while the battle runs, for this path to finish.
    if (visitedFlag) {
        if (!battleStartedFlag) {
            battleStartedFlag = BattleRunning();
            return false;
        }
        if (!battleCompletedFlag) {
            battleCompletedFlag = !BattleRunning();
            return false;
        }
        SetCurrent(1);
    }
    return Current() >= 1;
}

void QuestTargetVisitMapEnemyPoi::ReadData(QuestDataReader& r) {
    QuestTargetMapPoiBase::ReadData(r);
    r.Read("onlyInteracted", onlyInteracted);
}

// --- a set of points ---------------------------------------------------------------------------------

void QuestTargetVisitMapPoiSet::EnsureLines() {
    // Made on first use, not only when the quest panel reads them: the quest completes whether or
    // not the panel ever showed it.
    if (_taskCountsNeed.size() == _pointOfInterestIds.size()) return;
    // Both lists get one entry per point, in the order of the ids, which IsCompleted depends on
    // when it writes by index. Each line needs exactly one visit.
    _taskCountsNeed.assign(_pointOfInterestIds.size(), 1);
    _taskCountsCompleted.assign(_pointOfInterestIds.size(), 0);
}

std::vector<std::string> QuestTargetVisitMapPoiSet::TaskNames() {
    const LocalizationManager* loc = LocalizationManager::instance();
    std::vector<std::string> names;
    // Without a localization manager the raw text ids are returned, so the number of names stays
    // the same and still matches the counts.
    for (const std::string& id : targetTitles) names.push_back(loc ? loc->GetText(id) : id);
    return names;
}

std::vector<int> QuestTargetVisitMapPoiSet::TaskCountsCurrent() {
    EnsureLines();
    return _taskCountsCompleted;
}

std::vector<int> QuestTargetVisitMapPoiSet::TaskCountsTotal() {
    EnsureLines();
    return _taskCountsNeed;
}

// Every line is worked out again from the saved list, so nothing has to be carried over between
// sessions. With three points of which the first and third are visited, the lines become 1, 0, 1
// and the progress 2.
bool QuestTargetVisitMapPoiSet::IsCompleted(const IPlayerData& data) {
    EnsureLines();
    const std::vector<std::string>& visited = data.AdventureMapsData().VisitedPoi();
    for (size_t i = 0; i < _pointOfInterestIds.size(); ++i) {
        _taskCountsCompleted[i] = MapTargetListHolds(visited, _pointOfInterestIds[i]) ? 1 : 0;
    }
    SetCurrent(static_cast<int>(std::count(_taskCountsCompleted.begin(), _taskCountsCompleted.end(), 1)));
    return Current() >= TargetValue();
}

void QuestTargetVisitMapPoiSet::ReadData(QuestDataReader& r) {
    _pointOfInterestIds = r.Strings("pointOfInterestIds");
    targetTitles = r.Strings("targetTitles");
    // An empty set would be met before the player did anything.
    if (_pointOfInterestIds.empty()) r.node().Error("pointOfInterestIds", "needs at least one point");
    // Titles and counts are matched by position, so a title too few or too many would leave panel
    // lines without a partner.
    if (targetTitles.size() != _pointOfInterestIds.size()) {
        r.node().Error("targetTitles", "needs one title for each of the " + std::to_string(_pointOfInterestIds.size()) +
                                           " points");
    }
}

// --- found from the van ----------------------------------------------------------------------------

void QuestTargetFindMapPoi::OnActivateNow() {
    QuestTargetMapPoiBase::OnActivateNow();
    // The scan outlives deactivation, so on a second activation an earlier one may still be
    // running; without the cancel there would be two. A point already found starts no new scan.
    CancelCalls("ScanForPoi");
    if (Current() < 1) CallRepeating("ScanForPoi", kScanSeconds, kScanSeconds, [this] { ScanForPoi(); });
}

void QuestTargetFindMapPoi::OnDeactivateNow() {
    // The scan stops only when the point is found or the object goes.
    QuestTargetMapPoiBase::OnDeactivateNow();
}

// Without a van there is nothing to see from, so this pass is skipped and the next one tries
// again. The first match sets the progress and ends the scan by its name.
void QuestTargetFindMapPoi::ScanForPoi() {
    AdventureMapPlayer* van = Van();
    if (!van) return;
    for (MapPointOfInterest* point : van->GetPoiInVision()) {
        if (point && point->Id() == _pointOfInterestId) {
            Reached();
            CancelCalls("ScanForPoi");
            return;
        }
    }
}

// Works as the scan for a point does: it survives deactivation, is restarted under the same name,
// and is left off once the tile has been found.
void QuestTargetFindMapResourceTile::OnActivateNow() {
    QuestTargetMapPoiBase::OnActivateNow();
    CancelCalls("ScanForResourceTiles");
    if (Current() < 1) CallRepeating("ScanForResourceTiles", kScanSeconds, kScanSeconds, [this] { ScanForResourceTiles(); });
}

void QuestTargetFindMapResourceTile::OnDeactivateNow() { QuestTargetMapPoiBase::OnDeactivateNow(); }

void QuestTargetFindMapResourceTile::ScanForResourceTiles() {
    AdventureMapPlayer* van = Van();
    if (!van) return;
    for (MapTile* tile : van->GetTilesInVision()) {
        // Any tile of the wanted kind in the van's vision will do; which one it was is not kept.
        if (tile && tile->LocationResType() == _resourceType) {
            Reached();
            CancelCalls("ScanForResourceTiles");
            return;
        }
    }
}

// The base version is not called, because it demands a pointOfInterestId and would reject this
// target's data. What it reads besides that, showHint, is therefore read here.
void QuestTargetFindMapResourceTile::ReadData(QuestDataReader& r) {
    // The kind names no point: its goal is a tile.
    r.Read("resourceType", _resourceType);
    r.Read("showHint", _showHint);
}

// --- a tagged map object -----------------------------------------------------------------------------

void QuestTargetFindMapTaggedTile::OnStart() {
    if (!GameContextRoot::HasServices()) return;  // the quest table's own checks
    Inject();
    if (_gameController) {
        // The subscription captures this and lasts until OnDestroyed, so the target reacts to the
        // map opening and closing even while it is inactive.
        _mapListener = _gameController->OnAdventureMapOpened().Subscribe([this](bool opened) { OnMapOpened(opened); });
    }
}

void QuestTargetFindMapTaggedTile::OnDestroyed() {
    _mapListener.Dispose();
    QuestTargetBase::OnDestroyed();
}

// Looks for the first object on the map with the wanted tag. A closed map gives null, so a marker
// is never taken from a map that is not in view.
engine::Transform* QuestTargetFindMapTaggedTile::FindMarker() const {
    AdventureMapController* map = MapController();
    if (!map || !map->gameObject().activeInHierarchy()) return nullptr;
    for (HintableObject* object : map->gameObject().GetComponentsInChildren<HintableObject>()) {
        if (object->ObjectTag() == tileTag) return &object->transform();
    }
    return nullptr;
}

bool QuestTargetFindMapTaggedTile::IsCompleted(const IPlayerData& data) {
    (void)data;
    if (!_gameController) Inject();
    // The marker is searched for only while none is known, which spares a walk through the map's
    // objects on each call. OnMapOpened drops it when the map closes.
    if (!trTileHinted) trTileHinted = FindMarker();
    // Two tests must pass. The van must be within distance of the marker, the limit included;
    // ignoreTileTag waives this and asks only that there is a van. Then each kind in mustBeInArea
    // must occur on some tile in the van's radius, not necessarily the same tile. An empty list
    // passes, leaving the first test to decide.
    if (ignoreTileTag || trTileHinted) {
        AdventureMapPlayer* van = Van();
        bool near = van != nullptr;
        if (near && !ignoreTileTag) {
            const engine::Vector3 d = van->transform().position() - trTileHinted->position();
            near = d.magnitude() <= distance;
        }
        if (near) {
            std::vector<std::shared_ptr<TileMapData>> area = van->GetTilesDataInConsideRadius();
            const bool all = std::all_of(mustBeInArea.begin(), mustBeInArea.end(), [&](LocationResourceType type) {
                return std::any_of(area.begin(), area.end(), [type](const auto& tile) { return tile && tile->LocResType() == type; });
            });
            if (all) {
                // Never set back, so the goal remains met after the van drives on.
                SetCurrent(1);
                _showHint = false;
            }
        }
    }
    return Current() >= 1;
}

void QuestTargetFindMapTaggedTile::OnMapOpened(bool opened) {
    // Once the goal is met or the data has turned hints off, opening and closing the map has no
    // effect here.
    if (!_showHint) return;
    if (!opened) {
        trTileHinted = {};
        CallAfterFrames(kMapTargetHintBackCall, kMapTargetHintBackFrames, [this] { _showHint = true; });
    }
    // Scheduled for both directions: a second after opening, ShowHint marks the tile; a second
    // after closing, it lights the map button.
    CallLater(kMapTargetShowHintCall, 1.0, [this] { ShowHint(); });
}

void QuestTargetFindMapTaggedTile::ShowHint() {
    if (!isActive || !_showHint || (playerData && IsCompleted(*playerData))) return;
    if (!_questHints) Inject();
    if (!_questHints) return;
    if (AdventureMapIsOpen()) {
        // The marker returned is kept because IsCompleted measures the van's distance to it, and
        // the highlight below needs its position.
        trTileHinted = _questHints->ShowTaggedMapTile(tileTag);
        if (_showTileHighlightHint && trTileHinted) {
            if (AdventureMapController* map = MapController()) map->HighlightTileOnPos(trTileHinted->position());
        }
    } else {
        _questHints->ShowMapButtonHint(true, _showHintDim);
    }
}

void QuestTargetFindMapTaggedTile::OnActivateNow() {
    QuestTargetBase::OnActivateNow();
    if (_uiSystem) _uiSystem->CloseAllClosablePopups();
}

// The tile highlight is not one of the hint pointers, so it has to be hidden by a call of its own.
void QuestTargetFindMapTaggedTile::OnDeactivateNow() {
    QuestTargetBase::OnDeactivateNow();
    ClearAllHintPointers();
    if (_questHints) {
        _questHints->ShowMapButtonHint(false, false);
        _questHints->ShowCampButtonHint(false, false);
    }
    if (AdventureMapController* map = MapController()) map->HideHighlightTile();
}

void QuestTargetFindMapTaggedTile::ReadData(QuestDataReader& r) {
    tileTag = r.node().RequiredString("tileTag");
    r.Read("distance", distance);
    for (const std::string& name : r.Strings("mustBeInArea")) {
        LocationResourceType type{};
        if (engine::ParseEnum(name, type)) {
            // Only names that parse are added; an unknown one is reported with its text and left
            // out, and reading goes on so that further mistakes are reported as well.
            mustBeInArea.push_back(type);
        } else {
            r.node().Error("mustBeInArea", "'" + name + "' is not a kind of map tile");
        }
    }
    r.Read("ignoreTileTag", ignoreTileTag);
    r.Read("showHint", _showHint);
    r.Read("showHintDim", _showHintDim);
    r.Read("showTileHighlightHint", _showTileHighlightHint);
}

// --- back in the camp ----------------------------------------------------------------------------------

bool QuestTargetGoToLocation::IsCompleted(const IPlayerData& data) {
    (void)data;
    if (!isActive) return false;
    // Follows what is on screen: progress returns to 0 when the camp is hidden again. While the
    // target is inactive the last value is kept.
    SetCurrent(MapTargetCampShown(_gameController) ? 1 : 0);
    return Current() >= 1;
}

void QuestTargetGoToLocation::ShowHint() {
    if (!_questHints) Inject();
    if (_questHints) _questHints->ShowCampButtonHint(true, false);
    // The dimmed form needs the camp button of the map's own interface, so it is used only while
    // the map is open.
    if (_showHintDimOnMap && AdventureMapIsOpen() && _hintSystem) {
        AdventureMapController* map = MapController();
        auto* ui = map ? map->gameObject().GetComponentInChildren<AdventureMapUI>(true) : nullptr;
        if (engine::GameObject* button = ui ? ui->CampButtonObject() : nullptr) _hintSystem->ActivateHintDimButton(button, true);
    }
}

void QuestTargetGoToLocation::OnDeactivateNow() {
    QuestTargetBase::OnDeactivateNow();
    if (_questHints) _questHints->ShowCampButtonHint(false, false);
    // Does not ask whether the map is open, unlike ShowHint: the map may have closed since the
    // button was raised, and the dimming must still be taken off.
    if (_showHintDimOnMap && _hintSystem) {
        AdventureMapController* map = MapController();
        auto* ui = map ? map->gameObject().GetComponentInChildren<AdventureMapUI>(true) : nullptr;
        if (engine::GameObject* button = ui ? ui->CampButtonObject() : nullptr) _hintSystem->ActivateHintDimButton(button, false);
    }
}

void QuestTargetGoToLocation::ReadData(QuestDataReader& r) { r.Read("showHintDimOnMap", _showHintDimOnMap); }

// --- the camp set near a kind of tile ---------------------------------------------------------------------

void QuestTargetGoToLocationNearResource::ScanForResourceTiles() {
    AdventureMapPlayer* van = Van();
    if (!van) return;
    std::vector<std::shared_ptr<TileMapData>> area = van->GetTilesDataInConsideRadius();
    _isNearResources = std::any_of(area.begin(), area.end(), [this](const auto& tile) { return tile && tile->LocResType() == _resourceType; });
    if (_questHints) _questHints->ShowCampButtonHint(_isNearResources, false);
    RaiseCampButton(_isNearResources);
}

// Used both to raise the button and to lower it again, and does nothing unless the quest data asks
// for the dimmed form.
void QuestTargetGoToLocationNearResource::RaiseCampButton(bool raise) {
    if (!_showHintDimOnMap || !_hintSystem) return;
    AdventureMapController* map = MapController();
    auto* ui = map ? map->gameObject().GetComponentInChildren<AdventureMapUI>(true) : nullptr;
    if (engine::GameObject* button = ui ? ui->CampButtonObject() : nullptr) _hintSystem->ActivateHintDimButton(button, raise);
}

bool QuestTargetGoToLocationNearResource::IsCompleted(const IPlayerData& data) {
    (void)data;
    if (!isActive) return false;
    // The two halves come from different moments: nearness from the last scan on the map, the camp
    // from the present scene. A van last seen near the tiles completes the goal when the camp
    // appears; one last seen away from them does not.
    SetCurrent(_isNearResources && MapTargetCampShown(_gameController) ? 1 : 0);
    return Current() >= 1;
}

void QuestTargetGoToLocationNearResource::OnMapOpened(bool opened) {
    _showHint = opened;
    // The world position is worked out from the configured tile position at each change, since it
    // can only be asked of an existing map.
    if (AdventureMapController* map = MapController()) _targetPos = map->GetTileWorldPos(_setCampOnPos);
    if (opened) {
        CancelCalls(kMapTargetShowHintCall);
        CallRepeating(kMapTargetShowHintCall, kMapTargetHintRepeatSeconds, kMapTargetHintRepeatSeconds, [this] { ShowHint(); });
        return;
    }
    ClearHints();
    CallAfterFrames(kMapTargetHintBackCall, kMapTargetHintBackFrames, [this] { _showHint = true; });
    // The last scan on the map decides: back in the camp there is nothing to scan.
    CancelCalls("ScanForResourceTiles");
}

void QuestTargetGoToLocationNearResource::ShowHint() {
    if (!isActive || !_showHint || (playerData && IsCompleted(*playerData))) return;
    if (!_questHints) Inject();
    if (!AdventureMapIsOpen()) {
        if (_questHints) _questHints->ShowMapButtonHint(true, false);
        return;
    }
    if (_showCampOnPos) {
        if (AdventureMapController* map = MapController()) _targetHighlight = map->HighlightTileOnPos(_targetPos);
        // ShowHint can run several times, so a pointer is added only if none is held; a second one
        // would overwrite the first, which could then no longer be removed.
        if (engine::Transform* marker = _targetHighlight.Get(); marker && !_hintPointer && _hintSystem) {
            _hintPointer = _hintSystem->AddHintPointer(*marker);
        }
    }
    // One pass with the map open is enough, so the series started by OnMapOpened ends here. With
    // the map closed the early return above keeps it going.
    CancelCalls(kMapTargetShowHintCall);
}

// Takes away the marks on the map but leaves the camp button as the last scan decided: still lit
// when the van is near the tiles. A caller that wants it out must do so afterwards.
void QuestTargetGoToLocationNearResource::ClearHints() {
    ClearAllHintPointers();
    if (_questHints) {
        _questHints->ShowMapButtonHint(false, false);
        _questHints->ShowCampButtonHint(_isNearResources, false);
    }
    if (AdventureMapController* map = MapController()) map->HideHighlightTile();
    RaiseCampButton(_isNearResources);
    // Clearing every pointer leaves one over a bare transform: it goes by its own call.
    if (_hintPointer && _hintSystem) _hintSystem->RemoveHintPointer(_hintPointer, _targetHighlight.Get());
    // Forgetting the pointer lets the next ShowHint add a new one.
    _hintPointer = nullptr;
}

void QuestTargetGoToLocationNearResource::OnActivateNow() {
    QuestTargetBase::OnActivateNow();
    CancelCalls("ScanForResourceTiles");
    CallRepeating("ScanForResourceTiles", kScanSeconds, kScanSeconds, [this] { ScanForResourceTiles(); });
    if (AdventureMapIsOpen()) {
        // If the map is already open, no opening event will come to fill in the position, so it is
        // taken now.
        if (AdventureMapController* map = MapController()) _targetPos = map->GetTileWorldPos(_setCampOnPos);
    }
    // The old subscription goes first, so that a repeated activation does not make OnMapOpened run
    // twice for one event.
    _mapListener.Dispose();
    if (_gameController) {
        _mapListener = _gameController->OnAdventureMapOpened().Subscribe([this](bool opened) { OnMapOpened(opened); });
    }
    // Called for its effect on the progress; the answer itself is not needed here.
    if (playerData) IsCompleted(*playerData);
}

void QuestTargetGoToLocationNearResource::OnDeactivateNow() {
    QuestTargetBase::OnDeactivateNow();
    _mapListener.Dispose();
    CancelCalls("ScanForResourceTiles");
    ClearHints();
    // Must follow ClearHints, which lights the camp button again if the last scan was near the
    // tiles. The same holds for the lowering below.
    if (_questHints) _questHints->ShowCampButtonHint(false, false);
    RaiseCampButton(false);
}

void QuestTargetGoToLocationNearResource::ReadData(QuestDataReader& r) {
    r.Read("resourceType", _resourceType);
    r.Read("setCampOnPos", _setCampOnPos);
    r.Read("showCampOnPos", _showCampOnPos);
    r.Read("showHint", _showHint);
    r.Read("showHintDimOnMap", _showHintDimOnMap);
}

// --- onto the map ------------------------------------------------------------------------------------

bool QuestTargetGoToAdventureMap::IsCompleted(const IPlayerData& data) {
    (void)data;
    if (!isActive) return false;
    if (!_gameController) Inject();
    // True only while the map is open: progress drops to 0 when it closes, as long as the target
    // is active.
    SetCurrent(AdventureMapIsOpen() ? 1 : 0);
    return Current() >= 1;
}

void QuestTargetGoToAdventureMap::ShowHint() {
    if (!_showHint || (playerData && IsCompleted(*playerData))) return;
    if (!_questHints) Inject();
    // The popups that give way to a talk give way to the lit button too.
    if (_uiSystem) _uiSystem->CloseAllClosablePopups();
    if (_questHints) _questHints->ShowMapButtonHint(true, _showHintDim);
}

void QuestTargetGoToAdventureMap::OnDeactivateNow() {
    QuestTargetBase::OnDeactivateNow();
    if (_questHints) _questHints->ShowMapButtonHint(false, _showHintDim);
}

void QuestTargetGoToAdventureMap::ReadData(QuestDataReader& r) {
    r.Read("showHint", _showHint);
    r.Read("showHintDim", _showHintDim);
}

bool QuestTargetGoToAdvMapWithIndex::IsCompleted(const IPlayerData& data) {
    (void)data;
    if (!isActive) return false;
    if (!_gameController) Inject();
    AdventureMapController* map = MapController();
    // Being on the map is not enough: a current map must be present and carry the wanted index,
    // otherwise progress returns to 0.
    SetCurrent(map && map->CurrentMap() && map->MapIndex() == _mapIndex ? 1 : 0);
    return Current() >= 1;
}

void QuestTargetGoToAdvMapWithIndex::ShowHint() {
    // The hint only leads to the map. Once there, the player gets no pointer towards the wanted
    // index.
    if (!_showHint || AdventureMapIsOpen() || (playerData && IsCompleted(*playerData))) return;
    if (!_questHints) Inject();
    if (_questHints) _questHints->ShowMapButtonHint(true, false);
}

void QuestTargetGoToAdvMapWithIndex::OnActivateNow() {
    QuestTargetBase::OnActivateNow();
    _mapListener.Dispose();
    if (!_gameController) return;
    // The flag passed in is ignored, so opening and closing both end the hint. Without a
    // controller no subscription is made and the hint stays as configured.
    _mapListener = _gameController->OnAdventureMapOpened().Subscribe([this](bool) {
        // The way to the map is known after the first trip: no more lit button.
        _showHint = false;
        if (_questHints) _questHints->ShowMapButtonHint(false, false);
    });
}

void QuestTargetGoToAdvMapWithIndex::OnDeactivateNow() {
    QuestTargetBase::OnDeactivateNow();
    _mapListener.Dispose();
    if (_questHints) _questHints->ShowMapButtonHint(false, false);
}

void QuestTargetGoToAdvMapWithIndex::ReadData(QuestDataReader& r) {
    r.Read("showHint", _showHint);
    r.Read("mapIndex", _mapIndex);
}

bool QuestTargetGoToNearestTileMap::IsCompleted(const IPlayerData& data) {
    (void)data;
    if (!_gameController) Inject();
    // A goal once met is kept, and the tiles are no longer searched.
    if (Current() < 1) {
        AdventureMapController* map = MapController();
        AdventureMapPlayer* van = Van();
        if (map && van) {
            const engine::Vector3 at = van->transform().position();
            for (MapTile* tile : map->GetMapTilesOfType(_tileMapType)) {
                // The limit is included and the first tile within it settles the matter, not
                // necessarily the nearest. With maxDistance 5, a tile exactly 5 away counts.
                if (engine::Vector3::Distance(tile->transform().position(), at) <= maxDistance) {
                    SetCurrent(1);
                    break;
                }
            }
        }
    }
    return Current() >= 1;
}

void QuestTargetGoToNearestTileMap::ShowHint() {
    if (!isActive || !_showHint || (playerData && IsCompleted(*playerData))) return;
    if (!_questHints) Inject();
    if (!_questHints) return;
    if (!AdventureMapIsOpen()) {
        _questHints->ShowMapButtonHint(true, false);
        return;
    }
    // Passes on the same type and distance that IsCompleted uses, so hint and goal agree. The
    // repeated call is cancelled only when a tile could be shown; otherwise a later try is still
    // possible.
    if (_questHints->ShowNearestMapTile(_tileMapType, maxDistance)) CancelCalls(kMapTargetShowHintCall);
}

void QuestTargetGoToNearestTileMap::OnDeactivateNow() {
    QuestTargetBase::OnDeactivateNow();
    ClearAllHintPointers();
    if (_questHints) _questHints->ShowMapButtonHint(false, false);
}

void QuestTargetGoToNearestTileMap::ReadData(QuestDataReader& r) {
    r.Read("tileMapType", _tileMapType);
    r.Read("maxDistance", maxDistance);
    r.Read("showHint", _showHint);
}

} // namespace game
