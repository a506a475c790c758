// Coins in the player service, and what they buy without a screen in between.
#include <gtest/gtest.h>

#include <limits>

#include "LogCapture.h"
#include "core/Constants.h"
#include "ProfileFixture.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/Storage.h"
#include "data/records/ShopDataProfile.h"

using namespace game;
using namespace profiletest;

namespace {

constexpr const char* kWood = "id-item-wood";
constexpr const char* kAxe = "id-item-stone-axe";
constexpr const char* kSpeedup = "id-item-speedup-1h";

// The profile world with a shop of known content, so that prices and free items can be checked by
// number. Tests that need a certain balance or storage call `Start` first.
class PlayerCoinsTest : public ::testing::Test, public RecordedSavesWorld {
public:
    PlayerCoinsTest() {
        GameDataTables tables = FixtureTables();
        // The order matters: the coins' profile is picked below as the last but one entry, so the
        // storage slot must follow it directly.
        for (const char* id : {"id-item-hard-coins", "id-item-storage-slot"}) {
            auto profile = std::make_unique<ItemProfile>();
            profile->SetId(id);
            tables.items.push_back(std::move(profile));
        }
        // The shop hands out 100 coins, then 3 wood, then starts again.
        const ItemProfile* coins = tables.items[tables.items.size() - 2].get();
        // These pointers go to profiles that the tables hold by `unique_ptr`, so they stay valid
        // when the list of items is moved.
        const ItemProfile* wood = nullptr;
        for (const auto& item : tables.items) {
            if (item->Id() == kWood) wood = item.get();
        }
        tables.shop.FreeItemQueue = {std::make_shared<const Item>(coins, 100), std::make_shared<const Item>(wood, 3)};
        // The daily deals: the axe for 40 coins, and the speed-up for 15 in the character's cell.
        const ItemProfile* axe = nullptr;
        const ItemProfile* speedup = nullptr;
        for (const auto& item : tables.items) {
            if (item->Id() == kAxe) axe = item.get();
            if (item->Id() == kSpeedup) speedup = item.get();
        }
        // A deal holds two offers, each an item followed by its price; the second pair is the
        // character's cell. An offer that is not there has a null item and the price 0.
        tables.shop.DealSets = {DealSet{{DealItem{axe, 40, nullptr, 0}, DealItem{nullptr, 0, speedup, 15}}}};
        // The shop's lists have to be complete by now, since `tables` is given away here and the
        // new profile is made over it.
        gameData->SetTables(std::move(tables));
        NewProfile();
    }
    std::shared_ptr<const Item> DesignItem(const char* id, int amount) const {
        return std::make_shared<const Item>(gameData->GetItemProfile(id), amount);
    }
    // The profile with that balance and an empty stock of that many open storage slots.
    void Start(int coins, int openSlots = Constants::INIT_STORAGE_SLOTS_COUNT) {
        // Goes through the serialized record, so a balance can be set directly, even the highest
        // one. Apart from balance and stock the record is loaded back as it was read.
        ServerPlayer record = logic->Serialize();
        record.HardCoins = coins;
        record.Inventory.Items.clear();
        // The stock is held twice, as item counts and as the storage's slots, so both are emptied
        // together.
        record.Inventory.Storages.at(0) = ServerPlayerStorage{openSlots, {}};
        logic->Deserialize(record, SerializerParams{});
        // Lets a test count the saves of its own action from zero.
        recording.saved.clear();
    }

};

} // namespace

TEST_F(PlayerCoinsTest, OrderSlotsCostDoubleEachTimeAndAnExactBalanceBuys) {
    // Exactly the sum of the three prices, so the balance must end at 0 and the last slot is
    // bought with nothing to spare.
    logic->AddCoins(25 + 50 + 100);
    int bought = 0;
    for (int price : {25, 50, 100}) {
        ASSERT_EQ(logic->ShopData().OrderSlotPrice(), price);
        EXPECT_TRUE(logic->BuyOrderSlot(logic->ShopData().OrderSlotPrice()));
        ++bought;
    }
    EXPECT_EQ(logic->Coins().Value(), 0);
    // A new profile has 4 order slots, so three purchases make 7. The refused fourth one leaves
    // both this count and the price of 200 alone.
    EXPECT_EQ(logic->OrderSlots().Value(), 4 + bought);
    EXPECT_FALSE(logic->BuyOrderSlot(logic->ShopData().OrderSlotPrice()));   // 200 with nothing left
    EXPECT_EQ(logic->OrderSlots().Value(), 4 + bought);
    EXPECT_EQ(logic->ShopData().OrderSlotPrice(), 200);
}

