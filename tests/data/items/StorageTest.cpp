/*
 * Checks that a storage's slots and the inventory's entries agree after amounts are added,
 * granted, removed or laid out anew. An entry holds the total of a profile, and the slots show it
 * in stacks: 27 wood with a limit of 20 is one entry and two slots. A shelf describes the saved
 * slots, the world turns it into a player record and loads it, and an act performs one operation
 * and returns a line of text. The tables compare that line, so a single string covers the result,
 * the slots, the free slots and the stock.
 */
#include <gtest/gtest.h>

#include <functional>
#include <algorithm>

#include "ItemTables.h"
#include "LogCapture.h"
#include "data/items/ItemFood.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemTool.h"
#include "data/items/StorageDataProfile.h"

using namespace game;
using itemtest::ItemTable;
using testsupport::LogCapture;

namespace {

// A player's stock as a saved profile holds it: wood and stone (stack limit 20), an axe that
// wears and berries with portions; one inventory entry per profile, its slots in shelf order.
struct Shelf {
    int openSlots = 25;
    // Repeating an id gives several slots of one entry, not several entries.
    std::vector<std::pair<std::string, int>> slots;   // {profile id, amount}
};

// The table comes first because the references are filled from it. It also outlives the inventory,
// whose items point to its profiles, as members are destroyed in reverse order.
struct World {
    ItemTable table;
    ItemProfile& wood = table.Resource("id-item-wood", 20);
    ItemProfile& stone = table.Resource("id-item-stone", 20);
    EquipmentItemProfile& axe = table.Tool("id-item-axe", 100);
    FoodItemProfile& berries = table.Food("id-item-berries", 5, 10);
    ItemInventory inventory;

    explicit World(const Shelf& shelf) {
        ServerPlayerInventory record;
        // A list instead of a map, so that the entries keep the order of the shelf and are not
        // sorted by id.
        std::vector<std::pair<std::string, int>> totals;   // in the order the shelf first shows them
        // Adds up the slots of each id: 20, 20 and 3 wood become one entry of 43.
        for (const auto& [id, amount] : shelf.slots) {
            auto it = std::find_if(totals.begin(), totals.end(), [&](const auto& t) { return t.first == id; });
            if (it == totals.end()) totals.emplace_back(id, amount);
            else it->second += amount;
        }
        for (const auto& [id, amount] : totals) {
            // The unique id is made from the profile id, and the slots below use the same text;
            // this is what ties a slot to its entry. No parameters are given, so the axe and the
            // berries load with their profiles' limits, 100 and 5.
            record.Items.push_back({ClassOf(id), id, "uniq-" + id, amount, {}, {}});
        }
        ServerPlayerStorage storage{shelf.openSlots, {}};
        for (const auto& [id, amount] : shelf.slots) storage.Slots.push_back({"uniq-" + id, id, amount});
        record.Storages.push_back(storage);
        inventory.Deserialize(record, table.Params());
    }
    // Dereferenced without a check, which holds because the constructor puts one storage into the
    // record.
    Storage& storage() { return *inventory.DefaultStorage(); }

    // Each call makes an item with a unique id of its own, so it can join the stock only by its
    // profile.
    ItemPtr Wood(int amount) { return std::make_shared<Item>(&wood, amount); }
    ItemPtr Stone(int amount) { return std::make_shared<Item>(&stone, amount); }

