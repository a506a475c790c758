#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/pvp/IPvPLootPopup.h"
#include "core/popups/BasePopup.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "ui/pvp/PvPLootBoard.h"

namespace engine {
class Image;
} // namespace engine

namespace game {

class CharacterData;
class IGameFactory;
class IPlayerData;
class PvPDataReward;
class PvPStealItemsByChar;
class StorageSlot;
class StorageSlotView;

// One character that fought: its portrait (red when it fell) and the slots it carries home.
class UIPvPCharacterLine : public engine::Component {
public:
    // Makes the line's slots from the slot template; slot i is locked when the character fell
    // or i reaches the slots each character may carry.
    void Setup(const CharacterData& charData, int rewardSlotsPerChar);
    const std::string& CharId() const { return _charId; }
    const std::vector<StorageSlotView*>& Slots() const { return _slots; }

    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Image> charIcon;
    engine::Ref<StorageSlotView> activeSlotTemplate;
    std::string _charId;
    std::vector<StorageSlotView*> _slots;
};

// After a won raid: the opponent's storage and a line per character that fought; a tap moves a
// whole stack across. When it closes, the battle reads what each character took.
class PvPStealFromOpponentStoragePopup : public BasePopup, public IPvPLootPopup {
public:
    PvPStealFromOpponentStoragePopup();
    ~PvPStealFromOpponentStoragePopup() override;

    // args[0]: the opponent's reward (std::shared_ptr<PvPDataReward>).
    void Setup(const PopupArgs& args) override;
    // One entry per character line, with the items of its open slots.
    std::vector<std::shared_ptr<PvPStealItemsByChar>> TakeItemsByChar() const override { return _board.TakeItemsByChar(); }
    const PvPLootBoard& Board() const { return _board; }

    void OnOpponentSlotClicked(StorageSlotView* view);
    void OnOwnSlotClicked(StorageSlotView* view);

    void Reflect(engine::Fields& f) override;

private:
    void Refresh();
    void ShowSlot(StorageSlotView* view, const PvPLootBoard::Slot& slot);

    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IGameFactory> _gameFactory;
    engine::Ref<UIPvPCharacterLine> unitLineTemplate;
    engine::Ref<StorageSlotView> itemSlotTemplate;
    std::shared_ptr<PvPDataReward> pvpDataReward;
    std::vector<UIPvPCharacterLine*> unitLines;
    std::vector<StorageSlotView*> oppStorageSlots;
    PvPLootBoard _board;
    // What a view shows of a stack (the views read a storage slot); one per stack, kept while
    // the stack moves between views.
    std::map<const IItem*, std::unique_ptr<StorageSlot>> _displaySlots;
};

} // namespace game