TEST_F(PlayerCoinsTest, StorageLinePriceDependsOnTheSlotsAlreadyOpen) {
    struct Case {
        int openSlots, price;
    };
    // Up to 29 open slots a line costs 50, and from there each full line of five above 25 adds 50:
    // 35 is two lines above, so 50 + 2 * 50 = 150. Below 25 the price does not drop.
    for (Case c : {Case{24, 50}, Case{25, 50}, Case{29, 50}, Case{30, 100}, Case{35, 150}, Case{40, 200}}) {
        ServerPlayer record = logic->Serialize();
        record.Inventory.Storages.at(0).OpenSlots = c.openSlots;
        logic->Deserialize(record, SerializerParams{});
        EXPECT_EQ(logic->GetStorageSlotsLinePrice(0), c.price) << c.openSlots << " open";
    }
    // Goes on from the last row, so 40 slots become 45.
    const int open = logic->Inventory().DefaultStorage()->OpenSlots();
    logic->AddStorageSlots(5);
    EXPECT_EQ(logic->Inventory().DefaultStorage()->OpenSlots(), open + 5);

    testsupport::LogCapture::ExpectError("There is no storage 3");
    // For a storage that does not exist the price is 0 along with an error, so 0 does not mean a
    // free line.
    EXPECT_EQ(logic->GetStorageSlotsLinePrice(3), 0);
}

TEST_F(PlayerCoinsTest, ResourcesAreBoughtWithoutASave) {
    logic->AddCoins(30);
    // Adding coins is saved too. The step lets that save arrive before the list is cleared, or it
    // would be counted against the purchase.
    world.Step();
    recording.saved.clear();
    // One coin short is refused and changes nothing, so the exact balance of 30 still buys the
    // piece after it.
    EXPECT_FALSE(logic->BuyResources(kWood, 31));
    EXPECT_TRUE(logic->BuyResources(kWood, 30));
    EXPECT_EQ(logic->Coins().Value(), 0);
    EXPECT_EQ(logic->Inventory().GetItemAmount(kWood), 1);
    world.Step();
    // Coins and stock have both changed by now, yet the purchase asks for no save of its own.
    EXPECT_TRUE(recording.saved.empty());
}

TEST_F(PlayerCoinsTest, GrantedItemsSkipCoinsAndStorageSlots) {
    const int open = logic->Inventory().DefaultStorage()->OpenSlots();
    // Coins and storage slots in such a grant are passed over: they neither reach the balance or
    // the storage nor lie in the inventory as items. The free items below do pay out their coins.
    logic->AddItems({DesignItem(kWood, 3), DesignItem("id-item-hard-coins", 100), DesignItem("id-item-storage-slot", 5),
                     DesignItem("id-item-stone-axe", 1)},
                    true);
    EXPECT_EQ(logic->Inventory().GetItemAmount(kWood), 3);
    EXPECT_EQ(logic->Inventory().GetItemAmount("id-item-stone-axe"), 1);
    EXPECT_EQ(logic->Inventory().GetItemAmount("id-item-hard-coins"), 0);
    EXPECT_EQ(logic->Coins().Value(), 0);
    EXPECT_EQ(logic->Inventory().DefaultStorage()->OpenSlots(), open);
    EXPECT_EQ(logic->CreatedToolsCounts()[static_cast<int>(EquipmentType::Axe)], 1);   // counted as made
    world.Step();
    EXPECT_EQ(recording.saved.size(), 2u);   // the axe's count, then the grant
}

// Grants are never refused: what the storage has no slot for stays counted in the inventory,
// and what fits is laid out in the storage.
TEST_F(PlayerCoinsTest, GrantsIntoAFullStorageAreKeptInTheInventory) {
    Start(0, 1);
    // Wood has no deal in the shop, so the shown price of 0 is accepted.
    ASSERT_TRUE(logic->BuyResources(kWood, 0));   // the one slot holds a piece of wood now
    logic->AddItems({DesignItem(kWood, 45), DesignItem(kAxe, 1)}, true);
    EXPECT_EQ(logic->Inventory().GetItemAmount(kWood), 46);
    // A slot holds up to 40 wood: 1 + 45 makes 46, of which 40 lie in the slot and 6 are counted
    // in the inventory alone.
    EXPECT_EQ(logic->Inventory().DefaultStorage()->Slots().at(0)->Amount(), 40) << "the slot is topped up";
    EXPECT_EQ(logic->Inventory().GetItemAmount(kAxe), 1);

    logic->BuyFreeItem();   // 100 coins
    logic->BuyFreeItem();   // 3 wood
    EXPECT_EQ(logic->Inventory().GetItemAmount(kWood), 49);
    EXPECT_EQ(logic->Coins().Value(), 100);
    EXPECT_EQ(logic->Inventory().DefaultStorage()->OccupiedSlots(), 1);

    // Laid out again with room, everything is there.
    logic->AddStorageSlots(5);
    // The new slots do not fill by themselves; regrouping lays the 49 wood out as 40 and 9.
    logic->Inventory().RegroupAllItems();
    EXPECT_EQ(logic->Inventory().DefaultStorage()->OccupiedSlots(), 3);   // 40 and 9 wood, the axe
}