    // "true | id-item-wood 20, id-item-wood 7 | free 0 | stock wood 27"
    std::string Layout(bool result) {
        std::string text = std::string(result ? "true" : "false") + " |";
        // Slots are printed in shelf order, so the expected text also fixes which stack comes
        // first.
        for (const auto& slot : storage().Slots()) text += " " + ShortId(slot->ItemId()) + " " + std::to_string(slot->Amount()) + ",";
        // An empty shelf adds no comma, and the text then reads "true | | free 5 | stock".
        if (text.back() == ',') text.pop_back();
        text += " | free " + std::to_string(storage().FreeSlots()) + " | stock";
        for (const char* id : {"id-item-wood", "id-item-stone"}) {
            // The stock is read from the inventory, not summed from the slots, so amounts counted
            // but not shelved become visible. A stock of 0 is left out.
            if (int amount = inventory.GetItemAmount(id)) text += " " + ShortId(id) + " " + std::to_string(amount);
        }
        return text;
    }

private:
    // The class name decides which item class the inventory creates, and the sort key test needs a
    // real tool and real food.
    std::string ClassOf(const std::string& id) {
        if (id == "id-item-axe") return "Scripts.Data.Items.ItemTool";
        if (id == "id-item-berries") return "Scripts.Data.Items.ItemFood";
        return "Scripts.Data.Items.Item";
    }
    // Cuts the eight characters of the prefix, so "id-item-wood" prints as "wood". An id shorter
    // than that would make substr throw.
    static std::string ShortId(const std::string& id) { return id.substr(std::string("id-item-").size()); }
};

using Act = std::function<std::string(World&)>;

Act Add(int wood) {
    // The add is evaluated as an argument, before Layout runs, so the text shows the shelf after
    // it.
    return [wood](World& w) { return w.Layout(w.storage().AddToStack(w.Wood(wood), true)); };
}
Act CanAddWood(int wood) {
    // This only asks; the layout printed with the answer proves that the question changed nothing.
    return [wood](World& w) { return w.Layout(w.storage().CanAdd(std::vector<ItemPtr>{w.Wood(wood)})); };
}
Act CanAddWoodAndStone(int wood, int stone) {
    // Both items go into one call, so they have to share the free slots. Asked one by one, each
    // could claim the same slot.
    return [=](World& w) { return w.Layout(w.storage().CanAdd(std::vector<ItemPtr>{w.Wood(wood), w.Stone(stone)})); };
}
Act Remove(int wood) {
    return [wood](World& w) {
        w.storage().RemoveFromStack(w.Wood(wood), wood, true, false);
        // The removal gives no result to print, so "true" here is a fixed word and says nothing
        // about success.
        return w.Layout(true);
    };
}
// Into the shelf's first slot; the part that goes into it is the caller's to count.
Act AddToFirstSlot(int wood) {
    // 5 wood put into a slot of 15 show a slot of 20 but a stock of 15. With 6, the one left over
    // goes through the inventory, and the stock becomes 16.
    return [wood](World& w) {
        w.storage().AddToSelectedSlot(*w.storage().Slots()[0], *w.Wood(wood));
        return w.Layout(true);
    };
}
Act Grant(int wood) {
    // Enters through the inventory instead of the storage, to show that a grant also fills the
    // shelf.
    return [wood](World& w) {
        w.inventory.GrantItem(w.Wood(wood));
        return w.Layout(true);
    };
}
Act Nothing() {
    return [](World& w) { return w.Layout(true); };
}
// The sort key of the shelf's first slot, after wearing the entry it shows.
Act SortKeyAfterWear(float wear) {
    return [wear](World& w) {
        // The wear is applied to the inventory's entry, not to the slot; the key is right only if
        // the slot looks the entry up by its unique id. Wood matches neither cast and stays as it
        // is.
        ItemPtr entry = w.inventory.GetItemByUniqId(w.storage().Slots()[0]->UniqItemId());
        if (auto* tool = dynamic_cast<ItemTool*>(entry.get())) tool->DamageNow(wear);
        if (auto* food = dynamic_cast<ItemFood*>(entry.get())) food->UseNow(static_cast<int>(wear));
        return w.storage().Slots()[0]->GetSortIndex(w.inventory);
    };
}

} // namespace

