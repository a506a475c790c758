/*
 * Walks the character to its order's contact point and completes the stage on arrival.
 * OnStartState reads the order and subscribes to the character's energy; each value, the current
 * one included, calls Walk, which stops the movement and sets it off again at the actor's present
 * speed. Without a record Walk is called once directly.
 */
#include "characters/CharacterStateMoveToTarget.h"

#include "characters/CharacterAnimationController.h"
#include "characters/CharacterMovement.h"
#include "characters/CharacterPropActivator.h"
#include "characters/CharacterView.h"
#include "characters/IMiningTarget.h"
#include "data/records/CharacterData.h"
#include "data/records/CharacterEquipment.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"
#include "orders/Order2StageBase.h"

namespace game {

void CharacterStateMoveToTarget::OnStartState(IStateMachine* machine, const StateArgs& args) {
    CharacterStateBase::OnStartState(machine, args);
    _order = Arg<IOrder2*>(args, 0);
    IOrder2* order = _order.Get();
    contactTr = order ? order->ContactTr() : nullptr;
    engine::Transform* target = order ? order->TargetView() : nullptr;
    isMovingTarget = target && target->gameObject().GetComponent<IHuntedAnimal>() != nullptr;
    // The state object is used again for later walks, so the subscription of the last one goes
    // before a new one is made.
    disp.Dispose();
    CharacterView* character = Character();
    // A hunter with a spear that still works goes after the animal with it in hand.
    const CharacterData* record = character ? character->Data() : nullptr;
    if (isMovingTarget && record && record->Equipment().HasEquipment(EquipmentType::Spear, true)) {
        if (CharacterAnimationController* animation = Animation()) animation->SetIsCarryingSpear(true);
        if (CharacterPropActivator* props = Props()) props->ActivateEquipment(static_cast<int>(EquipmentType::Spear));
    }
    if (CharacterData* data = character ? character->Data() : nullptr) {
        // The current value comes at once and starts the walk.
        disp = data->Energy().Subscribe([this](const float&) { Walk(); });
    } else {
        Walk();
    }
    ScheduleStatusCheck();
}

void CharacterStateMoveToTarget::Walk() {
    CharacterMovement* movement = Movement();
    if (!movement) return;
    movement->Stop(nullptr, nullptr);
    IOrder2* order = _order.Get();
    IOrder2Actor* actor = order ? order->MyActor() : nullptr;
    // A non-null actor also means that order is non-null, which the CurrentStage call further down
    // relies on.
    if (!actor) return;   // the stage waits for an actor
    if (CharacterAnimationController* animation = Animation()) movement->SetAnimationController(animation);
    movement->SetMaxSpeed(actor->GetMoveSpeed());
    movement->SetEndReachedDistance(isMovingTarget ? kAnimalEndReachedDistance : kEndReachedDistance);
    // The run number is captured with the callback, so an arrival reported after _run has changed
    // cannot complete a later stage.
    const int run = _run;
    auto arrived = [this, run] {
        if (run != _run) return;
        if (CharacterView* character = Character()) character->CompleteCurrentStage();
    };
    if (engine::Transform* target = contactTr.Get()) {
        // The transform itself is passed, not its position; the last argument tells the movement
        // whether the target may move.
        movement->SetTarget(target, arrived, isMovingTarget);
        return;
    }
    // An order whose target is not in the scene (yet) still has the point its walk was timed to.
    if (auto* walk = dynamic_cast<Order2StageMoveToTarget*>(order->CurrentStage())) {
        movement->SetTarget(walk->TargetPos(), arrived, false);
        return;
    }
    engine::Log::Warning("A walk of order " + order->Id() + " has nowhere to go; it ends where it is");
    // Completing the stage at once keeps the order from waiting for an arrival that cannot happen.
    arrived();
}

void CharacterStateMoveToTarget::OnEndState() {
    CharacterStateBase::OnEndState();
    disp.Dispose();
    // Movement is stopped here as well, so a walk cut short does not carry on under the next
    // state.
    if (CharacterMovement* movement = Movement()) movement->Stop(nullptr, nullptr);
}

void CharacterStateMoveToTarget::OnDestroyed() { disp.Dispose(); }

} // namespace game
