// What the characters wear: equipping from the storage, tool wear, the tools work needs and the
// crafted-tool counts.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "ProfileFixture.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/items/ItemTool.h"
#include "data/items/Storage.h"

using namespace game;
using namespace profiletest;

namespace {

constexpr const char* kAxe = "id-item-stone-axe";
constexpr const char* kWren = "id-character-wren";

class PlayerEquipmentTest : public ::testing::Test, public RecordedSavesWorld {
public:
    PlayerEquipmentTest() {
        GameDataTables tables = FixtureTables();
        for (const auto& item : tables.items) {
            if (item->Id() == kAxe) static_cast<EquipmentItemProfile&>(*item).SetMaxUsingLimit(10);
        }
        auto characterItem = std::make_unique<ItemProfileCharacter>();
        characterItem->SetId("id-item-character-mira");
        characterItem->SetCharacterId("id-character-mira");
        tables.items.push_back(std::move(characterItem));
        gameData->SetTables(std::move(tables));
        NewProfile();
        axeProfile = static_cast<const EquipmentItemProfile*>(gameData->GetItemProfile(kAxe));
    }

    // A new axe put into the storage.
    ItemPtr StockAxe() {
        auto axe = std::make_shared<ItemTool>(axeProfile, 1);
        EXPECT_TRUE(logic->Inventory().DefaultStorage()->AddToStack(axe, true));
        return axe;
    }
    ItemTool* WornAxe() const {
        return dynamic_cast<ItemTool*>(logic->Characters()[0]->Equipment().GetEquipment(EquipmentType::Axe).get());
    }
    int StockAxes() const { return logic->Inventory().GetItemAmount(kAxe); }

    const EquipmentItemProfile* axeProfile = nullptr;
};

} // namespace

TEST_F(PlayerEquipmentTest, EquippingTakesOnePieceFromTheStorageAndReturnsTheOldOneUnlessWornOut) {
    const int powerBefore = logic->BattlePower().Value();
    ItemPtr first = StockAxe();
    ASSERT_TRUE(logic->EquipItem(kWren, first));   // an empty slot: nothing goes back
    ASSERT_NE(WornAxe(), nullptr);
    EXPECT_EQ(WornAxe()->UniqId(), first->UniqId());
    EXPECT_EQ(StockAxes(), 0);
    EXPECT_EQ(logic->BattlePower().Value(), powerBefore + 30);

    ItemPtr second = StockAxe();
    ASSERT_TRUE(logic->EquipItem(kWren, second));
    EXPECT_EQ(WornAxe()->UniqId(), second->UniqId());
    EXPECT_EQ(StockAxes(), 1);   // the first axe is back

    // Worn down past its durability it stays at 0, and is not given back when replaced.
    logic->SetDamageForTool(kWren, EquipmentType::Axe, 25.f);
    EXPECT_EQ(WornAxe()->UsingValue(), 0.f);
    logic->SetDamageForTool(kWren, EquipmentType::Axe, 1.f);
    EXPECT_EQ(WornAxe()->UsingValue(), 0.f);
    ItemPtr third = StockAxe();
    ASSERT_TRUE(logic->EquipItem(kWren, third));
    EXPECT_EQ(StockAxes(), 1);

    EXPECT_FALSE(logic->EquipItem("id-character-nobody", StockAxe()));
    world.Step();
    EXPECT_EQ(recording.saved.size(), 3u);
}

// A piece put on from a stack of equal ones is a piece of its own: it never shares its id with
// the pieces left in the stock, nor with another piece put on from the same stack; the last piece
// of a stack keeps its id.
TEST_F(PlayerEquipmentTest, APieceTakenOffAStackGetsAnIdOfItsOwn) {
    auto stack = std::make_shared<ItemTool>(axeProfile, 2);
    ASSERT_TRUE(logic->Inventory().DefaultStorage()->AddToStack(stack, true));
    const std::string stackId = stack->UniqId();

    ASSERT_TRUE(logic->EquipItem(kWren, stack));
    ASSERT_NE(WornAxe(), nullptr);
    const std::string firstWorn = WornAxe()->UniqId();
    EXPECT_NE(firstWorn, stackId);
    ASSERT_EQ(StockAxes(), 1);
    std::vector<ItemPtr> stocked = logic->Inventory().GetItems(kAxe);
    ASSERT_EQ(stocked.size(), 1u);
    EXPECT_EQ(stocked[0]->UniqId(), stackId);

    // The last piece goes on as it is; the first comes back to the stock under its own id.
    ASSERT_TRUE(logic->EquipItem(kWren, stocked[0]));
    EXPECT_EQ(WornAxe()->UniqId(), stackId);
    stocked = logic->Inventory().GetItems(kAxe);
    ASSERT_EQ(stocked.size(), 1u);
    EXPECT_EQ(stocked[0]->UniqId(), firstWorn);
}

