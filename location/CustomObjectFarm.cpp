/*
 * Takes the farm's state from a story parameter on activation and plays its dialogues: one when a
 * completed order has brought it to NoPeasants, another on a tap in a later state. When either
 * finishes, the cameras are released.
 */
#include "core/camera/CameraController2.h"
#include "location/CustomObjectFarm.h"

#include <string>

#include "core/Constants.h"
#include "core/IDialogueSystem.h"
#include "core/IUISystem.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/scene/Ref.h"

namespace game {

void CustomObjectFarm::OnActivate() {
    Inject();
    if (_services.playerLogic) SetState(_services.playerLogic->GetParameterValueInt(FARM_STATE_PARAMETER));
}

bool CustomObjectFarm::PreActionFunc() {
    Inject();
    // In state 0, false lets the usual work flow go on. From state 1 up the tap ends here, even
    // when there is no dialogue service.
    if (_state <= 0) return false;
    if (_services.dialogueSystem) {
        // The dialogue can outlast the farm, so the callback holds a reference it can test instead
        // of a bare this.
        engine::Ref<CustomObjectFarm> self(this);
        _services.dialogueSystem->StartDialogue(
            std::string(DIALOGUE_AFTER_PEASANTS_LEFT), [self] { if (self) self->OnDialogueFinished(); }, nullptr, true, true, true);
    }
    return true;
}

void CustomObjectFarm::OnOrderCompleted(int newState) {
    if (newState != static_cast<int>(FarmState::NoPeasants)) return;
    Inject();
    if (!_services.dialogueSystem) return;
    engine::Ref<CustomObjectFarm> self(this);
    _services.dialogueSystem->StartDialogue(
        std::string(DIALOGUE_PEASANTS_LEAVING), [self] { if (self) self->OnDialogueFinished(); },
        [self](int choice) { if (self) self->OnLeavingChoice(choice); }, true, false, true);
}

void CustomObjectFarm::OnDialogueFinished() {
    // The dialogue may have taken the cameras to its speakers: they let go and may move again.
    ResetTargetForAllCameras(scene());
}

void CustomObjectFarm::OnLeavingChoice(int /*choice*/) {
    if (_services.uiSystem) _services.uiSystem->OpenPopup<BasePopup>(Constants::ITEMS_GATHER_POPUP);
}

} // namespace game
