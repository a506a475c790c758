/*
 * Watches the distance between two named objects while a story step runs and starts a dialogue
 * when they are close enough. The step's start fetches the services and begins a repeating scan;
 * the scan checks the played flag, then the distance, and stops itself before it starts the
 * dialogue. The flag is written in the dialogue's end callback, which may run after the step's
 * component or the van is gone.
 */
#include "core/camera/CameraController2.h"
#include "story/scenario/StepDialogPlayerNearObject.h"

#include "core/GameContextRoot.h"
#include "core/IDialogueSystem.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/math/Vector.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "story/scenario/GameScenarioStepDialog.h"
#include "story/scenario/IAdventureMapMover.h"

namespace game {

namespace {
constexpr const char* kNearObjectScan = "ScanDistance";
constexpr double kNearObjectScanPeriod = 0.5;
} // namespace

void StepDialogPlayerNearObject::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    _playerLogic = services.Resolve<IPlayerLogic>();
    _dialogSystem = services.Resolve<IDialogueSystem>();
}

void StepDialogPlayerNearObject::OnStartStep(IGameScenarioStep& step) {
    (void)step;
    Inject();
    // A step started again must not leave two scans running under the same name.
    CancelCalls(kNearObjectScan);
    CallRepeating(kNearObjectScan, kNearObjectScanPeriod, kNearObjectScanPeriod, [this] { ScanDistance(); });
}

void StepDialogPlayerNearObject::OnEndStep(IGameScenarioStep& step) {
    (void)step;
    CancelCalls(kNearObjectScan);
}

bool StepDialogPlayerNearObject::ObjectsNear() {
    // An object is searched by name only while its reference is null, so one that appears late is
    // picked up by a later scan.
    if (!obj1) obj1 = scenario_steps::FindActiveObject(scene(), objectName1);
    if (!obj2) obj2 = scenario_steps::FindActiveObject(scene(), objectName2);
    engine::GameObject* a = obj1.Get();
    engine::GameObject* b = obj2.Get();
    // The limit itself counts as near: with actionDistance 3, objects 3 apart pass and objects 3.6
    // apart do not.
    return a && b && engine::Vector3::Distance(a->transform().position(), b->transform().position()) <= actionDistance;
}

void StepDialogPlayerNearObject::ScanDistance() {
    if (!_playerLogic || !_dialogSystem) return;
    const std::string flag = FlagName();
    if (_playerLogic->GetParameterValueInt(flag) > 0) return;  // played before: the scan idles
    if (!ObjectsNear()) return;
    // Stopped before the dialogue starts, or the next scan would start it again, as the flag is
    // still unset.
    CancelCalls(kNearObjectScan);

    IAdventureMapMover* van = nullptr;
    if (HoldsTheVan()) {
        // The mover is looked for on the first object only, so objectName1 has to name the van if
        // it is to be held.
        if (engine::GameObject* a = obj1.Get()) van = a->GetComponent<IAdventureMapMover>();
        if (van) van->SetCanMove(false);
    }
    // The mover interface is no component, so the van is tracked through its component side, which
    // reads null once destroyed.
    engine::Ref<engine::Component> vanRef = dynamic_cast<engine::Component*>(van);
    engine::Ref<StepDialogPlayerNearObject> self = this;
    IPlayerLogic* logic = _playerLogic;
    _dialogSystem->StartDialogue(
        DialogToPlay(),
        [self, vanRef, logic, flag] {
            if (StepDialogPlayerNearObject* alive = self.Get()) ResetTargetForAllCameras(alive->scene());
            // The van is released even when the step's component no longer exists.
            if (auto* mover = dynamic_cast<IAdventureMapMover*>(vanRef.Get())) mover->SetCanMove(true);
            // Marked only once it has been seen to the end: quitting halfway plays it again.
            logic->SetParameter(flag, "1", true);
        },
        nullptr, true, true, true);
}

void StepDialogPlayerNearObject::Reflect(engine::Fields& f) {
    f("objectName1", objectName1);
    f("objectName2", objectName2);
    f("actionDistance", actionDistance);
    f("dialogId", dialogId);
    f("dialogEventName", dialogEventName);
}

std::string StepDialogPlayerNearRuinsBandit::DialogToPlay() const {
    // A state of 1 picks the first dialogue; a state of 0, or no player logic, picks the second.
    const bool farmRunning = _playerLogic && _playerLogic->GetParameterValueInt(kFarmStateParameter) != 0;
    return farmRunning ? "dialogue-ep9-1" : "dialogue-ep9-1.1";
}

} // namespace game
