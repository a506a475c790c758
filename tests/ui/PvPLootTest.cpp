// The loot step after a won raid: which slots each character may fill, where a tapped stack goes,
// and that every stack is in exactly one place whatever the taps.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "data/items/Item.h"
#include "data/saves/PvPData.h"
#include "ui/pvp/PvPLootBoard.h"

namespace {

using game::PvPLootBoard;
using Move = PvPLootBoard::Move;

std::vector<game::ItemPtr> Stacks(int count) {
    std::vector<game::ItemPtr> items;
    for (int i = 0; i < count; ++i) items.push_back(std::make_shared<game::Item>(nullptr, i + 1));
    return items;
}

// How many times each stack is held, on both sides together.
std::map<const game::IItem*, int> Holdings(const PvPLootBoard& board) {
    std::map<const game::IItem*, int> held;
    for (const auto& slot : board.Opponent()) {
        if (slot.item) ++held[slot.item.get()];
    }
    for (const auto& line : board.Lines()) {
        for (const auto& slot : line.slots) {
            if (slot.item) ++held[slot.item.get()];
        }
    }
    return held;
}

TEST(PvPLoot, EachSurvivorCarriesItsShareOfSlotsAndAFallenCharacterNone) {
    PvPLootBoard board;
    board.AddLine("ida", false, 2);
    board.AddLine("ulf", true, 2);
    board.AddLine("wide", false, 9);
    const auto locked = [&](size_t line) {
        std::vector<bool> out;
        for (const auto& slot : board.Lines()[line].slots) out.push_back(slot.locked);
        return out;
    };
    EXPECT_EQ(locked(0), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(locked(1), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(locked(2), (std::vector<bool>{false, false, false, false})) << "never more than four";
}

TEST(PvPLoot, OnlyTheFreeSlotsOfTheOpponentsStorageAreOffered) {
    const auto items = Stacks(10);
    PvPLootBoard board;
    board.SetOpponentStorage(items, 6);
    ASSERT_EQ(board.Opponent().size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(board.Opponent()[i].item, items[i]);

    board.SetOpponentStorage(Stacks(2), 5);
    EXPECT_EQ(board.Opponent().size(), 5u);
    EXPECT_FALSE(board.Opponent()[2].item) << "the rest of the storage is empty";
}

TEST(PvPLoot, ATappedStackGoesToTheFirstFreeSlotAcrossAndEveryStackStaysInOnePlace) {
    const auto items = Stacks(6);
    PvPLootBoard board;
    board.AddLine("ida", false, 2);
    board.AddLine("ulf", true, 2);   // fell: skipped
    board.AddLine("bo", false, 1);
    board.SetOpponentStorage(items, 6);

    struct Tap {
        bool fromOpponent;
        size_t line, slot;   // the opponent's slot in `slot` when fromOpponent
        Move expected;
    };
    const std::vector<Tap> taps = {
        {true, 0, 0, Move::Moved},        // -> ida 0
        {true, 0, 0, Move::Nothing},      // already taken: no second copy
        {true, 0, 3, Move::Moved},        // -> ida 1
        {true, 0, 1, Move::Moved},        // -> bo 0 (ulf fell)
        {true, 0, 2, Move::NoFreeSlot},   // everyone is full: the stack stays
        {false, 1, 0, Move::Nothing},     // a locked slot
        {false, 0, 0, Move::Moved},       // ida 0 back to the first empty opponent slot (0)
        {false, 0, 0, Move::Nothing},     // now empty
        {true, 0, 2, Move::Moved},        // -> ida 0 again
        {true, 0, 5, Move::NoFreeSlot},
    };
    for (size_t i = 0; i < taps.size(); ++i) {
        const Tap& t = taps[i];
        const Move got = t.fromOpponent ? board.TakeFromOpponent(t.slot) : board.ReturnToOpponent(t.line, t.slot);
        EXPECT_EQ(got, t.expected) << "tap " << i;
        const auto held = Holdings(board);
        EXPECT_EQ(held.size(), items.size()) << "tap " << i;
        for (const auto& [item, count] : held) EXPECT_EQ(count, 1) << "tap " << i;
    }
    EXPECT_EQ(board.Lines()[0].slots[0].item, items[2]);
    EXPECT_EQ(board.Lines()[0].slots[1].item, items[3]);
    EXPECT_EQ(board.Lines()[2].slots[0].item, items[1]);
    EXPECT_EQ(board.Opponent()[0].item, items[0]);

    const auto loot = board.TakeItemsByChar();
    ASSERT_EQ(loot.size(), 3u);
    EXPECT_EQ(loot[0]->CharId(), "ida");
    EXPECT_EQ(loot[0]->Items(), (std::vector<game::ItemPtr>{items[2], items[3]}));
    EXPECT_TRUE(loot[1]->Items().empty());
    EXPECT_EQ(loot[2]->Items(), (std::vector<game::ItemPtr>{items[1]}));
    EXPECT_EQ(board.CountTaken(), 3);
}

} // namespace
