#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "data/items/IItem.h"

namespace game {

class PvPStealItemsByChar;

// What the loot popup moves about: the opponent's storage slots and, per character that fought,
// the slots it can carry. A tap moves a whole stack from one side to the first free slot of the
// other; a stack is only ever in one slot, so nothing is taken twice or lost.
class PvPLootBoard {
public:
    static constexpr int COUNT_SLOTS = 4;

    struct Slot {
        ItemPtr item;
        bool locked = false;
        bool Empty() const { return !item && !locked; }
        bool Holds() const { return item && !locked; }
    };
    struct Line {
        std::string charId;
        std::vector<Slot> slots;
    };
    enum class Move { Moved, NoFreeSlot, Nothing };

    // A character's line: COUNT_SLOTS slots, all locked when it fell, else open up to the slots
    // each character may carry.
    void AddLine(std::string charId, bool fell, int rewardSlotsPerChar);
    // `freeSlots` slots holding the reward's items in order; items past them are not offered.
    void SetOpponentStorage(const std::vector<ItemPtr>& items, int freeSlots);

    // The opponent's stack to the first free own slot (lines in order, slots in order).
    Move TakeFromOpponent(size_t oppSlot);
    // An own stack back to the first free opponent slot.
    Move ReturnToOpponent(size_t line, size_t slot);

    const std::vector<Line>& Lines() const { return _lines; }
    const std::vector<Slot>& Opponent() const { return _opponent; }
    // One entry per line, in order, with what its open slots hold (possibly nothing).
    std::vector<std::shared_ptr<PvPStealItemsByChar>> TakeItemsByChar() const;
    int CountTaken() const;

private:
    std::vector<Line> _lines;
    std::vector<Slot> _opponent;
};

} // namespace game
