// Coins in the player service, and what they buy without a screen in between.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "ProfileFixture.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/Storage.h"

using namespace game;
using namespace profiletest;

namespace {

constexpr const char* kWood = "id-item-wood";

class PlayerCoinsTest : public ::testing::Test, public ProfileWorld {
public:
    PlayerCoinsTest() {
        GameDataTables tables = FixtureTables();
        for (const char* id : {"id-item-hard-coins", "id-item-storage-slot"}) {
            auto profile = std::make_unique<ItemProfile>();
            profile->SetId(id);
            tables.items.push_back(std::move(profile));
        }
        gameData->SetTables(std::move(tables));
        logic->SetRepository(engine::Ref<IRepository<ServerPlayer>>(&recording));
        logic->ResetPlayerProfile();
        recording.saved.clear();
    }
    std::shared_ptr<const Item> DesignItem(const char* id, int amount) const {
        return std::make_shared<const Item>(gameData->GetItemProfile(id), amount);
    }

    RecordingRepository& recording = world.CreateWith<RecordingRepository>("Recording");
};

} // namespace

TEST_F(PlayerCoinsTest, OrderSlotsCostDoubleEachTimeAndAnExactBalanceBuys) {
    logic->AddCoins(25 + 50 + 100);
    int bought = 0;
    for (int price : {25, 50, 100}) {
        ASSERT_EQ(logic->ShopData().OrderSlotPrice(), price);
        EXPECT_TRUE(logic->BuyOrderSlot(logic->ShopData().OrderSlotPrice()));
        ++bought;
    }
    EXPECT_EQ(logic->Coins().Value(), 0);
    EXPECT_EQ(logic->OrderSlots().Value(), 4 + bought);
    EXPECT_FALSE(logic->BuyOrderSlot(logic->ShopData().OrderSlotPrice()));   // 200 with nothing left
    EXPECT_EQ(logic->OrderSlots().Value(), 4 + bought);
    EXPECT_EQ(logic->ShopData().OrderSlotPrice(), 200);
}

TEST_F(PlayerCoinsTest, StorageLinePriceDependsOnTheSlotsAlreadyOpen) {
    struct Case {
        int openSlots, price;
    };
    for (Case c : {Case{24, 50}, Case{25, 50}, Case{29, 50}, Case{30, 100}, Case{35, 150}, Case{40, 200}}) {
        ServerPlayer record = logic->Serialize();
        record.Inventory.Storages.at(0).OpenSlots = c.openSlots;
        logic->Deserialize(record, SerializerParams{});
        EXPECT_EQ(logic->GetStorageSlotsLinePrice(0), c.price) << c.openSlots << " open";
    }
    const int open = logic->Inventory().DefaultStorage()->OpenSlots();
    logic->AddStorageSlots(5);
    EXPECT_EQ(logic->Inventory().DefaultStorage()->OpenSlots(), open + 5);

    testsupport::LogCapture::ExpectError("There is no storage 3");
    EXPECT_EQ(logic->GetStorageSlotsLinePrice(3), 0);
}

TEST_F(PlayerCoinsTest, ResourcesAreBoughtWithoutASave) {
    logic->AddCoins(30);
    world.Step();
    recording.saved.clear();
    EXPECT_FALSE(logic->BuyResources(kWood, 31));
    EXPECT_TRUE(logic->BuyResources(kWood, 30));
    EXPECT_EQ(logic->Coins().Value(), 0);
    EXPECT_EQ(logic->Inventory().GetItemAmount(kWood), 1);
    world.Step();
    EXPECT_TRUE(recording.saved.empty());
}

TEST_F(PlayerCoinsTest, GrantedItemsSkipCoinsAndStorageSlots) {
    const int open = logic->Inventory().DefaultStorage()->OpenSlots();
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