TEST(Storage, LaysOutFitsAndTakesOutAmountsAsTheStockRulesSay) {
    // Adding is refused only when no slot has room and none is free. One free slot is enough for
    // any overflow: 50 wood need three slots where one is open, so free becomes 1 - 3 = -2. With
    // no free slot, 12 wood on 15 fill the slot with 5, and the other 7 are only counted.
    struct Case {
        const char* name;
        Shelf shelf;
        Act act;
        // For the sort keys this is the kind's number, the id and four digits of wear. 100 - 92.45
        // = 7.55, times 10 is 75.5, cut to 0075; berries with 3 of 5 portions left give 0030.
        const char* outcome;
    } cases[] = {
        {"12 into a slot of 15 (limit 20) with a free slot", {2, {{"id-item-wood", 15}}}, Add(12),
         "true | wood 20, wood 7 | free 0 | stock wood 27"},
        {"12 into a slot of 15 with no free slot: the 7 are counted, not shelved", {1, {{"id-item-wood", 15}}}, Add(12),
         "true | wood 20 | free 0 | stock wood 27"},
        {"no slot with room and none free: refused, nothing changes", {1, {{"id-item-wood", 20}}}, Add(5),
         "false | wood 20 | free 0 | stock wood 20"},
        {"50 through one free slot opens all it needs", {1, {}}, Add(50),
         "true | wood 20, wood 20, wood 10 | free -2 | stock wood 50"},
        {"30 fits: two slots needed, one free, 30 - 20 = 10 into a slot of 10",
         {2, {{"id-item-wood", 10}}}, CanAddWood(30), "true | wood 10 | free 1 | stock wood 10"},
        {"30 does not fit when that slot holds 11", {2, {{"id-item-wood", 11}}}, CanAddWood(30),
         "false | wood 11 | free 1 | stock wood 11"},
        {"with no free slot, one item fits only into its own room", {1, {{"id-item-wood", 12}}}, CanAddWood(8),
         "true | wood 12 | free 0 | stock wood 12"},
        {"two items with room in their slots need no free slot",
         {2, {{"id-item-wood", 10}, {"id-item-stone", 10}}}, CanAddWoodAndStone(5, 10),
         "true | wood 10, stone 10 | free 0 | stock wood 10 stone 10"},
        {"two items that lack room need a free slot each",
         {3, {{"id-item-wood", 10}, {"id-item-stone", 10}}}, CanAddWoodAndStone(11, 11),
         "false | wood 10, stone 10 | free 1 | stock wood 10 stone 10"},
        {"... and fit with two", {4, {{"id-item-wood", 10}, {"id-item-stone", 10}}}, CanAddWoodAndStone(11, 11),
         "true | wood 10, stone 10 | free 2 | stock wood 10 stone 10"},
        {"removing 25 from [20, 20, 3] takes the last slots first",
         {25, {{"id-item-wood", 20}, {"id-item-wood", 20}, {"id-item-wood", 3}}}, Remove(25),
         "true | wood 18 | free 24 | stock wood 18"},
        {"removing more than the slots hold empties them", {25, {{"id-item-wood", 4}, {"id-item-stone", 3}}}, Remove(9),
         "true | stone 3 | free 24 | stock stone 3"},
        {"a slot saved above a lowered limit is read as saved", {25, {{"id-item-wood", 25}}}, Nothing(),
         "true | wood 25 | free 24 | stock wood 25"},
        {"sort key of a tool: durability x 10, truncated", {25, {{"id-item-axe", 1}}}, SortKeyAfterWear(92.45f),
         "300000_id-item-axe_0075"},
        {"sort key of food: portions x 10", {25, {{"id-item-berries", 1}}}, SortKeyAfterWear(2),
         "0_id-item-berries_0030"},
        {"sort key of a resource", {25, {{"id-item-wood", 5}}}, SortKeyAfterWear(0), "100000_id-item-wood_0000"},
    };
    for (Case& c : cases) {
        // A new world for each case, so that no case sees the stock left by the one before.
        World world(c.shelf);
        EXPECT_EQ(c.act(world), c.outcome) << c.name;
    }
}

