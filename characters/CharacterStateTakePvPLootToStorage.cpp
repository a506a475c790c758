/*
 * Brings a character's loot to the storage and hands it to the inventory. OnStartState dresses the
 * character for carrying and starts the walk; on arrival the StoreLoot coroutine waits until the
 * items fit, plays the putting-down clip, passes the loot to the player logic and asks for Idle.
 * No order takes part, so the state changes the character's state itself and completes no stage.
 */
#include "characters/CharacterStateTakePvPLootToStorage.h"

#include "characters/CharacterAnimationController.h"
#include "characters/CharacterMovement.h"
#include "characters/CharacterPropActivator.h"
#include "characters/CharacterState.h"
#include "characters/CharacterView.h"
#include "core/CharacterStatusType.h"
#include "core/ICharacterStatusPopup.h"
#include "core/IGameFactory.h"
#include "data/camp/IBuilding.h"
#include "data/items/ItemEnums.h"
#include "data/items/Storage.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/async/Task.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace game {

void CharacterStateTakePvPLootToStorage::OnStartState(IStateMachine* machine, const StateArgs& args) {
    CharacterStateBase::OnStartState(machine, args);
    takedItems = Arg<std::vector<ItemPtr>>(args, 0);
    storageIsFull = !LootFits();
    // The flag may still be true from an earlier run, and StoreLoot would then skip its wait for
    // the clip.
    _broughtBack = false;
    CharacterAnimationController* animation = Animation();
    CharacterPropActivator* props = Props();
    if (animation) {
        animation->StopMiningAnimation();
        animation->SetIsCarrying(true);
    }
    if (props) {
        for (EquipmentType tool : {EquipmentType::Axe, EquipmentType::Scissors, EquipmentType::Hammer, EquipmentType::Pick,
                                   EquipmentType::Spear}) {
            props->DeactivateEquipment(static_cast<int>(tool));
        }
        props->ActivateBackBasket(true);
    }

    IPlayerLogic* logic = _playerLogic.Get();
    storageBuilding = logic ? logic->GetStorageBuilding() : nullptr;
    CharacterMovement* movement = Movement();
    if (!movement) return;
    movement->Stop(nullptr, nullptr);
    if (animation) movement->SetAnimationController(animation);
    // Loot goes home at the fresh walking pace, whatever the character's state.
    movement->SetMaxSpeed(kLootMoveSpeed);
    movement->SetEndReachedDistance(kEndReachedDistance);
    const int run = _run;
    auto arrived = [this, run] {
        // The coroutine gets a counted reference and tests it after each wait, so it can tell when
        // the state is gone.
        if (run == _run) StartRoutine(StoreLoot(engine::Ref<CharacterStateTakePvPLootToStorage>(this)));
    };
    if (auto* building = dynamic_cast<engine::Component*>(storageBuilding.Get())) {
        movement->SetTarget(&building->transform(), arrived, false);
    } else {
        arrived();   // no storage building to walk to: the loot is put down here
    }
}

bool CharacterStateTakePvPLootToStorage::LootFits() const {
    CharacterView* character = Character();
    Storage* storage = character ? character->DefaultStorage() : nullptr;
    // A missing character or storage counts as no room, so StoreLoot keeps waiting instead of
    // going on without a storage.
    return storage && storage->CanAdd(takedItems);
}

engine::Task<void> CharacterStateTakePvPLootToStorage::StoreLoot(engine::Ref<CharacterStateTakePvPLootToStorage> self) {
    // The reference is tested before LootFits on each pass, because the state may have been
    // destroyed during the 500 ms delay.
    while (self && !self->LootFits()) {
        self->storageIsFull = true;
        // One bubble serves the whole wait; a new one is opened only when the held reference is
        // empty.
        if (!self->_charStatusPopup) {
            if (CharacterView* character = self->Character()) {
                engine::Ref<CharacterStateTakePvPLootToStorage> state = self;
                self->_charStatusPopup = character->OpenStatusPopup(
                    CharacterStatusType::FullStorage, [state] { if (state) state->OnBubbleTapped(); }, true);
            }
        }
        co_await engine::Delay(kRetryMs);
    }
    if (!self) co_return;
    self->storageIsFull = false;
    if (auto* bubble = dynamic_cast<engine::Component*>(self->_charStatusPopup.Get())) {
        bubble->scene().Destroy(bubble->gameObject());
    }
    self->_charStatusPopup = nullptr;
    self->DropLoad();
    if (CharacterAnimationController* animation = self->Animation()) {
        engine::Ref<CharacterStateTakePvPLootToStorage> state = self;
        // The clip only sets a flag, and the loop below looks at it once a frame. Without an
        // animation controller the wait is left out.
        animation->PlayBringBackAnimation([state] {
            if (state) state->_broughtBack = true;
        });
        while (self && !self->_broughtBack) co_await engine::NextFrame();
    }
    if (!self) co_return;
    CharacterView* character = self->Character();
    IPlayerLogic* logic = self->_playerLogic.Get();
    if (!character) co_return;
    // The inventory receives the loot only now, after the room check and the clip, and before Idle
    // is requested.
    if (logic) logic->DropMyPvPLootIntoInventory(character->Id());
    character->SetState(static_cast<int>(CharacterState::Idle), {});
}

void CharacterStateTakePvPLootToStorage::OnBubbleTapped() {
    // The half-second look notices new room by itself.
    if (CharacterView* character = Character()) character->OpenStorageWithLockedSlot();
}

void CharacterStateTakePvPLootToStorage::OnEndState() {
    CharacterStateBase::OnEndState();
    DropLoad();
    // StoreLoot removes the bubble when room is found; this removes one still open when the state
    // ends during the wait.
    if (auto* bubble = dynamic_cast<engine::Component*>(_charStatusPopup.Get())) bubble->scene().Destroy(bubble->gameObject());
    _charStatusPopup = nullptr;
}

} // namespace game
