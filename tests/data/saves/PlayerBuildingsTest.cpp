// The camp's buildings, the castle's repair, the van and the adventure-map progress in the
// player service.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "ProfileFixture.h"
#include "data/items/Item.h"
#include "data/items/ItemFood.h"
#include "data/items/ItemInventory.h"
#include "data/items/Storage.h"
#include "data/records/BuildingData.h"
#include "data/records/CastleDataProfile.h"
#include "data/records/RepairPhaseInfo.h"

using namespace game;
using namespace profiletest;

namespace {

constexpr const char* kWood = "id-item-wood";
constexpr const char* kStew = "id-item-berry-stew";

// GoogleTest builds a new fixture object for each test, so stock, castle progress and recorded
// saves do not carry over from one test to the next.
class PlayerBuildingsTest : public ::testing::Test, public RecordedSavesWorld {
public:
    // The phases are replaced before the tables are handed to gameData, and the profile is made
    // last, when the changed castle is in place. The order inside a phase matters: the tests
    // address resources by index, so in phase 0 wood is 0 and stew is 1, while phase 1 has index 0
    // alone.
    PlayerBuildingsTest() {
        // Two repair phases: wood and stew, then wood alone.
        GameDataTables tables = FixtureTables();
        // Searches the local tables by reference, so it has to be called before they are moved
        // away below. An unknown id gives null.
        auto profileOf = [&](std::string_view id) -> const ItemProfile* {
            for (const auto& item : tables.items) {
                if (item->Id() == id) return item.get();
            }
            return nullptr;
        };
        wood = profileOf(kWood);
        stew = profileOf(kStew);
        tables.castle.RepairPhases = {
            CastleRepairPhase{{std::make_shared<const Item>(wood, 10), std::make_shared<const Item>(stew, 4)}},
            CastleRepairPhase{{std::make_shared<const Item>(wood, 5)}},
        };
        gameData->SetTables(std::move(tables));
        NewProfile();
    }

    // The ASSERT ends this helper, not the calling test, which goes on after a failed add.
    void Stock(const ItemProfile* profile, int amount) {
        ASSERT_TRUE(logic->Inventory().DefaultStorage()->AddToStack(std::make_shared<Item>(profile, amount), true));
    }
    // Neither index is checked, so callers must pass a phase and a resource that exist.
    int Applied(int phase, int resource) const {
        return logic->CastleData().RepairPhasesInfo()[phase].AppliedItems()[resource]->Amount();
    }

    // Not owned: these point at items held through smart pointers in the tables, so moving the
    // tables leaves the addresses intact.
    const ItemProfile* wood = nullptr;
    const ItemProfile* stew = nullptr;
};

} // namespace

