/*
 * Exercises a player's item stock: merging entries, removal, queries, the item factory, reading
 * and writing records, and laying entries out in storage slots. Each test builds a fresh Stock,
 * which pairs an inventory with a table of profiles and records the added and removed events, so
 * stored entries and announced objects can be compared. Equality of items decides whether an
 * addition merges, and a tool's wear counts in it, which is why axes of differing durability
 * recur. Slots refer to entries by unique id, so the later tests check that ids stay distinct and
 * that nothing is counted twice.
 */
#include <gtest/gtest.h>

#include "ItemTables.h"
#include "LogCapture.h"
#include "data/items/ItemConstants.h"
#include "data/items/ItemFood.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemSpeedup.h"
#include "data/items/ItemTool.h"
#include "data/saves/SaveJson.h"

using namespace game;
using itemtest::ItemTable;
using testsupport::LogCapture;

namespace {

// Member order matters here: the references bind into the table, so it is built first, and the
// subscriptions come last, so they are destroyed before the vectors and the inventory they use.
// The event lambdas capture this, so a Stock must stay where it was built and not be copied or
// moved.
struct Stock {
    ItemTable table;
    ItemProfile& wood = table.Resource("id-item-wood", 20);
    ItemProfile& stone = table.Resource("id-item-stone", 20);
    EquipmentItemProfile& axe = table.Tool("id-item-axe", 100, EquipmentType::Axe);
    EquipmentItemProfile& pick = table.Tool("id-item-pick", 80, EquipmentType::Pick);
    SpeedupItemProfile& hourglass = table.Speedup("id-item-hourglass");
    FoodItemProfile& berries = table.Food("id-item-berries", 50);
    ItemInventory inventory;

    // What the events carried, in order.
    std::vector<std::pair<ItemPtr, int>> added, removed;
    // The added event carries no amount, so the 0 only fills the pair; tests look at the object
    // alone.
    engine::Disposable onAdded = inventory.OnItemAdded.Subscribe([this](ItemPtr item) { added.emplace_back(item, 0); });
    engine::Disposable onRemoved =
        inventory.OnItemRemoved.Subscribe([this](ItemPtr item, int amount) { removed.emplace_back(item, amount); });

    ItemPtr Wood(int amount) { return std::make_shared<Item>(&wood, amount); }
    std::shared_ptr<ItemTool> Axe(float durability) {
        auto tool = std::make_shared<ItemTool>(&axe, 1);
        // DamageNow takes the wear lost, not the wear left: Axe(40) applies 60 to a new tool of
        // 100.
        tool->DamageNow(100.f - durability);
        return tool;
    }
};

} // namespace

// Wood 5 and wood 3 are equal and end as one entry of 8, while the axes at 100 and 40 differ in
// wear and stay apart. Four additions therefore give three entries but four events.
TEST(ItemInventory, EqualItemsMergeOthersAppendAndTheEventsCarryThePassedObjects) {
    Stock s;
    ItemPtr wood5 = s.Wood(5), wood3 = s.Wood(3);
    auto axe100 = s.Axe(100), axe40 = s.Axe(40);
    s.inventory.AddItem(wood5);
    s.inventory.AddItem(wood3);
    s.inventory.AddItem(axe100);
    s.inventory.AddItem(axe40);

    std::vector<ItemPtr> entries = s.inventory.Items();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], wood5);   // the first object became the entry
    EXPECT_EQ(wood5->Amount(), 8);
    EXPECT_EQ(entries[1], axe100);
    EXPECT_EQ(entries[2], axe40);
    ASSERT_EQ(s.added.size(), 4u);
    EXPECT_EQ(s.added[0].first, wood5);
    EXPECT_EQ(s.added[1].first, wood3);
    // A merge copies the amount over and leaves the passed object as it was, so the caller still
    // holds an item of 3 that is not an entry.
    EXPECT_EQ(wood3->Amount(), 3);
    EXPECT_EQ(s.inventory.GetItemAmount("id-item-wood"), 8);
    EXPECT_EQ(s.inventory.GetItemAmount("id-item-axe"), 2);
    // An id that is not held counts as 0 rather than as an error.
    EXPECT_EQ(s.inventory.GetItemAmount("id-item-rope"), 0);
}

