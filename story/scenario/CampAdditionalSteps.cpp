/*
 * Scenario steps for the camp that act when a step starts or ends: they switch taps and camera
 * drags, hide and restore the UI around a cutscene, move the camera or the characters, and offer a
 * camera tutorial. Services and the current stage are looked up when a step runs, and a missing
 * one makes the work that depends on it drop out silently. Cutscene start and end are separate
 * steps that share no state, so what one switches off is restored only if the other also runs.
 * Delayed work goes through named calls, which the step cancels when it ends.
 */
#include "story/scenario/CampAdditionalSteps.h"

#include "characters/CharacterView.h"
#include "core/Constants.h"
#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IGameStage.h"
#include "core/IUISystem.h"
#include "core/camera/CameraController2.h"
#include "core/popups/CutsceneBoxView.h"
#include "core/popups/ICampUi.h"
#include "data/items/ItemInventory.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "location/ICampStage.h"
#include "location/IEntityTag.h"
#include "location/ObjectSelectorLocation.h"
#include "story/CameraMoveTutorialPopup.h"
#include "story/scenario/GameScenarioStepDialog.h"

namespace game {

namespace scenario_steps {

// Gives the stage only if it also implements ICampUi, otherwise null. A null controller or a stage
// of another kind ends in null too, so callers need just one test.
ICampStage* CampStageOf(IGameController* controller) {
    ICampStage* stage = ICampStage::Of(controller ? controller->CurStage() : nullptr);
    return dynamic_cast<ICampUi*>(stage) ? stage : nullptr;
}

} // namespace scenario_steps

namespace {

// Names under which the delayed calls are queued. CancelCalls must get the same name as CallLater,
// or the pending call would outlive its step.
constexpr const char* kMoveCameraCall = "MoveCameraToEntity";
constexpr const char* kCameraTutorialCall = "ShowCameraMoveTutorial";

IGameController* ResolveController() { return GameContextRoot::Services().TryResolve<IGameController>(); }

// The camp's taps and camera drags, on or off, as the stage switches them itself.
void SetCampInteractions(bool enable) {
    ICampStage* camp = scenario_steps::CampStageOf(ResolveController());
    if (!camp) return;
    if (ObjectSelectorLocation* selector = camp->GetObjectSelectorLocation()) selector->SetEnabled(enable);
    if (CameraController2* rig = camp->GetCameraController()) rig->CanMove = enable;
}

// Changes alpha only: the objects stay active and their former alpha is not kept. Empty references
// in the list are skipped.
void SetGroupsAlpha(const std::vector<engine::Ref<engine::CanvasGroup>>& groups, float alpha) {
    for (const engine::Ref<engine::CanvasGroup>& group : groups) {
        if (engine::CanvasGroup* g = group.Get()) g->SetAlpha(alpha);
    }
}

} // namespace

// --- interaction switches -----------------------------------------------------------------------

void StepLocationInteractionStartEnabler::OnStartStep(IGameScenarioStep& step) {
    (void)step;
    SetCampInteractions(_enable);
}

void StepLocationInteractionStartEnabler::Reflect(engine::Fields& f) { f("_enable", _enable); }

// The same switch as the start variant, thrown when the step ends. The direction comes from
// _enable, so false at start with true at end blocks input for just the length of the step.
void StepLocationInteractionEndEnabler::OnEndStep(IGameScenarioStep& step) {
    (void)step;
    SetCampInteractions(_enable);
}

void StepLocationInteractionEndEnabler::Reflect(engine::Fields& f) { f("_enable", _enable); }

void StepDisableObjects::OnStartStep(IGameScenarioStep& step) {
    (void)step;
    // At most one object is switched off per listed name, and a name that finds nothing is
    // skipped. No step here switches them on again.
    for (const std::string& name : objectNames) {
        if (engine::GameObject* object = scenario_steps::FindActiveObject(scene(), name)) object->SetActive(false);
    }
}

void StepDisableObjects::Reflect(engine::Fields& f) { f("objectNames", objectNames); }

// --- cutscene framing ---------------------------------------------------------------------------

void StepStartCutscene::OnStartStep(IGameScenarioStep& step) {
    (void)step;
    const engine::Container& services = GameContextRoot::Services();
    IGameController* controller = services.TryResolve<IGameController>();
    IGameStage* camp = scenario_steps::CampStageOf(controller);
    if (_hideUi) {
        if (auto* ui = dynamic_cast<ICampUi*>(camp)) ui->SetUiVisible(false);
        // StepEndCutscene has its own list, so a group hidden here reappears there only if it is
        // named in both.
        SetGroupsAlpha(_additionalObjToHide, 0.f);
    }
    if (IUISystem* ui = services.TryResolve<IUISystem>()) ui->OpenPopup<CutsceneBoxView>(Constants::CUTSCENE_BOX_POPUP);
    // The selector is switched on whatever stage ICampStage::Of finds, even one without ICampUi,
    // for which camp is null. The UI and the camera need the stricter camp.
    if (ICampStage* stage = ICampStage::Of(controller ? controller->CurStage() : nullptr)) {
        if (ObjectSelectorLocation* selector = stage->GetObjectSelectorLocation()) selector->SetEnabled(false);
    }
    if (camp) {
        if (CameraController2* rig = camp->GetCameraController()) rig->CanMove = false;
    }
}

void StepStartCutscene::Reflect(engine::Fields& f) {
    f("_hideUi", _hideUi);
    f("_additionalObjToHide", _additionalObjToHide);
}

void StepEndCutscene::OnEndStep(IGameScenarioStep& step) {
    (void)step;
    const engine::Container& services = GameContextRoot::Services();
    IGameController* controller = services.TryResolve<IGameController>();
    IGameStage* camp = scenario_steps::CampStageOf(controller);
    if (_showUi) {
        if (auto* ui = dynamic_cast<ICampUi*>(camp)) ui->SetUiVisible(true);
        // Sets full alpha whatever the groups had before the cutscene.
        SetGroupsAlpha(_additionalObjToShow, 1.f);
    }
    // The frame opened on the stage's own popup layer; a static popups root, where one is set, is
    // looked in first.
    CutsceneBoxView* box = nullptr;
    if (IUISystem* ui = services.TryResolve<IUISystem>()) {
        if (engine::Transform* root = ui->GetStaticPopupsRoot()) box = root->gameObject().GetComponentInChildren<CutsceneBoxView>(false);
    }
    // Reached with no box when there is no UI system, no static root, or a root without the frame
    // in it. If the scene has none either, hiding is skipped and input is still restored below.
    if (!box) box = scene().FindFirst<CutsceneBoxView>();
    if (box) box->Hide();
    if (ICampStage* stage = ICampStage::Of(controller ? controller->CurStage() : nullptr)) {
        if (ObjectSelectorLocation* selector = stage->GetObjectSelectorLocation()) selector->SetEnabled(true);
    }
    if (camp) {
        if (CameraController2* rig = camp->GetCameraController()) {
            rig->CanMove = true;
            // The cutscene framed its own shots; the camp goes on in its usual view.
            rig->ReturnHome(false);
        }
    }
}

void StepEndCutscene::Reflect(engine::Fields& f) {
    f("_showUi", _showUi);
    f("_additionalObjToShow", _additionalObjToShow);
}

// --- camera -------------------------------------------------------------------------------------

void StepMoveCameraToEntityWithTag::OnStartStep(IGameScenarioStep& step) {
    (void)step;
    engine::GameObject* tagged = nullptr;
    for (IEntityTag* entity : scene().FindAll<IEntityTag>()) {
        if (entity->EntityTag() == entityTag) {
            tagged = &dynamic_cast<engine::Component*>(entity)->gameObject();
            // The first entity with the tag wins; further ones with the same tag are ignored.
            break;
        }
    }
    if (!tagged) return;
    // The target is fixed now, before the delay, so an entity that walks on meanwhile is not
    // followed.
    const engine::Vector3 target = tagged->transform().position() + cameraOffset;
    engine::Ref<CameraController2> rig = scene().FindFirst<CameraController2>();
    if (!rig) return;
    // Drops a move still waiting from an earlier start, so only the latest target is used.
    CancelCalls(kMoveCameraCall);
    // The lambda holds a Ref and asks it again when it runs, because the camera may be gone by
    // then.
    CallLater(kMoveCameraCall, kMoveDelay, [rig, target] {
        if (CameraController2* r = rig.Get()) r->SetCameraPosition(target, true);
    });
}

void StepMoveCameraToEntityWithTag::OnEndStep(IGameScenarioStep& step) {
    (void)step;
    CancelCalls(kMoveCameraCall);
}

void StepMoveCameraToEntityWithTag::Reflect(engine::Fields& f) {
    f("entityTag", entityTag);
    f("cameraOffset", cameraOffset);
}

void StepMoveCameraTutorial::OnStartStep(IGameScenarioStep& step) {
    (void)step;
    const engine::Container& services = GameContextRoot::Services();
    _playerLogic = services.TryResolve<IPlayerLogic>();
    _playerData = services.TryResolve<IPlayerData>();
    _uiSystem = services.TryResolve<IUISystem>();
    Unsubscribe();
    if (_playerLogic) _playerLogic->OnStartOrder().Add(this, &StepMoveCameraTutorial::OnStartOrder);
    _camera = scene().FindFirst<CameraController2>();
    if (CameraController2* rig = _camera.Get()) rig->OnDrag.Add(this, &StepMoveCameraTutorial::OnCameraDrag);
    _watching = true;
}

void StepMoveCameraTutorial::OnEndStep(IGameScenarioStep& step) {
    (void)step;
    Unsubscribe();
    // Without this a wait begun late in the step could open the tutorial after the step is over.
    CancelCalls(kCameraTutorialCall);
}

void StepMoveCameraTutorial::OnDestroyed() { Unsubscribe(); }

void StepMoveCameraTutorial::Unsubscribe() {
    // The flag makes repeated calls harmless: both the step's end and its destruction come through
    // here.
    if (!_watching) return;
    if (_playerLogic) _playerLogic->OnStartOrder().Remove(this, &StepMoveCameraTutorial::OnStartOrder);
    if (CameraController2* rig = _camera.Get()) rig->OnDrag.Remove(this, &StepMoveCameraTutorial::OnCameraDrag);
    _watching = false;
}

void StepMoveCameraTutorial::OnStartOrder(IOrder2* order) {
    (void)order;
    const int wood = _playerData ? _playerData->Inventory().GetItemAmount(kWoodId) : 0;
    ++ordersCounter;
    // The first order counts only if there is more than 1 wood. With 1 wood and the counter going
    // from 0 to 1, this returns; the next order makes it 2 and passes whatever the wood. With 5
    // wood the first order passes at once.
    if (showPopup || waiting2Seconds || (wood <= 1 && ordersCounter <= 1)) return;
    engine::Log::Info("Show camera move tutorial now!");
    // ShowTutorial leaves this set, so later orders stop at the test above even when a drag kept
    // the popup from opening.
    waiting2Seconds = true;
    CallLater(kCameraTutorialCall, kWaitSeconds, [this] { ShowTutorial(); });
}

void StepMoveCameraTutorial::ShowTutorial() {
    // A drag at any moment of the step shows the player knows it already: no tutorial this step.
    if (cameraDragged || !_uiSystem) return;
    _uiSystem->OpenPopup2<CameraMoveTutorialPopup>(Constants::MOVE_CAMERA_TUTORIAL_POPUP);
    showPopup = true;
}

void StepMoveCameraTutorial::Reflect(engine::Fields& f) { (void)f; }

// --- characters ---------------------------------------------------------------------------------

void ReposInfo::Reflect(engine::Fields& f) {
    f("CharId", CharId);
    f("NewPos", NewPos);
    f("NewRot", NewRot);
}

void StepReposUnits::OnEndStep(IGameScenarioStep& step) {
    (void)step;
    const engine::Container& services = GameContextRoot::Services();
    IPlayerLogic* logic = services.TryResolve<IPlayerLogic>();
    IPlayerData* data = services.TryResolve<IPlayerData>();
    const std::vector<CharacterView*> characters = scene().FindAll<CharacterView>();
    // Entries are applied in list order, so if an id is listed twice the later position stays. An
    // id without a view in the scene is skipped, its record included.
    for (const ReposInfo& info : reposInfos) {
        CharacterView* character = nullptr;
        for (CharacterView* c : characters) {
            if (c->Id() == info.CharId) {
                character = c;
                break;
            }
        }
        if (!character) continue;
        character->transform().SetPosition(info.NewPos);
        character->transform().SetRotation(engine::Quaternion::Euler(info.NewRot));
        if (CharacterData* record = logic ? logic->GetCharacter(info.CharId) : nullptr) {
            // Must follow SetPosition, since it reads the position back from the view. The record
            // is handed the position only; the rotation goes to the view alone.
            record->ApplyDataFrom(character->transform().position());
        }
    }
    if (data) {
        // One save after all the moves, so it comes after the records are updated. The step
        // neither waits for the task nor looks at its result.
        engine::Task<engine::Result<void>> pending = data->Save();
        (void)pending;
    }
}

void StepReposUnits::Reflect(engine::Fields& f) { f("reposInfos", reposInfos); }

} // namespace game
