/*
 * Plays one dialogue as a story step, trying again every second until nothing stands in its way.
 * Activation resolves the services and schedules the tries; a try that gets through cancels the
 * schedule and hands the dialogue service a callback, which resets the cameras, may bring back the
 * camp's display and reports the step finished. The second step kind turns the timed start off,
 * measures the distance between two named objects twice a second and enters the same try once they
 * are close.
 */
#include "story/scenario/GameScenarioStepDialog.h"

#include "core/GameContextRoot.h"
#include "core/IDialogueSystem.h"
#include "core/IGameController.h"
#include "core/IGameStage.h"
#include "core/IUISystem.h"
#include "core/camera/CameraController2.h"
#include "core/popups/BasePopup.h"
#include "core/popups/ICampUi.h"
#include "core/popups/IPopupDialogueWaitsFor.h"
#include "engine/math/Vector.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {
constexpr const char* kStartDialogAfterSeconds = "StartDialogAfterSeconds";
constexpr const char* kScanDistance = "ScanDistance";
constexpr double kScanDistancePeriod = 0.5;
} // namespace

namespace scenario_steps {

engine::GameObject* FindActiveObject(engine::Scene& scene, const std::string& name) {
    if (name.empty()) return nullptr;
    for (engine::Transform* t : scene.FindAll<engine::Transform>()) {
        if (t->gameObject().GetName() == name) return &t->gameObject();
    }
    return nullptr;
}

} // namespace scenario_steps

// --- dialogue step ------------------------------------------------------------------------------

void GameScenarioStepDialog::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    dialogueSystem = services.Resolve<IDialogueSystem>();
    _uiSystem = services.Resolve<IUISystem>();
    _gameController = services.Resolve<IGameController>();
}

void GameScenarioStepDialog::ActivateNow() {
    GameScenarioStepBase::ActivateNow();
    Inject();
    // A try reads the services, so they are resolved before the first one is scheduled.
    if (!skipStartDialog) RepeatDialogTries(afterSeconds);
}

void GameScenarioStepDialog::RepeatDialogTries(double firstDelay) {
    // Dropping the earlier series keeps a single one running. With a firstDelay of 3 the tries
    // come after 3, 4, 5 seconds and so on, until one gets through.
    CancelCalls(kStartDialogAfterSeconds);
    CallRepeating(kStartDialogAfterSeconds, firstDelay, 1.0, [this] { StartDialogAfterSeconds(); });
}

void GameScenarioStepDialog::StartDialogAfterSeconds() { (void)TryStartDialog(); }

bool GameScenarioStepDialog::TryStartDialog() {
    // Returning false leaves any repeating call in place, so a blocked try only costs a wait until
    // the next one.
    if (_gameController && _gameController->Battle()) return false;
    // News the player has not closed yet (a level and its rewards, the welcome back) is neither
    // covered nor closed unseen: the dialogue comes once it is gone.
    if (_uiSystem) {
        for (BasePopup* popup : _uiSystem->GetOpenedPopups()) {
            if (dynamic_cast<IPopupDialogueWaitsFor*>(popup)) return false;
        }
    }
    // The start is settled from here on; with the series cancelled first, no later tick can start
    // the same dialogue again.
    CancelCalls(kStartDialogAfterSeconds);
    if (!dialogueSystem) {
        // Without the dialogue service the story would stop here for good; let it go on.
        engine::Log::Error("Dialogue step '" + StepId() + "' has no dialogue system; '" + dialogName +
                           "' is skipped");
        // Takes the same way out as a played dialogue, and the true below tells the caller not to
        // retry.
        OnDialogFinished();
        return true;
    }
    if (_uiSystem) _uiSystem->CloseAllClosablePopups();
    dialogueSystem->StartDialogue(dialogName, [this] { OnDialogFinished(); }, nullptr, _choice1Available,
                                  _choice2Available, _needHideUi);
    return true;
}

void GameScenarioStepDialog::OnDialogFinished() {
    ResetTargetForAllCameras(scene());
    if (_needShowUiInFinish && _gameController) {
        if (auto* camp = dynamic_cast<ICampUi*>(_gameController->CurStage())) camp->SetUiVisible(true);
    }
    // Comes last because the scenario ends this step and starts the next one inside this call;
    // restoring the display afterwards could undo what the next step's start hooks set.
    SendFinishedStepEvent();
}

void GameScenarioStepDialog::Reflect(engine::Fields& f) {
    GameScenarioStepBase::Reflect(f);
    f("dialogName", dialogName);
    f("afterSeconds", afterSeconds);
    f("_choice1Available", _choice1Available);
    f("_choice2Available", _choice2Available);
    f("_needHideUi", _needHideUi);
    f("_needShowUiInFinish", _needShowUiInFinish);
    f("skipStartDialog", skipStartDialog);
}

// --- dialogue when two objects meet -------------------------------------------------------------

void GameScenarioStepDialogObjectNearObject::ActivateNow() {
    // Must be set before the base activation, which reads it: otherwise the timer would start the
    // dialogue without the objects having met.
    skipStartDialog = true;
    GameScenarioStepDialog::ActivateNow();
    CallRepeating(kScanDistance, kScanDistancePeriod, kScanDistancePeriod, [this] { ScanDistance(); });
}

void GameScenarioStepDialogObjectNearObject::ScanDistance() {
    // Each name is looked up again on every scan until it is found, so an object that becomes
    // active after the step has started still counts.
    if (!obj1) obj1 = scenario_steps::FindActiveObject(scene(), objectName1);
    if (!obj2) obj2 = scenario_steps::FindActiveObject(scene(), objectName2);
    engine::GameObject* a = obj1.Get();
    engine::GameObject* b = obj2.Get();
    if (!a || !b) return;
    // The limit itself is within reach: with an actionDistance of 2, objects 2 apart meet, while
    // objects 3 apart wait for the next scan.
    if (engine::Vector3::Distance(a->transform().position(), b->transform().position()) > actionDistance) return;
    // Meeting once is enough; the objects may part again while the dialogue is still held back.
    CancelCalls(kScanDistance);
    // A battle open at the moment they meet would leave the step running for good: keep trying
    // every second as the plain dialogue step does.
    if (!TryStartDialog()) RepeatDialogTries(1.0);
}

void GameScenarioStepDialogObjectNearObject::Reflect(engine::Fields& f) {
    GameScenarioStepDialog::Reflect(f);
    f("objectName1", objectName1);
    f("objectName2", objectName2);
    f("actionDistance", actionDistance);
}

} // namespace game