TEST_F(PlayerBuildingsTest, CastleIsRepairedResourceByResourceAndPhaseByPhase) {
    Stock(wood, 20);
    Stock(stew, 3);
    struct Step {
        const char* what;
        int resource, amount;
        bool expect;
        int expectApplied, expectPhase, expectWood, expectStew;
    };
    // The rows run in order on one castle, each starting from what the last one left. Wood goes 20
    // - 4 = 16, then 16 - 8 = 8, with 12 applied where 10 are needed. A refused row must leave the
    // stock and the applied amounts as they were.
    const Step steps[] = {
        {"part of the wood", 0, 4, true, 4, 0, 16, 3},
        {"more than is missing: the surplus counts", 0, 8, true, 12, 0, 8, 3},
        {"a complete resource takes nothing", 0, 1, false, 12, 0, 8, 3},
        {"more stew than the stock holds", 1, 4, false, 0, 0, 8, 3},
        {"no such resource", 2, 1, false, 0, 0, 8, 3},
        {"nothing", 1, 0, false, 0, 0, 8, 3},
        {"the stew there is", 1, 3, true, 3, 0, 8, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(logic->RepairCastleByOneItem(s.resource, s.amount), s.expect);
        // Phase 0 has two resources; the row that asks for index 2 would read past the end of the
        // applied items.
        if (s.resource < 2) {
            EXPECT_EQ(Applied(0, s.resource), s.expectApplied);
        }
        EXPECT_EQ(logic->CastleData().ActivePhaseIndex(), s.expectPhase);
        EXPECT_EQ(logic->Inventory().GetItemAmount(kWood), s.expectWood);
        EXPECT_EQ(logic->Inventory().GetItemAmount(kStew), s.expectStew);
    }
    // Three of four stews are applied and wood stands at 12 of 10, so one more stew completes
    // phase 0 and moves the index to 1.
    Stock(stew, 1);
    EXPECT_TRUE(logic->RepairCastleByOneItem(1, 1));   // the phase is complete
    EXPECT_EQ(logic->CastleData().ActivePhaseIndex(), 1);
    EXPECT_TRUE(logic->RepairCastleByOneItem(0, 5));   // the last phase stays when complete
    EXPECT_EQ(logic->CastleData().ActivePhaseIndex(), 1);
    world.Step();
    // One save for each accepted repair: three rows of the table and the two calls after it. The
    // four refused rows add none.
    EXPECT_EQ(recording.saved.size(), 5u);
}

// What the castle takes leaves the stock wherever it lies: a stew stocked as the food it is (not
// the plain item the castle's table names), and wood of which a part found no free slot.
TEST_F(PlayerBuildingsTest, TheCastleTakesItsResourcesFromTheWholeStock) {
    ItemPtr stews = ItemInventory::CreateStockItem(Item(stew, 4), gameData);
    ASSERT_NE(std::dynamic_pointer_cast<ItemFood>(stews), nullptr);
    ASSERT_TRUE(logic->Inventory().DefaultStorage()->AddToStack(stews, true));
    Stock(wood, 6);
    logic->Inventory().AddItem(std::make_shared<Item>(wood, 4));   // in the inventory, in no slot
    // Counts slots alone, across all storages, whereas GetItemAmount also includes what lies in no
    // slot. Comparing the two shows where an item was taken from.
    auto inSlots = [&](const char* id) {
        int n = 0;
        for (const auto& storage : logic->Inventory().Storages()) {
            for (const auto& slot : storage->Slots()) n += slot->ItemId() == id ? slot->Amount() : 0;
        }
        return n;
    };
    ASSERT_EQ(logic->Inventory().GetItemAmount(kWood), 10);

    EXPECT_TRUE(logic->RepairCastleByOneItem(1, 3));
    EXPECT_EQ(logic->Inventory().GetItemAmount(kStew), 1);
    EXPECT_EQ(inSlots(kStew), 1);
    // Six wood lie in a slot and four outside, so taking ten has to empty both places; draining
    // the slot alone would leave four in the total.
    EXPECT_TRUE(logic->RepairCastleByOneItem(0, 10));
    EXPECT_EQ(Applied(0, 0), 10);
    EXPECT_EQ(logic->Inventory().GetItemAmount(kWood), 0);
    EXPECT_EQ(inSlots(kWood), 0);
    // Stew is still one short of its four, so the phase is open and the refusal comes from the
    // stock. The single stew is not taken as a part payment.
    EXPECT_FALSE(logic->RepairCastleByOneItem(1, 2)) << "one stew left, not two";
    EXPECT_EQ(logic->Inventory().GetItemAmount(kStew), 1);
}

TEST_F(PlayerBuildingsTest, CastleButtonFollowsTheEnemiesMetOnTheMap) {
    struct Case {
        std::vector<std::string> visited;
        CastleButtonState expect;
    };
    // An ordinary enemy leaves the button hidden, just as an empty list does.
    const Case cases[] = {
        {{}, CastleButtonState::Hided},
        {{"AdvMap_01_Mob1"}, CastleButtonState::Hided},
        {{"AdvMap_01_StumpAttackingCastle2"}, CastleButtonState::Disabled},
        {{"AdvMap_01_StumpAttackingCastle3", "AdvMap_01_Boss"}, CastleButtonState::Enabled},
    };
    for (const Case& c : cases) {
        // Assigning replaces the whole list, so no row sees the enemies of the row before.
        logic->AdventureMapsData().VisitedEnemyPoi() = c.visited;
        EXPECT_EQ(logic->GetCastleButtonState(), c.expect) << c.visited.size();
    }
}

TEST_F(PlayerBuildingsTest, MapProgressIsKeptOncePerPointAndBoss) {
    logic->AddAdvMapVisitedPoi("AdvMap_01_Mob1", 0, true);
    logic->AddAdvMapVisitedPoi("AdvMap_01_Mob1", 0, true);
    logic->AddAdvMapVisitedPoi("AdvMap_01_Chest1", 0, false);
    // Held by reference: the expectations below see later changes through it, including those of
    // SetNextAdventureMap.
    const AdventureMapData& map = logic->AdventureMapsData();
    EXPECT_EQ(map.VisitedPoi(), (std::vector<std::string>{"AdvMap_01_Mob1", "AdvMap_01_Chest1"}));
    EXPECT_EQ(map.VisitedEnemyPoi(), (std::vector<std::string>{"AdvMap_01_Mob1"}));

    // The battle with -1 hit points is listed without a boss entry. The boss fought twice keeps
    // one entry, whose 0.5 is overwritten by 0.25.
    logic->AddBattleInPoi("AdvMap_01_Mob1", -1.f, 0);
    logic->AddBattleInPoi("AdvMap_01_Boss", 0.5f, 0);
    logic->AddBattleInPoi("AdvMap_01_Boss", 0.25f, 0);
    EXPECT_EQ(map.DoBattlesPoi(), (std::vector<std::string>{"AdvMap_01_Mob1", "AdvMap_01_Boss"}));
    ASSERT_EQ(map.BossPoi().size(), 1u);
    EXPECT_EQ(map.BossPoi()[0].Hp(), 0.25f);

    // Lets the saves of the calls above come through and drops them, so the count below belongs to
    // the fog point.
    world.Step();
    recording.saved.clear();
    logic->AddAdvMapFogOfWarPoint(7, 0);
    logic->AddAdvMapFogOfWarPoint(7, 0);   // already cleared: no save
    world.Step();
    EXPECT_EQ(recording.saved.size(), 1u);

    logic->IncrementCollectedChestsCount(2, 0);
    logic->NextAdventureMapSetupComplete();
    EXPECT_EQ(map.CollectedChestsCount(), 2);
    EXPECT_TRUE(map.FirstSetupCompleted());
    // Moving on raises the index from 0 to 1 and starts the new map clean: the two chests and fog
    // point 7 are gone.
    logic->SetNextAdventureMap();
    EXPECT_EQ(map.MapIndex(), 1);
    EXPECT_EQ(map.CollectedChestsCount(), 0);
    EXPECT_TRUE(map.ClearedFogOfWarPoints().empty());
}

TEST_F(PlayerBuildingsTest, BuildingsAndTheVanAreRecorded) {
    // As a building order hands its record over.
    const std::vector<ServerPlayerParameter> order = {
        {"building_id", "building-2"}, {"building_type_id", "id-building-storage"}, {"building_level", "2"}};
    // The new profile already has one building, so this record lands at index 1.
    logic->AddCreatedBuilding(std::make_shared<BuildingData>(order, gameData));
    ASSERT_EQ(logic->Buildings().size(), 2u);
    const int storageLevel = logic->Buildings()[0]->Level();
    // Being a separate object, it cannot be matched to the stored record by address. The stored
    // level goes from 2 to 3.
    BuildingData upgraded(order, gameData);   // the upgrade order's own copy
    logic->UpgradeBuilding(upgraded);
    EXPECT_EQ(logic->Buildings()[1]->Level(), 3);
    EXPECT_EQ(logic->Buildings()[0]->Level(), storageLevel);   // the other building is untouched

    // Checked first, because the flag being false after the van's upgrade proves something just if
    // it was true before.
    ASSERT_TRUE(logic->PvPRecord().TutorialOpponent);
    const int vanLevel = logic->VanData().Level();
    logic->SetVanUpgrade();
    EXPECT_EQ(logic->VanData().Level(), vanLevel + 1);
    EXPECT_FALSE(logic->PvPRecord().TutorialOpponent);
    // The state is read back from the adventure-map record, while the level above is kept in the
    // van's own data.
    logic->SetVanState(3, 0);
    EXPECT_EQ(logic->AdventureMapsData().VanState(), 3);
}