// The axe passed in is a separate object at wear 40, not one of the entries. By equality it picks
// the second entry and leaves the one at 100; by profile id the first entry goes and the one at 40
// stays.
TEST(ItemInventory, RemovalByEqualityTakesTheMatchingWearByIdTheFirstEntry) {
    struct Case {
        const char* name;
        bool simple;
        float survivor;   // durability of the axe left
    } cases[] = {
        {"by equality: the axe of the wear passed", false, 100.f},
        {"by profile id: the first axe, whatever its wear", true, 40.f},
    };
    for (const Case& c : cases) {
        Stock s;
        s.inventory.AddItem(s.Axe(100));
        s.inventory.AddItem(s.Axe(40));
        ItemPtr passed = s.Axe(40);
        EXPECT_EQ(s.inventory.RemoveItem(passed, 1, c.simple), 1) << c.name;
        auto left = s.inventory.GetItems("id-item-axe");
        ASSERT_EQ(left.size(), 1u) << c.name;
        EXPECT_EQ(dynamic_cast<ItemTool&>(*left[0]).UsingValue(), c.survivor) << c.name;
        ASSERT_EQ(s.removed.size(), 1u);
        // The event names the object the caller passed, even in the second case, where the entry
        // actually taken had a wear of 100 and not 40.
        EXPECT_EQ(s.removed[0], std::make_pair(passed, 1)) << c.name;
    }
}

TEST(ItemInventory, RemovingMoreThanTheStockTakesWhatThereIsAndReportsThat) {
    struct Case {
        const char* name;
        bool simple;
        int ask;
        int removed;
        int left;
    } cases[] = {
        {"10 of 6 by equality", false, 10, 6, 0},
        {"10 of 6 by profile id", true, 10, 6, 0},
        {"4 of 6 by equality", false, 4, 4, 2},
        {"none held", false, 3, 0, 0},
    };
    for (const Case& c : cases) {
        Stock s;
        // Only the "none held" row has zeros in both columns, so it alone starts from an empty
        // stock.
        if (c.removed > 0 || c.left > 0) s.inventory.AddItem(s.Wood(6));
        ItemPtr request = s.Wood(c.ask);
        EXPECT_EQ(s.inventory.RemoveItem(request, c.ask, c.simple), c.removed) << c.name;
        EXPECT_EQ(s.inventory.GetItemAmount("id-item-wood"), c.left) << c.name;
        // An entry drained to 0 leaves the list; it does not linger with an empty amount.
        EXPECT_EQ(s.inventory.GetItems("id-item-wood").size(), c.left > 0 ? 1u : 0u) << c.name;
        ASSERT_EQ(s.removed.size(), 1u) << c.name;   // raised also when nothing was found
        // The event reports the amount taken, not the amount asked for: 6 when 10 were requested.
        EXPECT_EQ(s.removed[0], std::make_pair(request, c.removed)) << c.name;
    }
}

TEST(ItemInventory, RemovalByIdSpansEntriesFirstFirst) {
    Stock s;
    s.inventory.AddItem(s.Axe(100));
    s.inventory.AddItem(s.Axe(40));
    s.inventory.AddItem(s.Axe(10));
    s.inventory.AddItem(s.Wood(3));
    // No axe in stock has the wear of the one passed, so only the profile id can match. The two
    // units come from the entries at 100 and 40, in the order they were added, and the one at 10
    // is left.
    EXPECT_EQ(s.inventory.RemoveItem(s.Axe(0), 2, true), 2);
    auto left = s.inventory.GetItems("id-item-axe");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(dynamic_cast<ItemTool&>(*left[0]).UsingValue(), 10.f);
    EXPECT_EQ(s.inventory.GetItemAmount("id-item-wood"), 3);

    // A negative amount is refused with a logged error in both directions, so a removal cannot add
    // stock and an addition cannot take any; the wood stays at 3.
    LogCapture::ExpectError("negative amount");
    EXPECT_EQ(s.inventory.RemoveItem(s.Wood(1), -2, true), 0);
    s.inventory.AddItem(s.Wood(-2));
    EXPECT_EQ(s.inventory.GetItemAmount("id-item-wood"), 3);
}

