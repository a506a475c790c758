/*
 * Plays a named animation at a custom object for a set time and then completes the order's stage.
 * OnStartState stores the arguments and StartWork launches the Work coroutine, which turns the
 * object's effects on, plays the clip, waits, turns the effects off and reports to the character.
 * OnEndState also covers a stage that is cut short.
 */
#include "characters/CharacterStateCustomAnimation.h"

#include "characters/CharacterAnimationController.h"
#include "characters/CharacterPropActivator.h"
#include "characters/CharacterView.h"
#include "data/orders/IOrderTargets.h"
#include "engine/async/Task.h"
#include "engine/core/Time.h"

namespace game {

void CharacterStateCustomAnimation::OnStartState(IStateMachine* machine, const StateArgs& args) {
    CharacterStateBase::OnStartState(machine, args);
    customObjId = Arg<std::string>(args, 0);
    aniName = Arg<std::string>(args, 1);
    aniTime = Arg<float>(args, 2);
    aniFlagDisableTrigger = Arg<bool>(args, 3);
    reqEquip = Arg<EquipmentType>(args, 4, EquipmentType::Nothing);
    myCustomObject = Arg<ICustomObjectView*>(args, 5);
    if (reqEquip != EquipmentType::Nothing) {
        if (CharacterPropActivator* props = Props()) props->ActivateEquipment(static_cast<int>(reqEquip));
    }
    StartWork();
}

void CharacterStateCustomAnimation::StartWork() {
    // The earlier wait has to stop first, or two coroutines would run and each would complete a
    // stage.
    if (_routine) StopRoutine(_routine);
    _routine = StartRoutine(Work(engine::Ref<CharacterStateCustomAnimation>(this)));
}

void CharacterStateCustomAnimation::SetEffects(bool on) {
    if (ICustomObjectView* object = myCustomObject.Get()) object->SetActionEffects(on);
}

engine::Task<void> CharacterStateCustomAnimation::Work(engine::Ref<CharacterStateCustomAnimation> self) {
    self->startTime = engine::Time::time();
    self->SetEffects(true);
    if (CharacterAnimationController* animation = self->Animation()) {
        animation->PlayCustomAnimation(self->aniName, self->aniFlagDisableTrigger);
    }
    co_await engine::WaitSeconds(self->aniTime);
    // The reference is tested again because the state may have been destroyed during the wait.
    if (!self) co_return;
    self->SetEffects(false);
    if (CharacterView* character = self->Character()) character->CompleteCurrentStage();
}

void CharacterStateCustomAnimation::OnChangeLastTime(float seconds) {
    // The new time counts from now: 3 means three more seconds, however long the clip has already
    // run.
    aniTime = seconds;
    StartWork();
}

void CharacterStateCustomAnimation::OnEndState() {
    CharacterStateBase::OnEndState();
    if (_routine) StopRoutine(_routine);
    SetEffects(false);
    // The tool is copied because a restart within the 0.1 s delay would overwrite reqEquip.
    const EquipmentType tool = reqEquip;
    CallLater("CleanUp", kCleanUpDelay, [this, tool] {
        if (CharacterPropActivator* props = Props()) props->DeactivateEquipment(static_cast<int>(tool));
        if (CharacterAnimationController* animation = Animation()) animation->ClearActiveAnimations();
    });
}

} // namespace game
