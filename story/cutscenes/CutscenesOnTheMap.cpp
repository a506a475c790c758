/*
 * Runs the adventure map's cutscenes as scenario steps: an activated step polls for the object it
 * has to show, then plays its timeline as a coroutine. Find fills in the game controller, the
 * target and the camera rig, which the fog clearing and the timelines then use. A timeline goes
 * from the start analytics through waits and camera glides to the finished-step event and the
 * finish analytics. It gets there without a rig too, skipping the camera moves, so the scenario is
 * not left waiting. Camera movement or selection switched off at the start has to be switched on
 * again before that end.
 */
#include "story/cutscenes/CutscenesOnTheMap.h"

#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/camera/CameraController2.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "map/AdventureMap.h"
#include "map/AdventureMapController.h"
#include "map/AdventureMapPlayer.h"
#include "map/FogOfWarController.h"
#include "map/HintableObject.h"
#include "map/MapStoryPoints.h"
#include "story/cutscenes/CutsceneTools.h"

namespace game {

namespace {
constexpr const char* kFindMapTarget = "FindMapTarget";
constexpr double kMapFinderPeriod = 0.5;
constexpr float kFogClearRadius = 5.f;

// Null unless the controller object exists, carries the component and is active, so callers treat
// a closed map just like an absent one.
AdventureMapController* OpenMapController(IGameController* gameController) {
    engine::GameObject* object = gameController ? gameController->AdventureMapController() : nullptr;
    auto* controller = object ? object->GetComponent<AdventureMapController>() : nullptr;
    return controller && controller->Active() ? controller : nullptr;
}
} // namespace

// --- what they share ---------------------------------------------------------------------------------

void MapCutsceneBase::ActivateNow() {
    GameScenarioStepBase::ActivateNow();
    // The first look comes after half a second, not at once, even if the target is already there.
    // The name is the handle by which Find stops the repetition.
    CallRepeating(kFindMapTarget, kMapFinderPeriod, kMapFinderPeriod, [this] { Find(); });
}

// One look for the target. Returning early leaves the repeating call in place, so the next look
// comes half a second later, for as long as it takes.
void MapCutsceneBase::Find() {
    // Resolved before FindTarget, because CutsceneShowCastleBack reaches the van through this
    // pointer.
    _gameController = GameContextRoot::Services().TryResolve<IGameController>();
    engine::Transform* target = FindTarget();
    if (!target) return;
    // Stopped before the timeline starts; a further tick would find the target again and start a
    // second timeline over the first.
    CancelCalls(kFindMapTarget);
    _target = target;
    // The map's own rig while the map is open; else the first active one.
    AdventureMapController* map = OpenMapController(_gameController);
    cameraController = map && map->CameraController() ? map->CameraController() : scene().FindFirst<CameraController2>();
    StartRoutine(PlayCutscene());
}

void MapCutsceneBase::ClearFog() {
    FogOfWarController* fog = scene().FindFirst<FogOfWarController>();
    if (fog && _target) fog->ClearFOGPlaceNow(_target->position(), kFogClearRadius);
}

void MapCutsceneBase::Reflect(engine::Fields& f) { GameScenarioStepBase::Reflect(f); }

// Null while no hintable object carries the tag, which keeps Find looking.
engine::Transform* MapTaggedCutsceneBase::FindTarget() {
    HintableObject* tagged = HintableObject::FindWithTag(scene(), hintableObjectTag);
    return tagged ? &tagged->transform() : nullptr;
}

void MapTaggedCutsceneBase::Reflect(engine::Fields& f) {
    MapCutsceneBase::Reflect(f);
    f("hintableObjectTag", hintableObjectTag);
}

// --- the timelines -----------------------------------------------------------------------------------

engine::Task<> CutsceneShowBrokenBridge::PlayCutscene() {
    // The waits add up to four seconds: one after the fog is cleared, then three with the camera
    // on the bridge. The rig and the target are read anew after a wait, as either may have gone
    // meanwhile.
    cutscenes::SendCinematicStart(AnalyticsId());
    ClearFog();
    co_await engine::WaitSeconds(1.0);
    if (CameraController2* rig = cameraController.Get(); rig && _target) {
        rig->SetFocusOnObject(_target.Get(), true);
        rig->SetCurrentZoom(CameraController2::CameraZoom::Min, false);
    }
    co_await engine::WaitSeconds(3.0);
    // Releases the focus even if the target has gone since; only the rig is needed here.
    if (CameraController2* rig = cameraController.Get()) rig->UnfocusObjects(true);
    SendFinishedStepEvent();
    cutscenes::SendCinematicFinish(AnalyticsId());
}

engine::Task<> CutsceneShowCastle::PlayCutscene() {
    cutscenes::SendCinematicStart(AnalyticsId());
    // Held from before the first wait, so that a drag cannot shift the point the glide starts
    // from.
    if (CameraController2* rig = cameraController.Get()) rig->CanMove = false;
    ClearFog();
    co_await engine::WaitSeconds(1.0);
    if (CameraController2* rig = cameraController.Get(); rig && _target) {
        co_await cutscenes::GlideCamera(cameraController, rig->transform().position(), _target->position(), cutscenes::kGlideSeconds);
    }
    // No glide back follows: the camera stays at the castle, and CutsceneShowCastleBack is the
    // step that moves it to the van.
    co_await engine::WaitSeconds(1.0);
    if (CameraController2* rig = cameraController.Get()) rig->CanMove = true;
    SendFinishedStepEvent();
    cutscenes::SendCinematicFinish(AnalyticsId());
}

engine::Task<> CutsceneShowCastleWithBattle::PlayCutscene() {
    cutscenes::SendCinematicStart(AnalyticsId());
    CameraController2* rig = cameraController.Get();
    if (rig) {
        rig->ResetTarget(true);
        rig->CanMove = false;
    }
    // Outside the rig test, as is its counterpart near the end: selection is held and released
    // even when there is no camera.
    if (_gameController) _gameController->EnableSelection(false);
    ClearFog();
    co_await engine::WaitSeconds(1.0);
    const engine::Vector3 from = rig ? rig->transform().position() : engine::Vector3{};
    if (rig && cameraController && _target) {
        co_await cutscenes::GlideCamera(cameraController, from, _target->position(), cutscenes::kGlideSeconds);
    }
    // Awaited, so the camera stays on the castle until the last stump and the boss are shown; the
    // two seconds after it start only then.
    co_await PlayShowStumpsCutscene();
    co_await engine::WaitSeconds(2.0);
    if (cameraController && _target) {
        // Starts from the target's own position, not the rig's: the outward glide places nothing
        // on its final frame, so the rig may stand slightly short of it.
        co_await cutscenes::GlideCamera(cameraController, _target->position(), from, cutscenes::kGlideSeconds);
    }
    if (CameraController2* still = cameraController.Get()) still->CanMove = true;
    if (_gameController) _gameController->EnableSelection(true);
    SendFinishedStepEvent();
    cutscenes::SendCinematicFinish(AnalyticsId());
}

engine::Task<> CutsceneShowCastleWithBattle::PlayShowStumpsCutscene() {
    // Hidden points too: the stumps stand inactive on the map until now.
    std::vector<engine::Ref<engine::GameObject>> stumps;
    for (MapPointOfInterestStumpAttackingCastle* stump : scene().FindAll<MapPointOfInterestStumpAttackingCastle>(true)) {
        // Checked before adding: with three positions and five points found, the first three are
        // kept, and an empty list shows no stumps at all. The saving and the boss below do not
        // depend on it.
        if (stumps.size() >= stumpPositions.size()) break;
        stumps.emplace_back(&stump->gameObject());
    }
    for (const engine::Ref<engine::GameObject>& stump : stumps) {
        // The list was gathered before the waits, so a stump destroyed since is passed over
        // without spending its time. A shown one takes 0.1 + 0.5 seconds, so three take 1.8.
        if (!stump) continue;
        stump->SetActive(true);
        co_await engine::WaitSeconds(0.1);
        cutscenes::StrikeLightning(scene(), lightningFlashTemplate, lightningTemplate, stump.Get());
        co_await engine::WaitSeconds(0.5);
    }
    // Saved at once: a game closed from here on finds the stumps at the castle and the boss shown.
    if (auto* logic = GameContextRoot::Services().TryResolve<IPlayerLogic>()) {
        logic->SetParameter(MapPointOfInterestStumpAttackingCastle::MY_STATUS_TOKEN, "1", true);
        logic->SetParameter(MapPointOfInterestAdvMap1_Boss1::MY_STATUS_TOKEN, "1", true);
    }
    // The search includes inactive objects, since the boss may still be hidden. It runs whether or
    // not the parameters could be saved.
    if (auto* boss = scene().FindFirst<MapPointOfInterestAdvMap1_Boss1>(true)) boss->gameObject().SetActive(true);
    // The map takes its points again, so the tiles hold the new ones back and the van can enter them.
    if (AdventureMapController* map = OpenMapController(_gameController)) {
        if (AdventureMap* current = map->CurrentMap()) current->Setup(map);
    }
}

void CutsceneShowCastleWithBattle::Reflect(engine::Fields& f) {
    MapTaggedCutsceneBase::Reflect(f);
    // Both lightning keys begin with an underscore that their members lack; the key is what the
    // data is matched by, so renaming a member must leave it as it is.
    f("_lightningTemplate", lightningTemplate);
    f("_lightningFlashTemplate", lightningFlashTemplate);
    f("stumpPositions", stumpPositions);
}

// Needs the map open with a van on it; until then it gives null and Find tries again.
engine::Transform* CutsceneShowCastleBack::FindTarget() {
    AdventureMapController* map = OpenMapController(_gameController);
    AdventureMapPlayer* van = map ? map->MapPlayer() : nullptr;
    return van ? &van->transform() : nullptr;
}

engine::Task<> CutsceneShowCastleBack::PlayCutscene() {
    cutscenes::SendCinematicStart(AnalyticsId());
    if (CameraController2* rig = cameraController.Get()) rig->CanMove = false;
    // Half a second's pause and a one-second glide make up the whole timeline; the fog is left as
    // it is and the camera stays at the van.
    co_await engine::WaitSeconds(0.5);
    if (CameraController2* rig = cameraController.Get(); rig && _target) {
        co_await cutscenes::GlideCamera(cameraController, rig->transform().position(), _target->position(), cutscenes::kGlideSeconds);
    }
    if (CameraController2* rig = cameraController.Get()) rig->CanMove = true;
    SendFinishedStepEvent();
    cutscenes::SendCinematicFinish(AnalyticsId());
}

engine::Task<> CutsceneShowHintableObject::PlayCutscene() {
    cutscenes::SendCinematicStart(AnalyticsId());
    ClearFog();
    CameraController2* rig = cameraController.Get();
    if (rig) {
        rig->ResetTarget(true);
        rig->CanMove = false;
    }
    if (_gameController) _gameController->EnableSelection(false);
    co_await engine::WaitSeconds(1.0);
    // The Ref is tested beside the raw pointer, which was taken before the wait and cannot tell by
    // itself that the rig has gone.
    if (rig && cameraController && _target) {
        // Both ends are copied before the first glide, so the way back retraces the way out even
        // if the target moves or vanishes during the stay. With showTime at 1 the timeline lasts
        // about four seconds: wait, glide, stay, glide.
        const engine::Vector3 from = rig->transform().position();
        const engine::Vector3 to = _target->position();
        co_await cutscenes::GlideCamera(cameraController, from, to, cutscenes::kGlideSeconds);
        co_await engine::WaitSeconds(showTime);
        co_await cutscenes::GlideCamera(cameraController, to, from, cutscenes::kGlideSeconds);
    }
    if (CameraController2* still = cameraController.Get()) still->CanMove = true;
    if (_gameController) _gameController->EnableSelection(true);
    SendFinishedStepEvent();
    cutscenes::SendCinematicFinish(AnalyticsId());
}

void CutsceneShowHintableObject::Reflect(engine::Fields& f) {
    MapTaggedCutsceneBase::Reflect(f);
    f("nameForAnalytics", nameForAnalytics);
    f("showTime", showTime);
}

} // namespace game
