/*
 * Follows the repair of the castle and the unlocking of the van. Castle tests build a table of
 * phases, let FirstSetup create the matching empty items, then move through the phases or save and
 * reload the amounts. The van test changes a custom object's state and asks the van record whether
 * it is unlocked, an answer that is remembered once it is yes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RecordTables.h"
#include "data/records/CastleData.h"
#include "data/records/CustomObjectData.h"
#include "data/records/VanData.h"

using namespace game;
using recordtest::DesignTables;
using recordtest::FakePlayerData;

namespace {

// A castle table of phases, each the amounts of wood and stone it needs.
struct Castle {
    // Must stay the first member: members are initialized in this order, and the two references
    // below are made from it.
    DesignTables tables;
    ItemProfile& wood = tables.items.Resource("id-item-wood");
    ItemProfile& stone = tables.items.Resource("id-item-stone");

    // Each pair becomes one phase, wood first and stone second, and the applied items keep that
    // order.
    explicit Castle(std::initializer_list<std::pair<int, int>> phases) {
        for (auto [woodAmount, stoneAmount] : phases) {
            CastleRepairPhase phase;
            phase.NeedResources.push_back(DesignTables::Design(wood, woodAmount));
            phase.NeedResources.push_back(DesignTables::Design(stone, stoneAmount));
            tables.castle.RepairPhases.push_back(std::move(phase));
        }
    }
};

} // namespace

TEST(CastleData, ThePhaseIndexStopsAtTheLastPhase) {
    // Three phases give the indexes 0 to 2, so two moves succeed and the third returns false and
    // leaves the index at 2.
    Castle castle({{30, 10}, {60, 20}, {90, 30}});
    CastleData data;
    EXPECT_FALSE(data.IncrementActivePhase());   // not set up: no phase to move to
    data.FirstSetup(castle.tables);
    EXPECT_TRUE(data.IncrementActivePhase());
    EXPECT_EQ(data.ActivePhaseIndex(), 1);
    EXPECT_TRUE(data.IncrementActivePhase());
    EXPECT_EQ(data.ActivePhaseIndex(), 2);
    EXPECT_FALSE(data.IncrementActivePhase());
    EXPECT_EQ(data.ActivePhaseIndex(), 2);
    EXPECT_EQ(data.ActivePhaseInfo(), &data.RepairPhasesInfo()[2]);
}

TEST(CastleData, PhasesStartEmptyAndRoundTripWithTheirAmounts) {
    Castle castle({{30, 10}, {5, 5}});
    CastleData data;
    data.FirstSetup(castle.tables);
    ASSERT_EQ(data.RepairPhasesInfo().size(), 2u);
    const auto& applied = data.RepairPhasesInfo()[0].AppliedItems();
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[0]->ItemProfile(), &castle.wood);
    EXPECT_EQ(applied[1]->ItemProfile(), &castle.stone);
    EXPECT_EQ(applied[0]->Amount(), 0);
    // The applied item shares the profile of the needed one but has its own unique id, so it is a
    // separate item and not the one in the table.
    EXPECT_NE(applied[0]->UniqId(), castle.tables.castle.RepairPhases[0].NeedResources[0]->UniqId());

    // Different amounts, so that wood and stone changing places in the save would be noticed.
    applied[0]->Add(12);
    applied[1]->Add(3);
    ServerPlayerCastleInfo record = data.Serialize();
    CastleData read;
    read.Deserialize(record, castle.tables.Params());
    EXPECT_EQ(read.RepairPhasesInfo()[0].AppliedItems()[0]->Amount(), 12);
    EXPECT_EQ(read.RepairPhasesInfo()[0].AppliedItems()[1]->ItemProfile(), &castle.stone);
    EXPECT_EQ(read.Serialize(), record);

    // A record without phases (a profile saved before the castle existed) keeps what is there.
    read.Deserialize(ServerPlayerCastleInfo{true, 1, {}}, castle.tables.Params());
    EXPECT_TRUE(read.Unlocked());
    EXPECT_EQ(read.ActivePhaseIndex(), 1);
    EXPECT_EQ(read.RepairPhasesInfo().size(), 2u);
}

TEST(VanData, UnlocksOnceTheVanObjectIsRepairedAndStaysUnlocked) {
    FakePlayerData player;
    VanData van;
    EXPECT_FALSE(van.VanIsUnlocked(player));   // no van object at all

    // Another object in a repaired state does not count; the van is looked up by its id, and its
    // own state is still 0.
    player.customObjects.push_back(std::make_unique<CustomObjectData>("id-custom-object-farm", 3));
    player.customObjects.push_back(std::make_unique<CustomObjectData>(std::string(CustomObjectData::VAN_ID), 0));
    EXPECT_FALSE(van.VanIsUnlocked(player));
    EXPECT_FALSE(van.Serialize().Unlocked);

    // Asking is what stores the unlock: the call made while the state is 2 marks the van record,
    // so the later state 0 no longer matters.
    player.customObjects[1]->SetState(2);
    EXPECT_TRUE(van.VanIsUnlocked(player));
    player.customObjects[1]->SetState(0);
    EXPECT_TRUE(van.VanIsUnlocked(player));

    van.UpgradeNow();
    van.UpgradeNow();
    VanData read;
    read.Deserialize(van.Serialize(), {});
    EXPECT_EQ(read.Level(), 2);
    // This player has no van object, so the yes can only come from the saved flag.
    EXPECT_TRUE(read.VanIsUnlocked(FakePlayerData{}));

    VanData repaired;
    // Unlocks directly, without a custom object being involved.
    repaired.RepairVanNow();
    EXPECT_TRUE(repaired.VanIsUnlocked(FakePlayerData{}));
}
