/*
 * Exercises a player's PvP state: scans that come back with time, rating, opponents, loot, battle
 * state and saving. Tests that need a given state take the current record with Serialize, change a
 * few fields and hand it back through LoadState, so untouched fields keep the values the world
 * began with. The restore takes effect when UpdateCanScanOpponents is called after AdvanceClock
 * has moved the time. Scans are asynchronous: a test drives one to its end with Run, or steps the
 * world by hand when it has to look at the state in between.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "core/CommonHelper.h"
#include "core/DateTimeHelper.h"
#include "core/MessageBase.h"
#include "data/items/Item.h"
#include "data/saves/PvPData.h"
#include "data/saves/SaveJson.h"
#include "tests/map/PvPFixture.h"

using game::PvPBattleState;
using game::PvPData;
using pvptest::PvPWorld;

// Scans come back one per whole period of 600 s; the part of a period already run carries over,
// and a full count stops the restore.
TEST(PvPDataTest, ScansRestorePerWholePeriod) {
    // The top is 3 scans. With 0 scans and 650 s, one comes back and the start moves by 600, not
    // 650, so the remaining 50 s count towards the next one. With 1 scan and 1250 s, two periods
    // reach the top and the last 50 s are dropped.
    struct Case {
        const char* name;
        int scans;
        int elapsed;
        int expectedScans;
        int expectedRestoreShift;   // -1: the restore stopped
    };
    const Case cases[] = {
        {"two periods fill up", 1, 1250, 3, -1},
        {"one period of an empty count", 0, 650, 1, 600},
        {"just short of a period", 2, 599, 2, 0},
        {"exactly one period to the top", 2, 600, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row, so neither the clock nor the count of one row reaches the
        // next.
        PvPWorld w;
        const int start = game::DateTimeHelper::GetNowSeconds();
        game::ServerPlayerPvPInfo record = w.Pvp().Serialize();
        record.CanScanOpponents = c.scans;
        record.LastTimeScanOpponent = start;
        w.LoadState(record);
        w.world.AdvanceClock(c.elapsed);
        w.Pvp().UpdateCanScanOpponents(*w.gameData);
        EXPECT_EQ(w.Pvp().CanScanOpponents(), c.expectedScans);
        // A stopped restore is stored as time 0, which is no offset from start, hence the separate
        // branch for -1.
        EXPECT_EQ(w.Pvp().LastTimeScanOpponent(), c.expectedRestoreShift < 0 ? 0 : start + c.expectedRestoreShift);
    }
}

// A start in the future makes the elapsed time negative, here -5000 s, and would hold scans back
// until the clock caught up. The first update moves the start to now without granting a scan; 600
// s later the count goes from 1 to 2.
TEST(PvPDataTest, ClockSetBackRestartsTheRestorePeriod) {
    PvPWorld w;
    const int now = game::DateTimeHelper::GetNowSeconds();
    game::ServerPlayerPvPInfo record = w.Pvp().Serialize();
    record.CanScanOpponents = 1;
    record.LastTimeScanOpponent = now + 5000;   // saved under a clock that ran ahead
    w.LoadState(record);
    w.Pvp().UpdateCanScanOpponents(*w.gameData);
    EXPECT_EQ(w.Pvp().LastTimeScanOpponent(), now);
    w.world.AdvanceClock(600);
    w.Pvp().UpdateCanScanOpponents(*w.gameData);
    EXPECT_EQ(w.Pvp().CanScanOpponents(), 2);
}

// k 30, C 1000: the change is 30 at rating 0 and shrinks as the rating grows; the target power
// moves by 10 % after a win and 20 % after a loss, truncated.
TEST(PvPDataTest, RatingAndTargetPowerAfterBattles) {
    PvPWorld w;
    // The change is 30 * e^(-rating / 1000), truncated: at 1000 that is 11.04, so 11.
    EXPECT_EQ(PvPData::GetDeltaRating(0, *w.gameData), 30);
    EXPECT_EQ(PvPData::GetDeltaRating(1000, *w.gameData), 11);   // 30 / e

    // The target power starts at 50. A tenth more makes 55, then a fifth of 55, which is 11, comes
    // off and leaves 44, so a win followed by a loss ends below the start.
    w.Pvp().UpdateBattleRating(true, *w.gameData);
    EXPECT_EQ(w.Pvp().BattleRating(), 30);
    EXPECT_EQ(w.Pvp().EnemyBattlePower(), 55);
    w.Pvp().UpdateBattleRating(false, *w.gameData);
    EXPECT_EQ(w.Pvp().BattleRating(), 1);   // 30 - trunc(30 e^-0.03) = 30 - 29
    EXPECT_EQ(w.Pvp().EnemyBattlePower(), 44);
    // At rating 1 the change is still 29 (29.97 truncated), so a plain subtraction would give -28.
    w.Pvp().UpdateBattleRating(false, *w.gameData);
    EXPECT_EQ(w.Pvp().BattleRating(), 0) << "a rating never goes below 0";
}

TEST(PvPDataTest, ActiveOpponentsListTheTutorialFirstAndRemoveById) {
    PvPWorld w;
    game::ServerPlayerPvPInfo record = w.Pvp().Serialize();
    // The record keeps the tutorial opponent in a field of its own, so it is not in this list. The
    // order b, a shows that the saved order is kept and not sorted.
    record.ActiveOpponents = {PvPWorld::OpponentRecord("b"), PvPWorld::OpponentRecord("a")};
    w.LoadState(record);
    // Asks for the list anew on each call, so the second comparison sees the removals.
    auto ids = [&] {
        std::vector<std::string> list;
        for (const auto& o : w.Pvp().GetActiveOpponents()) list.push_back(o->POIId());
        return list;
    };
    EXPECT_EQ(ids(), (std::vector<std::string>{"AdvMap_01_PVP_00_Tutorial", "b", "a"}));
    w.Pvp().RemovePvPOpponent("b");
    w.Pvp().RemovePvPOpponent("AdvMap_01_PVP_00_Tutorial");
    // An id that is not listed must leave the list as it is.
    w.Pvp().RemovePvPOpponent("gone");
    EXPECT_EQ(ids(), (std::vector<std::string>{"a"}));
}

// The state goes through the profile file and back unchanged, and absent parts stay absent.
TEST(PvPDataTest, SavedStateReadsBackAsWritten) {
    PvPWorld w;
    const game::ItemProfile* sword = w.gameData->GetItemProfile("id-item-sword-2");
    const game::ItemProfile* wood = w.gameData->GetItemProfile("id-item-wood");
    auto loot = std::make_shared<game::PvPStealItemsByChar>();
    loot->Setup("id-character-wren", {game::ItemInventory::CreateItem(game::Item(wood, 7), w.gameData)});
    // The loot enters the state together with the battle state, so the Serialize below already
    // carries it.
    w.Pvp().ChangeBattleState(PvPBattleState::RewardToStorage, std::vector{loot});

    game::ServerPlayerPvPInfo record = w.Pvp().Serialize();
    game::ServerPlayerPvPOpponent opponent = PvPWorld::OpponentRecord("camp");
    opponent.MapIndex = 2;
    opponent.PosInMap = "(1.500, 0.000, -2.250)";
    game::ServerPlayerPvPOpponentEnemy enemy;
    enemy.BattlePower = 40;
    enemy.CharacterId = "id-character-ida";
    const game::ItemPtr swordItem = game::ItemInventory::CreateItem(game::Item(sword, 1), w.gameData);
    // Serialize is called on the concrete Item. The cast to a reference throws std::bad_cast if
    // the created object is of another class, so a wrong item cannot slip through as a null.
    enemy.WeaponItem = dynamic_cast<const game::Item&>(*swordItem).Serialize();
    opponent.Enemies = {enemy};
    opponent.Reward = game::ServerPlayerPvPOpponentReward{10, loot->Serialize().Items};
    record.ActiveOpponents = {opponent};
    w.LoadState(record);

    const game::ServerPlayerPvPInfo again = w.Pvp().Serialize();
    // Compares whole records, so a field lost while loading or while serializing shows up here.
    EXPECT_EQ(again, record);
    // Index 0 is the tutorial opponent and 1 the camp; the assertion stops the test before the
    // indexing below.
    ASSERT_EQ(w.Pvp().ActiveOpponents().size(), 2u);
    const auto camp = w.Pvp().ActiveOpponents()[1];
    EXPECT_EQ(camp->GetTotalBattlePower(), 40);
    EXPECT_FLOAT_EQ(camp->PosInMap().z, -2.25f);
    // Compares pointers: the loaded weapon must refer to the very profile that the game data
    // holds.
    EXPECT_EQ(camp->Enemies()[0]->WeaponItem()->ItemProfile(), sword);
    EXPECT_EQ(w.Pvp().TakeItemsByChar()[0]->Items()[0]->Amount(), 7);

    // Without tutorial and loot the file holds neither, and reading it makes neither.
    w.Pvp().RemovePvPOpponent("AdvMap_01_PVP_00_Tutorial");
    w.Pvp().ClearMyLoot("id-character-wren");
    game::ServerPlayer profile = w.logic->Serialize();
    const game::ServerPlayer reread = game::ReadProfileJson(game::WriteProfileJson(profile)).record;
    // The file spells an absent opponent as an empty record, so the question is whether it holds
    // anything, not whether it is there.
    EXPECT_FALSE(game::HoldsOpponent(reread.PvPInfo.TutorialOpponent));
    w.LoadState(reread.PvPInfo);
    EXPECT_EQ(w.Pvp().GetActiveOpponents().size(), 1u);
    EXPECT_TRUE(w.Pvp().TakeItemsByChar().empty());
    // Clearing the loot does not end the battle state; the two are saved independently.
    EXPECT_EQ(w.Pvp().BattleState(), PvPBattleState::RewardToStorage);
}

TEST(PvPDataTest, EveryBattleStateChangeAsksForASave) {
    PvPWorld w;
    int saveRequests = 0;
    auto listening = game::CommonHelper::ListenEvent(game::SystemMessagesConstants::MSG_NEED_SAVE_NOW,
                                                     [&](const game::MessageBase&) { ++saveRequests; });
    // This overload also stores who fights; the one below takes only a state and leaves that list
    // alone.
    w.Pvp().ChangeBattleState(PvPBattleState::BattleInProcess, std::vector<std::string>{"id-character-wren"});
    EXPECT_EQ(w.Pvp().CharsInBattle(), std::vector<std::string>{"id-character-wren"});
    w.Pvp().ChangeBattleState(PvPBattleState::NoBattle);
    EXPECT_EQ(w.Pvp().CharsInBattle(), std::vector<std::string>{"id-character-wren"}) << "kept until the next battle";
    EXPECT_EQ(saveRequests, 2);
    // The handler refers to the local saveRequests, so listening ends before that variable goes
    // out of scope.
    listening.Dispose();
}

// A scan drops the tutorial, makes one opponent listed first, pushes the oldest out of a full
// list, uses a scan and starts the restore.
TEST(PvPDataTest, ScanListsTheNewOpponentFirstAndDropsTheOldest) {
    PvPWorld w;
    game::ServerPlayerPvPInfo record = w.Pvp().Serialize();
    record.CanScanOpponents = 1;
    // Three opponents fill the list, with c the newest and a the oldest.
    record.ActiveOpponents = {PvPWorld::OpponentRecord("c"), PvPWorld::OpponentRecord("b"), PvPWorld::OpponentRecord("a")};
    w.LoadState(record);
    const int now = game::DateTimeHelper::GetNowSeconds();

    const bool found = w.Run(PvPData::ScanNewPlayerOpponent(w.logic, w.gameData));
    EXPECT_TRUE(found);
    const auto list = w.Pvp().GetActiveOpponents();
    ASSERT_EQ(list.size(), 3u);
    // The new id is generated and not known beforehand, so only its length is checked.
    EXPECT_EQ(list[0]->POIId().size(), 36u);
    EXPECT_EQ(list[1]->POIId(), "c");
    EXPECT_EQ(list[2]->POIId(), "b");
    EXPECT_EQ(w.Pvp().CanScanOpponents(), 0);
    // The scan may take world time, so the restore may start later than the moment noted before
    // it.
    EXPECT_GE(w.Pvp().LastTimeScanOpponent(), now);

    EXPECT_FALSE(w.Run(PvPData::ScanNewPlayerOpponent(w.logic, w.gameData))) << "no scan left";
    EXPECT_EQ(w.Pvp().GetActiveOpponents().size(), 3u);
}

// Two quick taps with one scan left: the second must not spend the scan the first is using.
TEST(PvPDataTest, OverlappingScansDoNotOverdraw) {
    PvPWorld w;
    game::ServerPlayerPvPInfo record = w.Pvp().Serialize();
    record.CanScanOpponents = 1;
    w.LoadState(record);
    // The shared pointer keeps the slot alive for the coroutine, and the optional stays empty
    // until a result arrives.
    auto first = std::make_shared<std::optional<bool>>();
    auto second = std::make_shared<std::optional<bool>>();
    w.caller->RunAsync(profiletest::Capture(PvPData::ScanNewPlayerOpponent(w.logic, w.gameData), first));
    // One step lets the first scan get under way before the second is asked for.
    w.world.Step();
    w.caller->RunAsync(profiletest::Capture(PvPData::ScanNewPlayerOpponent(w.logic, w.gameData), second));
    // Steps until both have answered; the cap of 400 turns a scan that hangs into a failure
    // instead of an endless loop.
    for (int i = 0; i < 400 && !(*first && *second); ++i) w.world.Step();
    // Asks only whether both finished. Their results need the second dereference below.
    ASSERT_TRUE(*first && *second);
    EXPECT_TRUE(**first);
    EXPECT_FALSE(**second);
    EXPECT_EQ(w.Pvp().CanScanOpponents(), 0);
    EXPECT_EQ(w.Pvp().GetActiveOpponents().size(), 1u);
}

// A scan whose caller goes away half-way (the map closes) must not block every later scan.
TEST(PvPDataTest, ScanStoppedHalfWayLeavesLaterScansFree) {
    PvPWorld w;
    // The scan runs on an object of its own, so that it can be destroyed without touching the rest
    // of the world.
    auto& map = w.world.CreateWith<profiletest::Caller>("Map");
    auto abandoned = std::make_shared<std::optional<bool>>();
    map.RunAsync(profiletest::Capture(PvPData::ScanNewPlayerOpponent(w.logic, w.gameData), abandoned));
    // Ten steps have to leave the scan unfinished, which the next check confirms; otherwise
    // nothing would be interrupted.
    w.world.Step(10);
    EXPECT_TRUE(w.Pvp().ScanInProgress());
    w.world.scene().Destroy(map.gameObject());
    w.world.Step(2);
    // No result was written, so the scan did not end in the normal way, and the in-progress mark
    // below must have been cleared by its teardown.
    EXPECT_FALSE(abandoned->has_value());
    EXPECT_FALSE(w.Pvp().ScanInProgress());
    EXPECT_TRUE(w.Run(PvPData::ScanNewPlayerOpponent(w.logic, w.gameData)));
}