TEST(ItemInventory, QueriesByProfileClassAndEquipment) {
    Stock s;
    s.inventory.AddItem(s.Wood(5));
    s.inventory.AddItem(s.Axe(100));
    s.inventory.AddItem(std::make_shared<ItemSpeedup>(&s.hourglass, 2));
    s.inventory.AddItem(std::make_shared<ItemFood>(&s.berries, 3));

    // The sizes count entries, not units: the three berries are one entry.
    EXPECT_EQ(s.inventory.GetAllClassItems(Constants::ITEM_CLASS_FOOD).size(), 1u);
    EXPECT_EQ(s.inventory.GetAllClassItems(Constants::ITEM_CLASS_SPEEDUP).size(), 1u);
    EXPECT_EQ(s.inventory.GetEquipmentItemsByType(EquipmentType::Axe).size(), 1u);
    EXPECT_TRUE(s.inventory.HasEquipment(EquipmentType::Axe));
    EXPECT_FALSE(s.inventory.HasEquipment(EquipmentType::Pick));
    EXPECT_TRUE(s.inventory.HasEquipment(&s.axe));
    EXPECT_FALSE(s.inventory.HasEquipment(&s.pick));

    // Each request is tested alone against the whole stock of its profile.
    struct Case {
        // With 5 wood held, 3 and 4 pass together although they add up to 7, so a true result does
        // not mean the whole list can be paid at once. An empty request is met trivially, and a
        // plain Item with the axe profile matches the stored tool, because the profile is compared
        // and not the class.
        std::vector<ItemPtr> request;
        bool exists;
    } cases[] = {
        {{}, true},
        {{s.Wood(3), s.Wood(4)}, true},
        {{s.Wood(6)}, false},
        {{s.Wood(5), std::make_shared<Item>(&s.axe, 1)}, true},
        {{std::make_shared<Item>(&s.stone, 1)}, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(s.inventory.ExistItems(cases[i].request), cases[i].exists) << i;
}

TEST(ItemInventory, TheFactoryMakesItemsByClassNameAndConvertsDesignItems) {
    Stock s;
    struct Case {
        std::string_view className;
        std::string_view made;
    } cases[] = {
        {"Scripts.Data.Items.Item", Item::kClassName},
        {"Scripts.Data.Items.ItemTool", ItemTool::kClassName},
        {"Scripts.Data.Items.ItemSpeedup", ItemSpeedup::kClassName},
        {"Scripts.Data.Items.ItemFood", ItemFood::kClassName},
    };
    for (const Case& c : cases) {
        ItemPtr item = ItemInventory::CreateItem(c.className, &s.table);
        ASSERT_NE(item, nullptr) << c.className;
        EXPECT_EQ(item->GetMyClassName(), c.made);
        // An item made from a class name alone starts at amount 0, so the caller has to fill it
        // in.
        EXPECT_EQ(item->Amount(), 0);
    }
    // An unknown class gives null and an error, not a plain Item in its place, so callers must
    // check the result.
    LogCapture::ExpectError("Cannot find item class type: Scripts.Data.Items.ItemGem");
    EXPECT_EQ(ItemInventory::CreateItem("Scripts.Data.Items.ItemGem", &s.table), nullptr);

    // A recipe's plain result becomes the class its profile names, at a fresh item's wear.
    Item designAxe(&s.axe, 2);
    ItemPtr axe = ItemInventory::CreateItem(designAxe, &s.table);
    auto* tool = dynamic_cast<ItemTool*>(axe.get());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->UsingValue(), 100.f);
    EXPECT_EQ(tool->Amount(), 2);
    // The conversion keeps the unique id of the design item, so converting the same design twice
    // yields two objects with one id.
    EXPECT_EQ(tool->UniqId(), designAxe.UniqId());

    // The extra number sets the starting using value in place of the full one: 30 for the tool
    // here, 7 for the food below.
    ItemPtr worn = ItemInventory::CreateItem(designAxe, 30, &s.table);
    EXPECT_EQ(dynamic_cast<ItemTool&>(*worn).UsingValue(), 30.f);
    ItemPtr stew = ItemInventory::CreateItem(Item(&s.berries, 1), 7, &s.table);
    EXPECT_EQ(dynamic_cast<ItemFood&>(*stew).UsingValue(), 7);

    // Entering the stock, it gets an id of its own.
    ItemPtr stock = ItemInventory::CreateStockItem(designAxe, &s.table);
    EXPECT_NE(stock->UniqId(), designAxe.UniqId());
    // Equality leaves the unique id out: these two have different ids and still match, which is
    // what lets such items merge.
    EXPECT_TRUE(stock->Equal(axe.get(), false));
}

TEST(ItemInventory, ReadingMergesEqualRecordsAndKeepsUnknownClasses) {
    Stock s;
    // The two wood records merge under the first id, w1, with 4 + 3 = 7, which is the amount the
    // storage slot for w1 holds. The ruby names a class the factory does not know.
    const char* json = R"({
        "Items": [
            {"Class": "Scripts.Data.Items.Item", "Id": "id-item-wood", "UniqId": "w1", "Amount": 4, "Parameters": []},
            {"Class": "Scripts.Data.Items.ItemGem", "Id": "id-item-ruby", "UniqId": "g1", "Amount": 1,
             "Parameters": [{"Name": "cut", "Value": "round"}], "Sparkle": true},
            {"Class": "Scripts.Data.Items.Item", "Id": "id-item-wood", "UniqId": "w2", "Amount": 3, "Parameters": []},
            {"Class": "Scripts.Data.Items.ItemTool", "Id": "id-item-axe", "UniqId": "a1", "Amount": 1,
             "Parameters": [{"Name": "using_value", "Value": "97.5"}]}
        ],
        "Storages": [{"OpenSlots": 25, "Slots": [{"UniqItemId": "w1", "Id": "id-item-wood", "Amount": 7},
                                                  {"UniqItemId": "a1", "Id": "id-item-axe", "Amount": 1}]}]
    })";
    auto read = ReadRecordJson<ServerPlayerInventory>(json);
    ASSERT_TRUE(read.success) << read.error;
    LogCapture::ExpectError("Cannot find item class type: Scripts.Data.Items.ItemGem");
    s.inventory.Deserialize(read.record, s.table.Params());

    ASSERT_EQ(s.inventory.Items().size(), 2u);
    EXPECT_EQ(s.inventory.GetItemAmount("id-item-wood"), 7);
    EXPECT_EQ(s.inventory.Items()[0]->UniqId(), "w1");
    // Three events for four records: the second wood raises one although it merges, the gem raises
    // none.
    EXPECT_EQ(s.added.size(), 3u);
    ASSERT_NE(s.inventory.DefaultStorage(), nullptr);
    EXPECT_EQ(s.inventory.DefaultStorage()->OccupiedSlots(), 2);

    // The gem is written back as it was read, the merged wood as one entry.
    ServerPlayerInventory written = s.inventory.Serialize();
    ASSERT_EQ(written.Items.size(), 3u);
    // Known entries are written first and the unknown records after them, so the gem moves from
    // index 1 to index 2.
    EXPECT_EQ(written.Items[0].Amount, 7);
    EXPECT_EQ(written.Items[1].Parameters[0].Value, "97.5");
    EXPECT_EQ(written.Items[2], read.record.Items[1]);
    EXPECT_NE(WriteRecordJson(written, JsonForm::File).find("\"Sparkle\": true"), std::string::npos);
    EXPECT_EQ(written.Storages, read.record.Storages);
}

