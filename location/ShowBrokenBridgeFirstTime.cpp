/*
 * Plays a one-off camera trip to the bridge as a coroutine started from OnStart. The saved flag is
 * tested twice, before the routine starts and again once the way is free, and it becomes "1" only
 * at the very end, so a trip cut short leaves it at "0". While the trip drives the rig it keeps
 * CanMove off, the same switch SomethingInTheWay reads to see that another sequence holds the
 * camera.
 */
#include "location/ShowBrokenBridgeFirstTime.h"

#include "core/GameContextRoot.h"
#include "core/IUISystem.h"
#include "core/analytics/CommonEvent.h"
#include "core/camera/CameraController2.h"
#include "core/popups/CutsceneBoxView.h"
#include "core/popups/IPopupMustBeHideForDialog.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace game {

void ShowBrokenBridgeFirstTime::Reflect(engine::Fields& f) { f("trBrokenBridge", trBrokenBridge); }

void ShowBrokenBridgeFirstTime::Inject() {
    GameContextRoot* root = scene().FindFirst<GameContextRoot>(true);
    if (!root) return;
    const engine::Container& services = root->container();
    // A service that is not bound keeps the pointer it had. Without the player logic OnStart gives
    // up; without the UI system only the popup test is dropped.
    if (services.IsBound<IPlayerLogic>()) _playerLogic = services.Resolve<IPlayerLogic>();
    if (services.IsBound<IUISystem>()) _uiSystem = services.Resolve<IUISystem>();
}

void ShowBrokenBridgeFirstTime::OnStart() {
    Inject();
    if (!_playerLogic || !trBrokenBridge) return;
    if (_playerLogic->GetParameterValue(PARAMETER_FLAG_NAME) != "0") return;
    // The routine is static and gets a Ref, which it tests again after its waits because the
    // component may be gone by then.
    StartRoutine(ShowBridge(engine::Ref<ShowBrokenBridgeFirstTime>(this)));
}

bool ShowBrokenBridgeFirstTime::SomethingInTheWay() const {
    // A scene without a rig does not block here; ShowBridge then skips the flight itself.
    if (const CameraController2* rig = scene().FindFirst<CameraController2>(); rig && !rig->CanMove) return true;
    if (!_uiSystem) return false;
    for (BasePopup* popup : _uiSystem->GetOpenedPopups()) {
        if (dynamic_cast<IPopupMustBeHideForDialog*>(popup) || dynamic_cast<CutsceneBoxView*>(popup)) return true;
    }
    return false;
}

engine::Task<void> ShowBrokenBridgeFirstTime::ShowBridge(engine::Ref<ShowBrokenBridgeFirstTime> self) {
    co_await engine::WaitSeconds(kStartDelay);
    while (self && self->SomethingInTheWay()) co_await engine::NextFrame();
    // The profile may have been told meanwhile that there is nothing to show (seen, or skipped).
    if (!self || !self->_playerLogic || self->_playerLogic->GetParameterValue(PARAMETER_FLAG_NAME) != "0") co_return;
    CommonEvent::SendEvent("CinematicStart", {"id", kCinematicId});

    engine::Ref<CameraController2> rig(self->scene().FindFirst<CameraController2>());
    if (rig && self->trBrokenBridge) {
        rig->CanMove = false;
        const engine::Vector3 start = rig->transform().position();
        const engine::Vector3 end = self->trBrokenBridge->position();
        // There, a hold, and back: the rig is placed each frame, never left to glide.
        float timer = 0.f;
        while (timer < 1.f && rig) {
            // The timer is both seconds and the fraction of the way, so a leg takes about one
            // second: at 0.25 the camera stands a quarter of the way along.
            rig->SetCameraPosition(start + (end - start) * timer, true);
            timer += engine::Time::deltaTime();
            co_await engine::NextFrame();
        }
        // The last frame's step falls short of 1: each leg ends exactly where it goes.
        if (rig) rig->SetCameraPosition(end, true);
        co_await engine::WaitSeconds(kHoldSeconds);
        timer = 0.f;
        while (timer < 1.f && rig) {
            rig->SetCameraPosition(end + (start - end) * timer, true);
            timer += engine::Time::deltaTime();
            co_await engine::NextFrame();
        }
        if (rig) rig->SetCameraPosition(start, true);
        if (rig) rig->CanMove = true;
    }
    if (!self) co_return;
    CommonEvent::SendEvent("CinematicFinish", {"id", kCinematicId});
    // Reached without a rig too, so the flag is then set although nothing flew.
    if (self->_playerLogic) self->_playerLogic->SetParameter(PARAMETER_FLAG_NAME, "1", true);
}

} // namespace game