// A slot holds at most its stack limit: exactly the room left fits, and one more goes on to the
// next slot, or is only counted when no slot is free, or makes the check say no.
TEST(Storage, ExactlyTheRoomFitsAndOneMoreGoesOn) {
    // The cases come in pairs around the limit: a slot of 15 has room for 5, so 5 must fit without
    // touching another slot and 6 must not.
    struct Case {
        const char* name;
        Shelf shelf;
        Act act;
        const char* outcome;
    } cases[] = {
        {"5 into a slot of 15 (limit 20)", {1, {{"id-item-wood", 15}}}, Add(5), "true | wood 20 | free 0 | stock wood 20"},
        {"6 into a slot of 15, no slot free", {1, {{"id-item-wood", 15}}}, Add(6), "true | wood 20 | free 0 | stock wood 21"},
        {"6 into a slot of 15, one slot free", {2, {{"id-item-wood", 15}}}, Add(6),
         "true | wood 20, wood 1 | free 0 | stock wood 21"},
        {"20 into an empty shelf", {2, {}}, Add(20), "true | wood 20 | free 1 | stock wood 20"},
        {"21 into an empty shelf", {2, {}}, Add(21), "true | wood 20, wood 1 | free 0 | stock wood 21"},
        {"can 5 go into a slot of 15, no slot free", {1, {{"id-item-wood", 15}}}, CanAddWood(5),
         "true | wood 15 | free 0 | stock wood 15"},
        {"can 6", {1, {{"id-item-wood", 15}}}, CanAddWood(6), "false | wood 15 | free 0 | stock wood 15"},
        {"5 into a chosen slot of 15", {2, {{"id-item-wood", 15}}}, AddToFirstSlot(5),
         "true | wood 20 | free 1 | stock wood 15"},
        {"6 into a chosen slot of 15: the one goes on with the inventory", {2, {{"id-item-wood", 15}}}, AddToFirstSlot(6),
         "true | wood 20, wood 1 | free 0 | stock wood 16"},
        {"a grant of 6 into a slot of 15, no slot free", {1, {{"id-item-wood", 15}}}, Grant(6),
         "true | wood 20 | free 0 | stock wood 21"},
    };
    for (Case& c : cases) {
        World world(c.shelf);
        EXPECT_EQ(c.act(world), c.outcome) << c.name;
    }
}

TEST(Storage, NewSlotsShowTheEntryTheItemMergesInto) {
    // The only slot is full, so the next wood has to open a second one.
    World w({25, {{"id-item-wood", 20}}});
    ItemPtr more = w.Wood(5);
    ASSERT_TRUE(w.storage().AddToStack(more, true));
    // Must hold before the second slot is read by index.
    ASSERT_EQ(w.storage().OccupiedSlots(), 2);
    EXPECT_EQ(w.storage().Slots()[1]->UniqItemId(), "uniq-id-item-wood");
    // The new amount joined the existing entry, so the item passed in did not become an entry
    // itself.
    EXPECT_EQ(w.inventory.Items().size(), 1u);

    // A new entry's slots carry its own id.
    ItemPtr axe = std::make_shared<ItemTool>(&w.axe, 1);
    ASSERT_TRUE(w.storage().AddToStack(axe, true));
    EXPECT_EQ(w.storage().Slots()[2]->UniqItemId(), axe->UniqId());
    // Compares pointers: the inventory holds the very object that was added, not a copy of it.
    EXPECT_EQ(w.inventory.GetItemByUniqId(axe->UniqId()), axe);
}

TEST(Storage, RemovingFromAChosenSlotTakesItsEntryWithIt) {
    World w({25, {{"id-item-wood", 20}, {"id-item-wood", 6}}});
    StorageSlot& first = *w.storage().Slots()[0];
    // Slot and entry go down together: 20 to 19 in the slot, 26 to 25 in the stock.
    w.storage().RemoveFromSelectedSlot(first, 1);
    EXPECT_EQ(w.Layout(true), "true | wood 19, wood 6 | free 23 | stock wood 25");

    // More than the slot holds: the shortfall comes from the entry's other stack.
    w.storage().RemoveFromSelectedSlot(*w.storage().Slots()[1], 10);
    // The slot of 6 was emptied and dropped, and the missing 4 came from the other: 19 - 4 = 15.
    // Slots are fetched again for each call, because a removal can take one off the shelf.
    EXPECT_EQ(w.Layout(true), "true | wood 15 | free 24 | stock wood 15");

    LogCapture::ExpectError("negative amount");
    w.storage().RemoveFromSelectedSlot(*w.storage().Slots()[0], -4);
    // Refused as a whole: removing -4 does not add 4.
    EXPECT_EQ(w.Layout(true), "true | wood 15 | free 24 | stock wood 15");
}

