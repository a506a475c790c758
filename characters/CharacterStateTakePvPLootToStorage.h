#pragma once
#include <vector>

#include "characters/CharacterStateBase.h"
#include "data/items/IItem.h"

namespace engine {
template <class T> class Task;
}

namespace game {

class IBuilding;
class ICharacterStatusPopup;

// Carrying a character's share of a won camp's loot home. At a full storage the character waits
// with a full-storage bubble, looking again every half second for as long as it takes; nothing
// is dropped.
class CharacterStateTakePvPLootToStorage : public CharacterStateBase {
public:
    static constexpr float kLootMoveSpeed = 2.47f;
    static constexpr float kEndReachedDistance = 0.25f;
    static constexpr int kRetryMs = 500;

    // args: (the loot items)
    void OnStartState(IStateMachine* machine, const StateArgs& args) override;
    void OnEndState() override;

    bool StorageIsFull() const { return storageIsFull; }

private:
    static engine::Task<void> StoreLoot(engine::Ref<CharacterStateTakePvPLootToStorage> self);
    bool LootFits() const;
    void OnBubbleTapped();

    bool storageIsFull = false;
    engine::Ref<IBuilding> storageBuilding;
    std::vector<ItemPtr> takedItems;
    engine::Ref<ICharacterStatusPopup> _charStatusPopup;   // the full-storage bubble the state holds
    bool _broughtBack = false;                            // the putting-down clip has reached its event
};

} // namespace game
