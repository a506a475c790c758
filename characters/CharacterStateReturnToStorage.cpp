/*
 * Carries an order's items to the storage building, plays the putting-down clip and completes the
 * stage. OnStartState chooses bucket or back basket and notes whether the load fits; the energy
 * subscription then calls Walk, once at the start and again on each change. Arrival leads through
 * OnArrived to Finish, directly if the storage was full and otherwise after the clip. The run
 * number captured by the callbacks keeps late ones from acting on a later run.
 */
#include "characters/CharacterStateReturnToStorage.h"

#include "characters/CharacterAnimationController.h"
#include "characters/CharacterMovement.h"
#include "characters/CharacterPropActivator.h"
#include "characters/CharacterView.h"
#include "data/camp/IBuilding.h"
#include "data/items/ItemEnums.h"
#include "data/items/Storage.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"
#include "orders/Order2StageBase.h"

namespace game {

namespace {

// The tools are named one by one, so other props are left as they are.
void HideToolsForTheWalkHome(CharacterPropActivator& props) {
    for (EquipmentType tool : {EquipmentType::Axe, EquipmentType::Scissors, EquipmentType::Hammer, EquipmentType::Pick,
                               EquipmentType::Spear}) {
        props.DeactivateEquipment(static_cast<int>(tool));
    }
}

} // namespace

void CharacterStateReturnToStorage::OnStartState(IStateMachine* machine, const StateArgs& args) {
    CharacterStateBase::OnStartState(machine, args);
    myOrder = Arg<IOrder2*>(args, 0);
    IOrder2* order = myOrder.Get();
    CharacterView* character = Character();
    Storage* storage = character ? character->DefaultStorage() : nullptr;
    // This is the answer at the start of the walk and is not refreshed on the way. It decides
    // whether the load is put down; CompleteCurrentStage tests the storage again for the order
    // itself.
    storageIsFull = order && storage && !storage->CanAdd(order->TakedItems());

    CharacterAnimationController* animation = Animation();
    CharacterPropActivator* props = Props();
    if (animation) animation->StopMiningAnimation();
    if (props) HideToolsForTheWalkHome(*props);
    // The choice is kept in a field because OnArrived and Finish must treat the hand basket the
    // same way this start did.
    _isReturnWithTakedBucket = order && order->RequiredEquipment() == EquipmentType::Bucket;
    if (_isReturnWithTakedBucket) {
        if (animation) {
            animation->SetIsCarrying(false);
            animation->SetIsCarryingBucket(true);
        }
        if (props) props->ActivateEquipment(static_cast<int>(EquipmentType::Bucket));
    } else {
        if (animation) animation->SetIsCarrying(true);
        if (props) props->ActivateBackBasket(true);
    }

    IPlayerLogic* logic = _playerLogic.Get();
    storageBuilding = logic ? logic->GetStorageBuilding() : nullptr;
    disp.Dispose();
    if (CharacterData* data = character ? character->Data() : nullptr) {
        disp = data->Energy().Subscribe([this](const float&) { Walk(); });
    } else {
        Walk();
    }
}

void CharacterStateReturnToStorage::Walk() {
    CharacterMovement* movement = Movement();
    IOrder2* order = myOrder.Get();
    IOrder2Actor* actor = order ? order->MyActor() : nullptr;
    // Without an actor nothing moves and no arrival is reported, so the stage stays open.
    if (!movement || !actor) return;
    movement->Stop(nullptr, nullptr);
    if (CharacterAnimationController* animation = Animation()) movement->SetAnimationController(animation);
    movement->SetMaxSpeed(actor->GetMoveSpeed());
    movement->SetEndReachedDistance(kEndReachedDistance);
    const int run = _run;
    auto arrived = [this, run] {
        if (run == _run) OnArrived();
    };
    // IBuilding is only an interface; the cast finds the scene component behind it, and with it
    // the transform to walk to. It also gives null when there is no building.
    if (auto* building = dynamic_cast<engine::Component*>(storageBuilding.Get())) {
        movement->SetTarget(&building->transform(), arrived, false);
        return;
    }
    // A camp without its storage building: the walk goes to the point the stage was timed to.
    if (auto* back = dynamic_cast<Order2StageReturnToStorage*>(order->CurrentStage())) {
        engine::Log::Warning("No storage building to carry the items of order " + order->Id() + " to");
        movement->SetTarget(back->TargetPos(), arrived, false);
        return;
    }
    arrived();
}

void CharacterStateReturnToStorage::OnArrived() {
    CharacterPropActivator* props = Props();
    if (!_isReturnWithTakedBucket && props) props->ActivateHandBasket(true);
    // With no room the clip is skipped and the carrying flags and basket stay on, so the character
    // is still seen with its load.
    if (storageIsFull) {
        Finish();
        return;
    }
    if (CharacterAnimationController* animation = Animation()) {
        animation->SetIsCarrying(false);
        animation->SetIsCarryingBucket(false);
    }
    if (props) {
        props->ActivateBackBasket(false);
        props->DeactivateAll();
    }
    CharacterAnimationController* animation = Animation();
    // Without a controller no clip could call back, so the stage is finished here.
    if (!animation) {
        Finish();
        return;
    }
    const int run = _run;
    animation->PlayBringBackAnimation([this, run] {
        if (run == _run) Finish();
    });
}

void CharacterStateReturnToStorage::Finish() {
    // Only the case that showed the hand basket for the clip hides it again: not the bucket, and
    // not a full storage.
    if (!_isReturnWithTakedBucket && !storageIsFull) {
        if (CharacterPropActivator* props = Props()) props->ActivateHandBasket(false);
    }
    // The character looks at the storage again: room may have been made meanwhile, or taken.
    if (CharacterView* character = Character()) character->CompleteCurrentStage();
}

void CharacterStateReturnToStorage::OnEndState() {
    CharacterStateBase::OnEndState();
    disp.Dispose();
    // A load that found no room stays visible after the state ends, because the character goes on
    // waiting with it.
    if (!storageIsFull) DropLoad();
}

void CharacterStateReturnToStorage::OnDestroyed() { disp.Dispose(); }

} // namespace game
