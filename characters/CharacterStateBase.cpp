/*
 * Ties a state to the character that runs it, copies that character's services, and reaches its
 * movement, animation and props. A derived state calls this OnStartState before its own work,
 * because _character and the service references are filled there. The accessors look the character
 * up again at each call and give null without one, so callers test the result. The status check is
 * a named delayed call, which lets a later request replace or cancel it.
 */
#include "characters/CharacterStateBase.h"

#include "characters/CharacterAnimationController.h"
#include "characters/CharacterPropActivator.h"
#include "characters/CharacterView.h"
#include "core/IGameFactory.h"
#include "data/hints/IHintSystem.h"
#include "data/items/IGameData.h"
#include "data/items/ItemEnums.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"

namespace game {

namespace {
constexpr const char* kCharacterStatusCheck = "StatusCheck";
constexpr int kCharacterStatusCheckFrames = 6;   // five frames after the next one begins
} // namespace

void CharacterStateBase::OnStartState(IStateMachine* machine, const StateArgs& args) {
    BaseStateMachineState::OnStartState(machine, args);
    // Counts 1 at the first start, 2 at its end and 3 at the next start, so a callback that
    // captured 1 no longer matches once that run is over.
    ++_run;
    // Null when the machine is not a CharacterView; Inject then returns early and the accessors
    // give null.
    _character = dynamic_cast<CharacterView*>(machine);
    Inject();
}

void CharacterStateBase::OnEndState() {
    BaseStateMachineState::OnEndState();
    ++_run;
}

void CharacterStateBase::Inject() {
    CharacterView* character = _character.Get();
    if (!character) return;
    _gameData = character->GameData();
    _playerData = character->PlayerData();
    _playerLogic = character->PlayerLogic();
    _gameFactory = character->GameFactory();
    _hintSystem = character->HintSystem();
}

CharacterMovement* CharacterStateBase::Movement() const {
    CharacterView* character = _character.Get();
    return character ? character->Movement() : nullptr;
}

CharacterAnimationController* CharacterStateBase::Animation() const {
    CharacterView* character = _character.Get();
    return character ? character->AnimationController() : nullptr;
}

CharacterPropActivator* CharacterStateBase::Props() const {
    CharacterView* character = _character.Get();
    return character ? character->PropActivator() : nullptr;
}

void CharacterStateBase::DropLoad() {
    if (CharacterAnimationController* animation = Animation()) {
        animation->SetIsCarrying(false);
        animation->SetIsCarryingBucket(false);
    }
    if (CharacterPropActivator* props = Props()) {
        props->DeactivateEquipment(static_cast<int>(EquipmentType::Bucket));
        // Needs its own call, because DeactivateAll leaves the back basket as it is.
        props->ActivateBackBasket(false);
        props->DeactivateAll();
    }
}

void CharacterStateBase::ScheduleStatusCheck() {
    CancelCalls(kCharacterStatusCheck);
    CallAfterFrames(kCharacterStatusCheck, kCharacterStatusCheckFrames, [this] {
        if (CharacterView* character = _character.Get()) character->UpdateCharacterStatus();
    });
}

void CharacterStateBase::CancelStatusCheck() { CancelCalls(kCharacterStatusCheck); }

} // namespace game
