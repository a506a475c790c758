/*
 * Checks items on their own, outside a storage: equality, the arithmetic of amounts and wear, the
 * round trip of saved records, and unique ids. Each test starts by building its own set of
 * profiles, and the items hold pointers into it, so the set is declared first and destroyed last.
 * The record test goes from JSON to a record, to an item of the class the record names, and back
 * again. Rows of cases carry a name that is printed when a check fails.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "ItemTables.h"
#include "LogCapture.h"
#include "data/items/ItemFood.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemSpeedup.h"
#include "data/items/ItemTool.h"
#include "data/saves/SaveJson.h"
#include "engine/text/Uuid.h"

using namespace game;
using itemtest::ItemTable;
using testsupport::LogCapture;

namespace {

// The table must stay the first member: members are initialised in order of declaration, and the
// references below are filled by calls on it.
struct Profiles {
    ItemTable table;
    ItemProfile& wood = table.Resource("id-item-wood");
    EquipmentItemProfile& axe = table.Tool("id-item-axe", 100);
    EquipmentItemProfile& pick = table.Tool("id-item-pick", 80, EquipmentType::Pick);
    SpeedupItemProfile& hourglass = table.Speedup("id-item-hourglass");
    FoodItemProfile& berries = table.Food("id-item-berries", 50);
};

// Reaches the wanted durability by damaging a new tool by the difference: for a limit of 100 and a
// durability of 99.5 the damage is 0.5. This relies on a new tool starting at its profile's limit.
ItemTool ToolAt(const EquipmentItemProfile& profile, float durability, int amount = 1) {
    ItemTool tool(&profile, amount);
    tool.DamageNow(static_cast<float>(profile.MaxUsingLimit()) - durability);
    return tool;
}

} // namespace

TEST(Item, EqualityComparesProfileClassWearAndAmount) {
    Profiles p;
    // The last one is a plain item on the axe's profile, so that it differs from a real axe in
    // class alone.
    Item wood5(&p.wood, 5), wood3(&p.wood, 3), woodAsTool(&p.axe, 1);
    ItemTool axe100 = ToolAt(p.axe, 100), axe99 = ToolAt(p.axe, 99.5f), axe100x2 = ToolAt(p.axe, 100, 2);
    ItemSpeedup hourglass(&p.hourglass, 1);
    // A tool on the hourglass's profile, again to leave the class as the only difference.
    ItemTool hourglassAsTool(&p.hourglass, 1);
    ItemFood berries50(&p.berries, 1), berries49(&p.berries, 1);
    // One portion of 50 is eaten, leaving 49.
    berries49.UseNow(1);
    Item orphan;   // no profile

    struct Case {
        const char* name;
        const IItem* a;
        const IItem* b;
        bool ignoreAmount;
        bool equal;
    } cases[] = {
        {"one profile, amount ignored", &wood5, &wood3, true, true},
        {"one profile, amounts differ", &wood5, &wood3, false, false},
        {"plain item against a tool of the same profile", &woodAsTool, &axe100, true, false},
        {"tools of different wear, amount ignored", &axe100, &axe99, true, false},
        {"tools of the same wear, amounts differ", &axe100, &axe100x2, true, true},
        {"speed-up against a tool of the same profile", &hourglass, &hourglassAsTool, true, false},
        {"food of different portions", &berries50, &berries49, true, false},
        {"an item without a profile", &orphan, &orphan, true, false},
        {"a missing item", &wood5, nullptr, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a->Equal(c.b, c.ignoreAmount), c.equal) << c.name;
        // Equality has to give the same answer from both sides; a missing item has no side to call
        // it on.
        if (c.b) {
            EXPECT_EQ(c.b->Equal(c.a, c.ignoreAmount), c.equal) << c.name << " (reversed)";
        }
    }
}

TEST(Item, AmountsNeverGoNegativeAndNegativeChangesAreRefused) {
    Profiles p;
    Item wood(&p.wood, 5);
    // Taking 8 from 5 succeeds and stops at 0 instead of reaching -3.
    EXPECT_TRUE(wood.Remove(8));
    EXPECT_EQ(wood.Amount(), 0);

    LogCapture::ExpectError("negative amount");
    wood.Add(4);
    // A negative change is refused in both directions, so adding -3 is no way to remove and
    // removing -3 no way to add; the 4 stay.
    EXPECT_FALSE(wood.Add(-3));
    EXPECT_FALSE(wood.Remove(-3));
    EXPECT_EQ(wood.Amount(), 4);

    // 4 + INT_MAX does not fit an int, so the amount stops at INT_MAX and the call still succeeds.
    EXPECT_TRUE(wood.Add(INT_MAX));
    EXPECT_EQ(wood.Amount(), INT_MAX);
}

TEST(Item, WearAndEatingStopAtZero) {
    Profiles p;
    ItemTool axe = ToolAt(p.axe, 3);
    // Damage of 5 on a durability of 3 counts as done because something was worn off. Only the
    // next call, which finds 0, returns false.
    EXPECT_TRUE(axe.DamageNow(5));
    EXPECT_EQ(axe.UsingValue(), 0.f);
    EXPECT_FALSE(axe.DamageNow(5));
    EXPECT_EQ(axe.UsingValue(), 0.f);

    ItemFood berries(&p.berries, 1);
    // 50 - 47 leaves 3 portions. Eating 5 of those 3 still succeeds and ends at 0; with nothing
    // left the call returns false.
    EXPECT_TRUE(berries.UseNow(47));
    EXPECT_EQ(berries.UsingValue(), 3);
    EXPECT_TRUE(berries.UseNow(5));
    EXPECT_EQ(berries.UsingValue(), 0);
    EXPECT_FALSE(berries.UseNow(5));
}

// Each saved record is read as a file holds it, then written back.
TEST(Item, RecordsReadAndWriteBackPerClass) {
    Profiles p;
    using Params = std::vector<ServerPlayerParameter>;
    struct Case {
        const char* name;
        const char* json;
        double wear;            // durability or portions read; -1 for a plain item
        Params writtenBack;
    } cases[] = {
        {"a plain item",
         R"({"Class":"Scripts.Data.Items.Item","Id":"id-item-wood","UniqId":"u1","Amount":7,"Parameters":[]})", -1, {}},
        {"a tool with a fractional durability",
         R"({"Class":"Scripts.Data.Items.ItemTool","Id":"id-item-axe","UniqId":"u2","Amount":1,
             "Parameters":[{"Name":"using_value","Value":"97.5"}]})",
         97.5, {{"using_value", "97.5"}}},
        {"a tool with a whole durability",
         R"({"Class":"Scripts.Data.Items.ItemTool","Id":"id-item-axe","UniqId":"u3","Amount":1,
             "Parameters":[{"Name":"other","Value":"x"},{"Name":"using_value","Value":"100"}]})",
         100, {{"using_value", "100"}}},
        {"a tool without using_value takes its profile's limit",
         R"({"Class":"Scripts.Data.Items.ItemTool","Id":"id-item-pick","UniqId":"u4","Amount":1,"Parameters":[]})",
         80, {{"using_value", "80"}}},
        {"a tool without using_value or an equipment profile takes 100",
         R"({"Class":"Scripts.Data.Items.ItemTool","Id":"id-item-wood","UniqId":"u5","Amount":1})",
         100, {{"using_value", "100"}}},
        {"a tool whose durability does not parse is worn out",
         R"({"Class":"Scripts.Data.Items.ItemTool","Id":"id-item-axe","UniqId":"u6","Amount":1,
             "Parameters":[{"Name":"using_value","Value":"9,5"}]})",
         0, {{"using_value", "0"}}},
        {"a speed-up writes its durability, then its type",
         R"({"Class":"Scripts.Data.Items.ItemSpeedup","Id":"id-item-hourglass","UniqId":"u7","Amount":3,
             "Parameters":[{"Name":"speedup_type","Value":"Universal"},{"Name":"using_value","Value":"60"}]})",
         60, {{"using_value", "60"}, {"speedup_type", "Universal"}}},
        {"food without parameters has full portions",
         R"({"Class":"Scripts.Data.Items.ItemFood","Id":"id-item-berries","UniqId":"u8","Amount":2})",
         50, {{"using_value", "50"}}},
        {"food with portions eaten",
         R"({"Class":"Scripts.Data.Items.ItemFood","Id":"id-item-berries","UniqId":"u9","Amount":1,
             "Parameters":[{"Name":"using_value","Value":"12"}]})",
         12, {{"using_value", "12"}}},
        {"food of an equipment profile takes that limit",
         R"({"Class":"Scripts.Data.Items.ItemFood","Id":"id-item-pick","UniqId":"u10","Amount":1})",
         80, {{"using_value", "80"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = ReadRecordJson<ServerPlayerItem>(c.json);
        ASSERT_TRUE(read.success) << read.error;
        // Two steps in this order: the record's class name selects the object to create, then
        // Deserialize fills it from the same record.
        ItemPtr item = ItemInventory::CreateItem(read.record, &p.table);
        auto* serializer = dynamic_cast<Item*>(item.get());
        ASSERT_NE(serializer, nullptr);
        serializer->Deserialize(read.record, p.table.Params());

        // A speed-up has to pass as a tool here, since its row expects 60 and the last branch
        // accepts only -1. The same mark catches a tool or food record that was created as a plain
        // item.
        if (auto* tool = dynamic_cast<ItemTool*>(item.get())) {
            EXPECT_DOUBLE_EQ(tool->UsingValue(), c.wear);
        } else if (auto* food = dynamic_cast<ItemFood*>(item.get())) {
            EXPECT_DOUBLE_EQ(food->UsingValue(), c.wear);
        } else {
            EXPECT_EQ(c.wear, -1);
        }

        ServerPlayerItem written = serializer->Serialize();
        EXPECT_EQ(written.Class, read.record.Class);
        EXPECT_EQ(written.Id, read.record.Id);
        EXPECT_EQ(written.UniqId, read.record.UniqId);
        EXPECT_EQ(written.Amount, read.record.Amount);
        // Compared as a list, so order counts: the speed-up's record has its type first, yet
        // using_value must be written first. The unrelated parameter "other" is not written back.
        EXPECT_EQ(written.Parameters, c.writtenBack);

        // And the written record reads back to an equal item.
        auto again = ReadRecordJson<ServerPlayerItem>(WriteRecordJson(written, JsonForm::File));
        ItemPtr copy = ItemInventory::CreateItem(again.record, &p.table);
        dynamic_cast<Item&>(*copy).Deserialize(again.record, p.table.Params());
        // The amount is compared here too. Unique ids play no part in equality, which is why they
        // are checked separately above.
        EXPECT_TRUE(copy->Equal(item.get(), false));
    }
}

TEST(Item, AnIdTheDesignDataDoesNotKnowIsWrittenBackUnchanged) {
    Profiles p;
    // The amount of 2 and the durability of 40 are there to show that neither is replaced by a
    // default when the profile is not found.
    ServerPlayerItem record{"Scripts.Data.Items.ItemTool", "id-item-from-a-newer-game", "u1", 2, {{"using_value", "40"}}, {}};
    ItemTool tool;
    tool.Deserialize(record, p.table.Params());
    EXPECT_EQ(tool.ItemProfile(), nullptr);
    // Without a profile an item does not even equal itself.
    EXPECT_FALSE(tool.Equal(&tool, true));
    // The whole record must come back, or loading and saving once would lose what the player
    // owned.
    EXPECT_EQ(tool.Serialize(), record);
    EXPECT_TRUE(LogCapture::Contains("id-item-from-a-newer-game"));
}

TEST(Item, EveryItemAndEveryCopyHasItsOwnVersion4Id) {
    Profiles p;
    Item wood(&p.wood, 5);
    ItemTool axe(&p.axe, 1);
    std::vector<std::unique_ptr<IItem>> items;
    items.push_back(std::make_unique<Item>());
    items.push_back(std::make_unique<Item>(wood));
    // The cast picks the constructor that takes the interface, so a tool is copied through IItem
    // into a plain item.
    items.push_back(std::make_unique<Item>(static_cast<const IItem&>(axe)));
    items.push_back(std::make_unique<Item>(wood, 2));
    items.push_back(std::make_unique<ItemTool>(axe));
    items.push_back(std::make_unique<ItemSpeedup>(&p.hourglass, 1));
    items.push_back(std::make_unique<ItemFood>(&p.berries, 1));

    // Starts with the ids of the two originals, so a copy that kept its source's id would add
    // nothing to the set.
    std::set<std::string> ids = {wood.UniqId(), axe.UniqId()};
    for (const auto& item : items) {
        const std::string& id = item->UniqId();
        EXPECT_TRUE(engine::IsUuid(id)) << id;
        // In the 36-character text form, position 14 holds the version digit and position 19 the
        // variant, which is 8, 9, a or b. Letters must be lower case.
        EXPECT_EQ(id[14], '4') << id;
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        EXPECT_EQ(id.find_first_of("ABCDEF"), std::string::npos) << id;
        ids.insert(id);
    }
    // Seven items and the two originals give nine different ids; one repeat would leave the set
    // smaller.
    EXPECT_EQ(ids.size(), items.size() + 2);

    // A copy keeps what it copies but the id.
    Item copy(axe);
    EXPECT_EQ(copy.ItemProfile(), &p.axe);
    EXPECT_EQ(copy.Amount(), 1);
    // The copy is a plain item even though its source is a tool, so it reports the plain class
    // name.
    EXPECT_EQ(copy.GetMyClassName(), Item::kClassName);

    // Kept as a separate string, so that the comparison still has the old id after the renewal.
    const std::string before = wood.UniqId();
    wood.RenewUniqId();
    EXPECT_NE(wood.UniqId(), before);
    EXPECT_TRUE(engine::IsUuid(wood.UniqId()));
}