TEST_F(PlayerCoinsTest, FreeItemsComeInTableOrderAndCoinsGoToTheBalance) {
    logic->BuyFreeItem();
    EXPECT_EQ(logic->Coins().Value(), 100);
    EXPECT_EQ(logic->Inventory().GetItemAmount("id-item-hard-coins"), 0);
    logic->BuyFreeItem();
    EXPECT_EQ(logic->Inventory().GetItemAmount(kWood), 3);
    // The queue has two entries, so the third call hands out the 100 coins again.
    logic->BuyFreeItem();   // the queue starts again
    EXPECT_EQ(logic->Coins().Value(), 200);
    EXPECT_GT(logic->ShopData().FreeItemsLastBuyTime(), 0);
}

TEST_F(PlayerCoinsTest, CoinsStopAtTheTopAndATakeBeyondTheBalanceIsRefused) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* what;
        int balance, add, expect;
        bool saved;
    };
    // A gain that passes the highest int stops there instead of wrapping to a negative balance,
    // and is saved even when the balance was at the top already. A take is done whole or not at
    // all: 11 from 10 leaves 10 and saves nothing. The smallest int has no positive counterpart,
    // so it cannot be checked by turning its sign.
    const Case cases[] = {
        {"a gain", 10, 5, 15, true},
        {"a gain up to the top stops there", kMax - 3, 5, kMax, true},
        {"at the top nothing wraps", kMax, kMax, kMax, true},
        {"a take of the whole balance", 10, -10, 0, true},
        {"a take beyond the balance", 10, -11, 10, false},
        {"the smallest number", 0, std::numeric_limits<int>::min(), 0, false},
    };
    testsupport::LogCapture::ExpectError("coins from a balance of");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.balance);
        logic->AddCoins(c.add);
        EXPECT_EQ(logic->Coins().Value(), c.expect);
        world.Step();
        EXPECT_EQ(recording.saved.size(), c.saved ? 1u : 0u);
    }
}

TEST_F(PlayerCoinsTest, AnOrderSlotCostsTheShopsPriceAndNoOther) {
    testsupport::LogCapture::ExpectError("An order slot is offered for 25 coins");
    // The balance of 100 would cover any of these, so the refusal comes from the price alone.
    // Paying too much is refused like paying too little.
    for (int shown : {-25, 0, 10, 50}) {
        SCOPED_TRACE(shown);
        Start(100);
        EXPECT_FALSE(logic->BuyOrderSlot(shown));
        EXPECT_EQ(logic->Coins().Value(), 100);
        EXPECT_EQ(logic->OrderSlots().Value(), 4);
        EXPECT_EQ(logic->ShopData().OrderSlotPrice(), 25);
    }
    // The refusals have moved neither the balance nor the price, so 100 - 25 leaves 75.
    EXPECT_TRUE(logic->BuyOrderSlot(25));
    EXPECT_EQ(logic->Coins().Value(), 75);
}

// What the shop's deal cells and other screens buy one piece at a time: the price is the deal
// table's where it has one, never negative, and a storage without room takes no coins.
TEST_F(PlayerCoinsTest, ABoughtResourceCostsItsDealPriceAndNeedsRoom) {
    struct Case {
        const char* what;
        const char* item;
        int shownPrice, coins, openSlots;
        bool bought;
        int expectCoins;
        // Null also for refusals that log nothing, such as too few coins or a full storage.
        const char* error;   // the refusal logged, if any
    };
    // All rows but one start with 50 coins: the axe leaves 10, the speed-up 35, the wood at its
    // shown price 38. The row with 39 is one coin short of the axe. With 0 open slots the purchase
    // is refused, unlike a grant, which is kept without a slot.
    const Case cases[] = {
        {"a deal at its price", kAxe, 40, 50, 25, true, 10, nullptr},
        {"the character cell's other deal", kSpeedup, 15, 50, 25, true, 35, nullptr},
        {"a deal shown cheaper", kAxe, 5, 50, 25, false, 50, "costs 40 coins, not 5"},
        {"a deal at a negative price", kAxe, -40, 50, 25, false, 50, "costs 40 coins, not -40"},
        {"no deal: the price shown", kWood, 12, 50, 25, true, 38, nullptr},
        {"no deal at a negative price", kWood, -5, 50, 25, false, 50, "for a negative price"},
        {"too few coins", kAxe, 40, 39, 25, false, 39, nullptr},
        {"a storage without room", kAxe, 40, 50, 0, false, 50, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stock is emptied for each row, so the amount checked at the end is 1 or 0 and
        // carries nothing over.
        Start(c.coins, c.openSlots);
        if (c.error) testsupport::LogCapture::ExpectError(c.error);
        EXPECT_EQ(logic->BuyResources(c.item, c.shownPrice), c.bought);
        EXPECT_EQ(logic->Coins().Value(), c.expectCoins);
        EXPECT_EQ(logic->Inventory().GetItemAmount(c.item), c.bought ? 1 : 0);
    }
}