// Equipment of no slot, or an item that is no equipment, cannot be worn: it stays in the storage
// and what the character wears stays on.
TEST_F(PlayerEquipmentTest, AnItemThatCannotBeWornStaysWhereItWas) {
    ItemPtr worn = StockAxe();
    ASSERT_TRUE(logic->EquipItem(kWren, worn));
    world.Step();
    recording.saved.clear();

    EquipmentItemProfile noSlot(ItemType::Tool);
    noSlot.SetId("id-item-odd-tool");
    noSlot.SetClass(std::string(RecordClassNames::ItemTool));
    noSlot.SetEquipmentType(EquipmentType::Nothing);
    const ItemProfile* wood = gameData->GetItemProfile("id-item-wood");
    testsupport::LogCapture::ExpectError("no equipment");
    for (ItemPtr item : {ItemPtr(std::make_shared<ItemTool>(&noSlot, 1)), ItemPtr(std::make_shared<Item>(wood, 1))}) {
        SCOPED_TRACE(item->ItemProfile()->Id());
        ASSERT_TRUE(logic->Inventory().DefaultStorage()->AddToStack(item, true));
        EXPECT_FALSE(logic->EquipItem(kWren, item));
        EXPECT_EQ(logic->Inventory().GetItemAmount(item->ItemProfile()->Id()), 1);
        EXPECT_EQ(logic->Inventory().DefaultStorage()->FindSlotsFor(*item, true, true).size(), 1u);
        ASSERT_NE(WornAxe(), nullptr);
        EXPECT_EQ(WornAxe()->UniqId(), worn->UniqId());
        EXPECT_EQ(StockAxes(), 0) << "the worn axe is not given back";
    }
    world.Step();
    EXPECT_TRUE(recording.saved.empty());
}

// The piece taken off is the player's all the same when the storage has no slot for it.
TEST_F(PlayerEquipmentTest, ThePieceTakenOffIsKeptWhenTheStorageIsFull) {
    ServerPlayer record = logic->Serialize();
    record.Inventory.Storages.at(0).OpenSlots = 1;
    logic->Deserialize(record, SerializerParams{});
    ASSERT_TRUE(logic->EquipItem(kWren, StockAxe()));
    ItemPtr second = StockAxe();   // in the one slot
    ASSERT_TRUE(logic->EquipItem(kWren, second));
    EXPECT_EQ(WornAxe()->UniqId(), second->UniqId());
    EXPECT_EQ(StockAxes(), 1);
}

TEST_F(PlayerEquipmentTest, RequiredToolIsLookedForOnTheCharactersThenInTheStock) {
    const EquipmentItemProfile* missing = nullptr;
    EXPECT_TRUE(logic->ExistRequiredTool(EquipmentType::Nothing, missing, true));
    EXPECT_EQ(missing, nullptr);

    EXPECT_FALSE(logic->ExistRequiredTool(EquipmentType::Axe, missing, true));
    EXPECT_EQ(missing, axeProfile);

    ItemPtr stocked = StockAxe();
    EXPECT_TRUE(logic->ExistRequiredTool(EquipmentType::Axe, missing, true));
    EXPECT_EQ(missing, nullptr);

    // Worn out on the character: only missing when worn-out tools count as missing.
    ASSERT_TRUE(logic->EquipItem(kWren, stocked));
    logic->SetDamageForTool(kWren, EquipmentType::Axe, 100.f);
    EXPECT_FALSE(logic->ExistRequiredTool(EquipmentType::Axe, missing, true));
    EXPECT_TRUE(logic->ExistRequiredTool(EquipmentType::Axe, missing, false));
}