TEST(ItemInventory, SetupLaysANewProfilesStockOutInTwentyFiveSlots) {
    Stock s;
    s.inventory.AddItem(s.Wood(45));
    s.inventory.AddItem(s.Axe(100));
    // The stock was filled beforehand, so Setup has to stack what is already there. The wood's
    // slot limit is 20, which splits 45 over three slots.
    s.inventory.Setup(false);
    ASSERT_EQ(s.inventory.Storages().size(), 1u);
    Storage& storage = *s.inventory.DefaultStorage();
    EXPECT_EQ(storage.OpenSlots(), Constants::INIT_STORAGE_SLOTS_COUNT);
    EXPECT_EQ(storage.OccupiedSlots(), 4);   // 20, 20, 5 and the axe
    EXPECT_EQ(s.inventory.GetItemAmount("id-item-wood"), 45);
}

TEST(ItemInventory, AGrantThatFindsNoSlotStaysInTheInventory) {
    Stock s;
    s.inventory.Deserialize(ServerPlayerInventory{{}, {ServerPlayerStorage{1, {}}}}, s.table.Params());
    Storage& storage = *s.inventory.DefaultStorage();
    // This call also enters the wood into the inventory; the total of 25 checked below includes
    // these 20.
    ASSERT_TRUE(storage.AddToStack(s.Wood(20), true));   // the one open slot is full now

    ItemPtr reward = s.Wood(5);
    EXPECT_FALSE(storage.AddToStack(reward, true));   // the storage itself refuses...
    s.inventory.GrantItem(reward);                     // ...a grant is kept all the same
    // 20 + 5: the refused attempt must have added nothing, or the grant would bring the total to
    // 30.
    EXPECT_EQ(s.inventory.GetItemAmount("id-item-wood"), 25);
    EXPECT_EQ(storage.OccupiedSlots(), 1);
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Warning, "no room"));

    // The next re-stacking lays it out once there is room.
    storage.AddOpenSlots(1);
    s.inventory.RegroupAllItems();
    ASSERT_EQ(storage.OccupiedSlots(), 2);
    EXPECT_EQ(storage.Slots()[1]->Amount(), 5);
}

