/*
 * Polls twice a second for the camp's van, then glides the camera to it from wherever the rig
 * stands. Activation starts the polling. The search that succeeds ends it and starts the routine
 * that moves the camera and finishes the step.
 */
#include "story/cutscenes/CutsceneShowFiredVan.h"

#include "core/camera/CameraController2.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "location/CustomObjectVan.h"
#include "story/cutscenes/CutsceneTools.h"

namespace game {

namespace {
constexpr const char* kFindVan = "FindVan";
constexpr double kVanFinderPeriod = 0.5;
} // namespace

void CutsceneShowFiredVan::ActivateNow() {
    GameScenarioStepBase::ActivateNow();
    CallRepeating(kFindVan, kVanFinderPeriod, kVanFinderPeriod, [this] { FindVan(); });
}

void CutsceneShowFiredVan::FindVan() {
    objVan = cutscenes::FindCampVan(scene());
    if (!objVan) return;
    // The repeat ends before the routine starts; another tick would find the van again and start a
    // second glide.
    CancelCalls(kFindVan);
    cameraController = scene().FindFirst<CameraController2>();
    StartRoutine(PlayCutscene());
}

engine::Task<> CutsceneShowFiredVan::PlayCutscene() {
    cutscenes::SendCinematicStart(kAnalyticsId);
    // With no rig the glide is skipped, but the wait and the finish event still come.
    if (CameraController2* rig = cameraController.Get(); rig && objVan) {
        const engine::Vector3 from = rig->transform().position();
        const engine::Vector3 to = objVan->transform().position();
        co_await cutscenes::GlideCamera(cameraController, from, to, cutscenes::kGlideSeconds);
    }
    co_await engine::WaitSeconds(1.0);
    SendFinishedStepEvent();
    cutscenes::SendCinematicFinish(kAnalyticsId);
}

void CutsceneShowFiredVan::Reflect(engine::Fields& f) { GameScenarioStepBase::Reflect(f); }

} // namespace game