TEST_F(PlayerEquipmentTest, CraftedEquipmentIsCountedByTypeAndTheListGrowsToFit) {
    ServerPlayer record = logic->Serialize();
    record.CreatedToolsCounts = std::vector<int>(10, 0);
    logic->Deserialize(record, SerializerParams{});

    EquipmentItemProfile battleWeapon(ItemType::Weapon);
    battleWeapon.SetEquipmentType(EquipmentType::BattleWeapon1);
    logic->IncrementCreatedToolCount(&battleWeapon);
    logic->IncrementCreatedToolCount(axeProfile);
    // Not counted: no equipment, equipment of no type, nothing.
    EquipmentItemProfile none(ItemType::Tool);
    none.SetEquipmentType(EquipmentType::Nothing);
    for (const ItemProfile* other : {gameData->GetItemProfile("id-item-wood"), static_cast<const ItemProfile*>(&none),
                                     static_cast<const ItemProfile*>(nullptr)}) {
        logic->IncrementCreatedToolCount(other);
    }
    std::vector<int> expected(13, 0);
    expected[static_cast<int>(EquipmentType::BattleWeapon1)] = 1;
    expected[static_cast<int>(EquipmentType::Axe)] = 1;
    EXPECT_EQ(logic->CreatedToolsCounts(), expected);
    world.Step();
    EXPECT_EQ(recording.saved.size(), 2u);
}

TEST_F(PlayerEquipmentTest, CharacterItemNamesItsCharacter) {
    EXPECT_EQ(logic->GetCharacterIdFromCharacterItem("id-item-character-mira"), "id-character-mira");
    EXPECT_EQ(logic->GetCharacterIdFromCharacterItem(kAxe), "");
    EXPECT_EQ(logic->GetCharacterIdFromCharacterItem("id-item-unknown"), "");
}

// A piece that is not in the stock (never put there, or already worn by someone else) cannot be
// conjured onto a character: nothing is worn, nothing leaves the storage, nothing is saved.
TEST_F(PlayerEquipmentTest, AnItemThatIsNotInTheStorageIsRefused) {
    testsupport::LogCapture::ExpectError("not in the storage");
    EXPECT_FALSE(logic->EquipItem(kWren, std::make_shared<ItemTool>(axeProfile, 1)));
    EXPECT_EQ(WornAxe(), nullptr);
    EXPECT_EQ(StockAxes(), 0);

    ItemPtr kept = StockAxe();
    world.Step();
    recording.saved.clear();
    ASSERT_TRUE(logic->EquipItem(kWren, kept));
    testsupport::LogCapture::ExpectError("not in the storage");
    EXPECT_FALSE(logic->EquipItem("id-character-oskar", kept)) << "the axe is on Wren now";
    EXPECT_EQ(StockAxes(), 0);
    world.Step();
    EXPECT_EQ(recording.saved.size(), 1u);
}

TEST_F(PlayerEquipmentTest, TakingOffPutsThePieceBackIntoTheStorageWithItsWear) {
    const int powerBefore = logic->BattlePower().Value();
    ItemPtr axe = StockAxe();
    ASSERT_TRUE(logic->EquipItem(kWren, axe));
    logic->SetDamageForTool(kWren, EquipmentType::Axe, 4.f);

    ItemPtr taken = logic->UnequipItem(kWren, EquipmentType::Axe);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->UniqId(), axe->UniqId());
    EXPECT_EQ(WornAxe(), nullptr);
    EXPECT_EQ(StockAxes(), 1);
    ItemPtr back = logic->Inventory().GetItemByUniqId(axe->UniqId());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(dynamic_cast<ItemTool*>(back.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ItemTool*>(back.get())->UsingValue(), 6.f);
    EXPECT_EQ(logic->Inventory().DefaultStorage()->FindSlotsFor(*back, true, true).size(), 1u);
    EXPECT_EQ(logic->BattlePower().Value(), powerBefore);

    // An empty slot, or no such character: nothing happens.
    EXPECT_EQ(logic->UnequipItem(kWren, EquipmentType::Axe), nullptr);
    EXPECT_EQ(logic->UnequipItem("id-character-nobody", EquipmentType::Axe), nullptr);
    EXPECT_EQ(StockAxes(), 1);

    // And it can go on again.
    EXPECT_TRUE(logic->EquipItem(kWren, back));
    EXPECT_EQ(StockAxes(), 0);
}
