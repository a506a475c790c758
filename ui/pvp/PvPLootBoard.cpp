/*
 * Moves item stacks between the opponent's slots and the characters' lines. AddLine appends a
 * line, while SetOpponentStorage replaces the whole opponent side; both come before the moves,
 * which change nothing unless they return Moved.
 */
#include "ui/pvp/PvPLootBoard.h"

#include <algorithm>

#include "data/saves/PvPData.h"

namespace game {

void PvPLootBoard::AddLine(std::string charId, bool fell, int rewardSlotsPerChar) {
    Line line;
    line.charId = std::move(charId);
    // With rewardSlotsPerChar at 2, slots 0 and 1 are open and 2 and 3 locked.
    for (int i = 0; i < COUNT_SLOTS; ++i) line.slots.push_back(Slot{nullptr, fell || i >= rewardSlotsPerChar});
    _lines.push_back(std::move(line));
}

void PvPLootBoard::SetOpponentStorage(const std::vector<ItemPtr>& items, int freeSlots) {
    _opponent.clear();
    for (int i = 0; i < std::max(0, freeSlots); ++i) {
        // Three free slots and two items leave the third slot empty but open, so a returned stack
        // can land there. A negative count gives no slots.
        _opponent.push_back(Slot{static_cast<size_t>(i) < items.size() ? items[static_cast<size_t>(i)] : nullptr, false});
    }
}

PvPLootBoard::Move PvPLootBoard::TakeFromOpponent(size_t oppSlot) {
    // An index out of range and a slot without a stack both count as Nothing, so a stale tap does
    // no harm.
    if (oppSlot >= _opponent.size() || !_opponent[oppSlot].Holds()) return Move::Nothing;
    for (Line& line : _lines) {
        for (Slot& slot : line.slots) {
            if (!slot.Empty()) continue;
            slot.item = std::move(_opponent[oppSlot].item);
            _opponent[oppSlot].item = nullptr;
            return Move::Moved;
        }
    }
    return Move::NoFreeSlot;
}

PvPLootBoard::Move PvPLootBoard::ReturnToOpponent(size_t line, size_t slot) {
    if (line >= _lines.size() || slot >= _lines[line].slots.size()) return Move::Nothing;
    Slot& own = _lines[line].slots[slot];
    if (!own.Holds()) return Move::Nothing;
    for (Slot& opp : _opponent) {
        if (!opp.Empty()) continue;
        opp.item = std::move(own.item);
        own.item = nullptr;
        return Move::Moved;
    }
    return Move::NoFreeSlot;
}

std::vector<std::shared_ptr<PvPStealItemsByChar>> PvPLootBoard::TakeItemsByChar() const {
    std::vector<std::shared_ptr<PvPStealItemsByChar>> out;
    for (const Line& line : _lines) {
        std::vector<ItemPtr> items;
        for (const Slot& slot : line.slots) {
            // The pointer is copied, so the board keeps its stacks.
            if (slot.Holds()) items.push_back(slot.item);
        }
        auto entry = std::make_shared<PvPStealItemsByChar>();
        entry->Setup(line.charId, std::move(items));
        out.push_back(std::move(entry));
    }
    return out;
}

int PvPLootBoard::CountTaken() const {
    int count = 0;
    for (const Line& line : _lines) {
        for (const Slot& slot : line.slots) count += slot.Holds() ? 1 : 0;
    }
    return count;
}

} // namespace game