TEST(ItemInventory, ANewEntryNeverSharesAnotherEntrysUniqueId) {
    Stock s;
    s.inventory.Setup(false);
    // One design reward granted twice: the first grant wore out since.
    Item designAxe(&s.axe, 1);
    ItemPtr first = ItemInventory::CreateItem(designAxe, &s.table);
    s.inventory.GrantItem(first);
    // The wear makes the first axe unequal to the second; without it the second grant would merge
    // into the same entry and no id clash would arise.
    dynamic_cast<ItemTool&>(*first).DamageNow(30);
    ItemPtr second = ItemInventory::CreateItem(designAxe, &s.table);
    ASSERT_EQ(second->UniqId(), first->UniqId());
    s.inventory.GrantItem(second);

    ASSERT_EQ(s.inventory.Items().size(), 2u);
    // The new id is set on the granted object itself, so second no longer carries the design's id
    // after the grant.
    EXPECT_NE(second->UniqId(), first->UniqId());
    const auto& slots = s.inventory.DefaultStorage()->Slots();
    ASSERT_EQ(slots.size(), 2u);
    // With a shared id, both slots would point at the same entry and the worn and the new axe
    // could not be told apart.
    EXPECT_EQ(slots[0]->UniqItemId(), first->UniqId());
    EXPECT_EQ(slots[1]->UniqItemId(), second->UniqId());
}

TEST(ItemInventory, AnEntryAddedAgainIsNotCountedTwice) {
    Stock s;
    s.inventory.Setup(false);
    ItemPtr wood = s.Wood(5);
    s.inventory.GrantItem(wood);
    // The wood equals itself, so a plain merge would add its own amount and turn 5 into 10. Both
    // ways in, the inventory and the storage, refuse an object that is already an entry.
    LogCapture::ExpectError("already belongs");
    s.inventory.AddItem(wood);
    EXPECT_FALSE(s.inventory.DefaultStorage()->AddToStack(wood, true));
    EXPECT_EQ(s.inventory.GetItemAmount("id-item-wood"), 5);
    EXPECT_EQ(s.inventory.DefaultStorage()->Slots()[0]->Amount(), 5);
}