TEST(Storage, OpenSlotsGrowAndNegativeAmountsAreRefused) {
    World w({1, {}});
    w.storage().AddOpenSlots(4);
    EXPECT_EQ(w.storage().OpenSlots(), 5);

    LogCapture::ExpectError("negative");
    w.storage().AddOpenSlots(-3);
    EXPECT_FALSE(w.storage().AddToStack(w.Wood(-5), true));
    // The amount given as an argument is what gets refused here, as the item itself holds a valid
    // 1.
    w.storage().RemoveFromStack(w.Wood(1), -5, true, false);
    // Five free slots show that the -3 was not taken off either.
    EXPECT_EQ(w.Layout(true), "true | | free 5 | stock");
}

TEST(Storage, TheScreenOrderIsTheAscendingSortKey) {
    // The keys compare as text: berries start with 0, stone and wood with 100000, the axe with
    // 300000. Stone and wood tie on the number, so the id decides.
    World w({25, {{"id-item-wood", 5}, {"id-item-axe", 1}, {"id-item-berries", 2}, {"id-item-stone", 3}}});
    std::vector<std::string> order;
    for (StorageSlot* slot : w.storage().SlotsInSortOrder()) order.push_back(slot->ItemId());
    EXPECT_EQ(order, (std::vector<std::string>{"id-item-berries", "id-item-stone", "id-item-wood", "id-item-axe"}));
}

TEST(Storage, RecordsRoundTripAndKeepSlotsOfUnknownItems) {
    World w({30, {{"id-item-wood", 20}, {"id-item-wood", 20}, {"id-item-stone", 4}}});
    ServerPlayerStorage record = w.storage().Serialize();
    // This slot has neither a profile nor an inventory entry behind it.
    record.Slots.push_back({"uniq-new", "id-item-from-a-newer-game", 7});

    // Loaded without an inventory, from the record and the profile table alone.
    Storage copy;
    copy.Deserialize(record, w.table.Params());
    // The slot of the unknown item is kept with its id and amount, so saving does not lose it.
    EXPECT_EQ(copy.Serialize(), record);
    EXPECT_EQ(copy.Slots().back()->ItemProfile(), nullptr);
    EXPECT_TRUE(LogCapture::Contains("id-item-from-a-newer-game"));
}

TEST(Storage, StackLimitsFollowingTheStorageLevelReLayTheShelf) {
    World w({25, {{"id-item-wood", 20}, {"id-item-wood", 20}, {"id-item-wood", 5}, {"id-item-stone", 3}}});
    // Raises the wood's stack limit from 20 to 40 while its stacks are already laid out.
    ASSERT_TRUE(w.wood.SetupFrom({{&w.wood}, 40}));
    // The 45 wood are laid out again as 40 and 5. With the stone that makes three slots instead of
    // four, and 25 - 3 = 22 are free.
    w.inventory.RegroupAllItems();
    EXPECT_EQ(w.Layout(true), "true | wood 40, wood 5, stone 3 | free 22 | stock wood 45 stone 3");
}

TEST(StorageSlot, DisplaySlotsAreSetWithinTheLimit) {
    World w({25, {{"id-item-wood", 5}}});
    StorageSlot& slot = *w.storage().Slots()[0];
    struct Case {
        int set;
        int shown;
    } cases[] = {{12, 12}, {35, 20}, {-3, 0}};
    // The cases run on one slot in turn, and each call sets the amount instead of adding to it:
    // the first shows 12, not 5 + 12 = 17. Then 35 is cut to the limit of 20, and -3 is raised to
    // 0.
    for (const Case& c : cases) {
        slot.AddToStack(c.set);
        EXPECT_EQ(slot.Amount(), c.shown) << c.set;
    }
}
