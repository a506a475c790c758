/*
 * Plays one timed sequence: hide the camp's screen, raise the storm, glide to the stumps' place,
 * show them one by one with lightning, glide back and clear the storm. The storm object holds the
 * materials' normal values from the first stage to the last, so its calls must keep their order:
 * read, ramp in, begin the end, ramp out. The stumps are held as refs across the waits and outlive
 * the routine.
 */
#include "story/cutscenes/CutsceneShowMilitantStumps.h"

#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "core/IGameStage.h"
#include "core/camera/CameraController2.h"
#include "core/popups/ICampUi.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "location/CinematicTrunkTag.h"

namespace game {

namespace {
constexpr const char* kBlinkNow = "BlinkNow";

// A stump that was not made or is gone, or one with no animator below it, is passed over, so
// callers need not check.
void SetStumpBlink(engine::GameObject* stump, bool on) {
    if (!stump) return;
    if (auto* animator = stump->GetComponentInChildren<engine::Animator>()) animator->SetBool(kBlinkNow, on);
}
} // namespace

void CutsceneShowMilitantStumps::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    _playerLogic = services.TryResolve<IPlayerLogic>();
    _gameController = services.TryResolve<IGameController>();
    _gameFactory = services.TryResolve<IGameFactory>();
}

void CutsceneShowMilitantStumps::ActivateNow() {
    Inject();
    GameScenarioStepBase::ActivateNow();
    StartRoutine(PlayCutscene());
}

std::vector<engine::GameObject*> CutsceneShowMilitantStumps::StandingStumps() const {
    std::vector<engine::GameObject*> stumps;
    for (CinematicTrunkTag* tag : scene().FindAll<CinematicTrunkTag>()) {
        if (static_cast<int>(stumps.size()) == COUNT_MAGIC_WARRIORS) break;
        stumps.push_back(&tag->gameObject());
    }
    return stumps;
}

// Runs as a routine of its own, so the storm thickens while the main timeline attaches the rain
// and goes on to the camera.
engine::Task<> CutsceneShowMilitantStumps::RampStormIn() {
    while (_storm.StepRampIn(engine::Time::deltaTime())) co_await engine::NextFrame();
}

engine::Task<> CutsceneShowMilitantStumps::PlayCutscene() {
    cutscenes::SendCinematicStart(kAnalyticsId);
    co_await engine::WaitSeconds(1.0);

    // The cast gives null when the current stage has no camp screen; nothing is hidden then.
    if (_gameController) {
        if (auto* camp = dynamic_cast<ICampUi*>(_gameController->CurStage())) camp->SetUiVisible(false);
    }
    // Must come before the ramp, which overwrites these materials. Read later, half-stormy values
    // would be kept as the normal ones and restored at the end.
    _storm.ReadDefaults(scene(), _stormScene.terrainForestMat, _stormScene.envMat);
    co_await engine::WaitSeconds(1.0);

    // Made before the ramp starts, so the ramp's steps have a colour lookup to drive.
    _storm.CreatePostProcessing(_stormScene.colorPostProcessingTemplate, &gameObject());
    StartRoutine(RampStormIn());
    engine::Camera* mainCamera = engine::Camera::main();
    _storm.AttachRain(_stormScene.rainTemplate, mainCamera ? mainCamera->transform().parent() : nullptr);
    co_await engine::WaitSeconds(2.0);

    engine::Ref<CameraController2> rig(scene().FindFirst<CameraController2>());
    // Kept for the glide back, which begins at the stumps and ends here.
    const engine::Vector3 start = rig ? rig->transform().position() : engine::Vector3{};
    if (rig) co_await cutscenes::GlideCamera(rig, start, TRUNKS_CENTER_POSITION, cutscenes::kGlideSeconds);
    co_await engine::WaitSeconds(1.0);

    // A restart after the profile took the stumps finds them standing already: the camp made
    // them at start-up. They are the ones the lightning shows, so the camp never has six.
    std::vector<engine::Ref<engine::GameObject>> stumps;
    std::vector<engine::GameObject*> standing;
    if (_playerLogic && _playerLogic->GetParameterValueInt(PARAMETER_NAME_TRUNKS_LAST) != 0) standing = StandingStumps();
    for (int i = 0; i < COUNT_MAGIC_WARRIORS; ++i) {
        // Standing stumps fill the first places and the factory fills the rest: with two standing,
        // i = 0 and 1 reuse them and i = 2 makes one.
        engine::GameObject* stump = i < static_cast<int>(standing.size()) ? standing[static_cast<size_t>(i)] : nullptr;
        if (!stump && _gameFactory) {
            stump = _gameFactory->CreateMilitantStump(i, TRUNKS_CENTER_POSITION, COUNT_MAGIC_WARRIORS, kStumpsRadius);
        }
        if (!stump) engine::Log::Error("A militant stump could not be made");
        // A null goes in as well. The lightning then shows only its flash, and the blink skips the
        // entry.
        stumps.emplace_back(stump);
        cutscenes::StrikeLightning(scene(), _stormScene.lightningFlashTemplate, _stormScene.lightningTemplate, stump);
        co_await engine::WaitSeconds(0.5);
    }

    // Set after the last stump and before the blink and the glide back, so a run that stops in
    // between is already marked for the check above.
    if (_playerLogic) _playerLogic->SetParameter(PARAMETER_NAME_TRUNKS_LAST, "3", true);
    co_await engine::WaitSeconds(0.5);

    for (auto& stump : stumps) SetStumpBlink(stump.Get(), true);
    co_await engine::WaitSeconds(4.0);

    if (rig) co_await cutscenes::GlideCamera(rig, TRUNKS_CENTER_POSITION, start, cutscenes::kGlideSeconds);
    co_await engine::WaitSeconds(1.0);

    // Resets the way back and stops the rain, so it precedes the first ramp-out step. This ramp is
    // awaited here, unlike the first, and the step finishes only once the storm is gone.
    _storm.BeginEnd();
    while (_storm.StepRampOut(engine::Time::deltaTime())) co_await engine::NextFrame();

    for (auto& stump : stumps) SetStumpBlink(stump.Get(), false);
    // The camp's screen comes back with the step that ends the cutscene's frame; a step that
    // carries none would leave the player without it for good, so then it comes back here.
    if (additionalSteps.empty() && _gameController) {
        if (auto* camp = dynamic_cast<ICampUi*>(_gameController->CurStage())) camp->SetUiVisible(true);
    }
    SendFinishedStepEvent();
    cutscenes::SendCinematicFinish(kAnalyticsId);
}

void CutsceneShowMilitantStumps::Reflect(engine::Fields& f) {
    GameScenarioStepBase::Reflect(f);
    _stormScene.Reflect(f);
}

} // namespace game
