/*
 * Checks how the player service carries a player-versus-player battle and its surroundings through
 * to the saved profile: hit points after the battle, the beaten opponent, the loot, the scans for
 * opponents and the tick that restores them. A test builds a PvPWorld, sets the starting state
 * through a loaded record or a change of battle state, calls the service and compares the live
 * state with what was recorded. Saves show up either as records in recording.saved or as a message
 * that asks for one, and the tests count them to catch both missing and doubled saves.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "core/CommonHelper.h"
#include "core/DateTimeHelper.h"
#include "core/ICharacterView.h"
#include "core/MessageBase.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/orders/IOrder2.h"
#include "data/orders/IOrder2Scheduler.h"
#include "data/records/CharacterData.h"
#include "data/saves/PvPData.h"
#include "data/saves/PvPRatingsData.h"
#include "tests/map/PvPFixture.h"

using game::PvPBattleState;
using pvptest::PvPWorld;

namespace {

// Counts the map-state messages the service sends.
struct MapMessages {
    // The handler keeps the address of this object, so the object must stay where it is and end
    // its subscription in the destructor. The counter is declared ahead of the subscription and is
    // therefore ready before a message can arrive.
    MapMessages()
        : listening(game::CommonHelper::ListenEvent(game::ConstantMessages::MSG_UI_UPDATE_ADVENTURE_MAP_UI,
                                                    [this](const game::MessageBase&) { ++count; })) {}
    ~MapMessages() { listening.Dispose(); }
    int count = 0;
    engine::Disposable listening;
};

struct Listener : engine::Component {
    void Heard() { ++heard; }
    int heard = 0;
};

// A camp character's view that counts how often it became active.
struct CharacterViewProbe : engine::Component, game::ICharacterView {
    const std::string& Id() const override { return id; }
    void Setup(game::IPlayerData*, game::IGameData*, game::IPlayerLogic*) override {}
    void SetStatusPopup(game::BasePopup*) override {}
    void SetProfile(const game::CharacterProfile&) override {}
    void OnActivate() override { ++activations; }
    std::string id;
    int activations = 0;
};

} // namespace

// The battle stores each fighter's remaining hit points on its record; the end of the battle
// makes them the characters' own (none of them works on an order here), refreshes their camp
// views and saves them.
TEST(PlayerPvPTest, BattleEndCountsRaisesAppliesTheHitPointsLeftAndSaves) {
    PvPWorld w;
    auto& listener = w.world.CreateWith<Listener>("Offers");
    w.logic->OnBattleEnded().Add(&listener, &Listener::Heard);
    auto& wrenView = w.world.CreateWith<CharacterViewProbe>("Wren");
    // The id links the view to its character, so it has to be set before the battle ends and the
    // views are refreshed.
    wrenView.id = "id-character-wren";
    auto& oskarView = w.world.CreateWith<CharacterViewProbe>("Oskar");
    oskarView.id = "id-character-oskar";
    // The step gives both views their first activation. The refresh at the end of the battle adds
    // the second, which is why 2 is expected below.
    w.world.Step();
    game::CharacterData* wren = w.logic->GetCharacter("id-character-wren");
    game::CharacterData* oskar = w.logic->GetCharacter("id-character-oskar");
    // One fighter survives with 350 and the other drops to 0, so both outcomes pass through the
    // same battle end. Until then these values are only pending.
    wren->SetAfterBattleHP(350.f);
    oskar->SetAfterBattleHP(0.f);

    w.logic->OnBattleEnd(false);
    EXPECT_EQ(w.logic->BattlesCount(), 1);
    EXPECT_EQ(listener.heard, 1);
    EXPECT_EQ(wren->Hp().Value(), 350.f);
    EXPECT_EQ(oskar->Hp().Value(), 0.f);
    // Wren stands first in the list with 350 hit points but is passed over; the character at 0 is
    // the one reported.
    EXPECT_EQ(w.logic->GetFirstWoundedCharacter(), oskar);
    EXPECT_EQ(wrenView.activations, 2) << "switched off and on again";
    EXPECT_EQ(oskarView.activations, 2);
    ASSERT_EQ(w.recording.saved.size(), 1u);
    const game::ServerPlayer& saved = w.recording.saved[0];
    EXPECT_EQ(saved.BattlesCount, 1);
    ASSERT_EQ(saved.Characters.size(), 2u);
    EXPECT_EQ(saved.Characters[0].Hp, 350.f);
    // The pending mark is cleared in the saved record, so the battle's hit points are not applied
    // again after a load.
    EXPECT_FALSE(saved.Characters[0].AfterBattleHPIsActual);
    EXPECT_EQ(saved.Characters[1].Hp, 0.f);
}

TEST(PlayerPvPTest, FoughtOpponentLeavesWithTheRatingChanged) {
    PvPWorld w;
    game::ServerPlayerPvPInfo record = w.Pvp().Serialize();
    record.ActiveOpponents = {PvPWorld::OpponentRecord("camp")};
    w.LoadState(record);
    // Index 0 is the tutorial opponent, so the one loaded from the record stands at index 1.
    const auto camp = w.Pvp().GetActiveOpponents()[1];

    // Every character is at work: nobody is free to carry the loot home.
    game::IOrder2Scheduler& orders = w.logic->OrderScheduler();
    // The actors have to exist before they can be made busy. With an empty list the loop below
    // would do nothing and the test would not show what it claims, hence the assertion.
    orders.CreateDefaultActorsFromCharacters();
    ASSERT_FALSE(orders.Actors().empty());
    for (game::IOrder2Actor* actor : orders.Actors()) actor->SetStatus(game::Order2ActorStatus::InAction, nullptr);
    testsupport::LogCapture::ExpectError("Cannot find free actor for taking pvp battle reward items.");
    // Without a free carrier the loot is reported as an error, but the rest still happens: the
    // rating becomes 30, the opponent leaves and one save is made.
    w.logic->RemovePvPPoint(camp.get(), true);
    EXPECT_TRUE(testsupport::LogCapture::Contains("Cannot find free actor for taking pvp battle reward items."));
    EXPECT_EQ(w.Pvp().BattleRating(), 30);
    EXPECT_EQ(w.Pvp().GetActiveOpponents().size(), 1u) << "only the tutorial is left";
    ASSERT_EQ(w.recording.saved.size(), 1u);
    EXPECT_EQ(w.recording.saved[0].PvPInfo.BattleRating, 30);
    // The remaining tutorial opponent is kept in a field of its own in the record, so this saved
    // list is empty while the live list still has one entry.
    EXPECT_TRUE(w.recording.saved[0].PvPInfo.ActiveOpponents.empty());

    // An opponent already gone: nothing to rate, nothing saved.
    w.logic->RemovePvPPoint(nullptr, true);
    EXPECT_EQ(w.Pvp().BattleRating(), 30);
    EXPECT_EQ(w.recording.saved.size(), 1u);
}

// Each character's loot goes into the storage when it gets there; the last delivery ends the
// battle's state, whose change asks for the save.
TEST(PlayerPvPTest, LootDeliveredCharacterByCharacter) {
    PvPWorld w;
    const game::ItemProfile* wood = w.gameData->GetItemProfile("id-item-wood");
    const game::ItemProfile* stone = w.gameData->GetItemProfile("id-item-stone");
    auto wren = std::make_shared<game::PvPStealItemsByChar>();
    wren->Setup("id-character-wren", {game::ItemInventory::CreateItem(game::Item(wood, 6), w.gameData)});
    auto oskar = std::make_shared<game::PvPStealItemsByChar>();
    oskar->Setup("id-character-oskar", {game::ItemInventory::CreateItem(game::Item(stone, 4), w.gameData)});
    w.Pvp().ChangeBattleState(PvPBattleState::RewardToStorage, std::vector{wren, oskar});
    // Saves made while setting up are dropped, so the counts below cover the deliveries only.
    w.recording.saved.clear();
    const int woodBefore = w.logic->Inventory().GetItemAmount("id-item-wood");

    // A character without a share changes nothing in the loot: both shares are still waiting
    // afterwards.
    w.logic->DropMyPvPLootIntoInventory("id-character-nobody");
    EXPECT_EQ(w.Pvp().TakeItemsByChar().size(), 2u);
    w.logic->DropMyPvPLootIntoInventory("id-character-wren");
    EXPECT_EQ(w.logic->Inventory().GetItemAmount("id-item-wood"), woodBefore + 6);
    // Oskar's share is still open, so the battle's state must not end yet. The two saves counted
    // next come from the calls for nobody and for Wren together.
    EXPECT_EQ(w.Pvp().BattleState(), PvPBattleState::RewardToStorage);
    EXPECT_EQ(w.recording.saved.size(), 2u);

    int saveRequests = 0;
    auto listening = game::CommonHelper::ListenEvent(game::SystemMessagesConstants::MSG_NEED_SAVE_NOW,
                                                     [&](const game::MessageBase&) { ++saveRequests; });
    // The last share ends the state, and that change sends the request to save. The recorded saves
    // stay at 2, since the service leaves this one to the request.
    w.logic->DropMyPvPLootIntoInventory("id-character-oskar");
    EXPECT_EQ(w.logic->Inventory().GetItemAmount("id-item-stone"), 4);
    EXPECT_EQ(w.Pvp().BattleState(), PvPBattleState::NoBattle);
    EXPECT_TRUE(w.Pvp().TakeItemsByChar().empty());
    EXPECT_EQ(saveRequests, 1) << "the state change asks for the save";
    EXPECT_EQ(w.recording.saved.size(), 2u) << "and the service does not save a second time";
    listening.Dispose();
}

// Loot is never refused: a storage without room keeps it counted in the inventory.
TEST(PlayerPvPTest, LootIntoAFullStorageIsKeptInTheInventory) {
    PvPWorld w;
    game::ServerPlayer record = w.logic->Serialize();
    // With no open slot the 4 stone cannot be placed in the storage, yet they must appear in the
    // inventory's total.
    record.Inventory.Storages.at(0).OpenSlots = 0;
    w.logic->Deserialize(record, game::SerializerParams{});
    const game::ItemProfile* stone = w.gameData->GetItemProfile("id-item-stone");
    auto wren = std::make_shared<game::PvPStealItemsByChar>();
    wren->Setup("id-character-wren", {game::ItemInventory::CreateItem(game::Item(stone, 4), w.gameData)});
    w.Pvp().ChangeBattleState(PvPBattleState::RewardToStorage, std::vector{wren});

    w.logic->DropMyPvPLootIntoInventory("id-character-wren");
    EXPECT_EQ(w.logic->Inventory().GetItemAmount("id-item-stone"), 4);
    // Wren held the only share, so her delivery also ends the battle's state, full storage or not.
    EXPECT_EQ(w.Pvp().BattleState(), PvPBattleState::NoBattle);
}

TEST(PlayerPvPTest, ScanForANewOpponent) {
    PvPWorld w;
    MapMessages messages;
    EXPECT_TRUE(w.Run(w.logic->FindNewPlayerOpponent()));
    EXPECT_EQ(messages.count, 1);
    ASSERT_EQ(w.recording.saved.size(), 1u);
    // A new state has 3 scans, and a successful one uses up one of them, leaving 2.
    EXPECT_EQ(w.recording.saved[0].PvPInfo.CanScanOpponents, 2);
    EXPECT_EQ(w.recording.saved[0].PvPInfo.ActiveOpponents.size(), 1u);
    EXPECT_FALSE(game::HoldsOpponent(w.recording.saved[0].PvPInfo.TutorialOpponent)) << "the first scan ends the tutorial's";

    game::ServerPlayerPvPInfo record = w.Pvp().Serialize();
    record.CanScanOpponents = 0;
    w.LoadState(record);
    w.recording.saved.clear();
    // With no scans left the search fails without a save and without a message, so the message
    // count stays at the 1 from the first scan.
    EXPECT_FALSE(w.Run(w.logic->FindNewPlayerOpponent()));
    EXPECT_TRUE(w.recording.saved.empty());
    EXPECT_EQ(messages.count, 1);
}

// The tick restores scans; it saves and tells the map only when something moved.
TEST(PlayerPvPTest, TickRestoresScansAndSavesOnlyOnChange) {
    PvPWorld w;
    MapMessages messages;
    w.logic->UpdatePvPData();
    EXPECT_TRUE(w.recording.saved.empty()) << "at the maximum nothing happens";

    game::ServerPlayerPvPInfo record = w.Pvp().Serialize();
    record.CanScanOpponents = 1;
    // The wait is measured from this time. After 300 seconds nothing is restored; after 300 + 400
    // = 700 seconds exactly one scan is, taking the number from 1 to 2.
    record.LastTimeScanOpponent = game::DateTimeHelper::GetNowSeconds();
    w.LoadState(record);
    w.world.AdvanceClock(300);
    w.logic->UpdatePvPData();
    EXPECT_TRUE(w.recording.saved.empty());
    EXPECT_EQ(messages.count, 0);

    w.world.AdvanceClock(400);
    w.logic->UpdatePvPData();
    EXPECT_EQ(w.Pvp().CanScanOpponents(), 2);
    EXPECT_EQ(messages.count, 1);
    ASSERT_EQ(w.recording.saved.size(), 1u);
    EXPECT_EQ(w.recording.saved[0].PvPInfo.CanScanOpponents, 2);
}

TEST(PlayerPvPTest, RatingsTableLoadsAfterAShortWait) {
    PvPWorld w;
    const auto table = w.Run(w.logic->LoadPvPRatingsTable());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Items().size(), 31u);
}

// Once the stage is set up, a profile without player-versus-player state gets a fresh one and the
// one-second tick restores scans.
TEST(PlayerPvPTest, StageSetUpStartsTheStateAndTheTickRestoresScans) {
    PvPWorld w;
    game::ServerPlayerPvPInfo empty;
    // Loading an empty record removes the state the fixture had set up, so the values checked
    // below can only come from the stage's set-up.
    w.LoadState(empty);
    w.logic->UpdateAfterChangingStage(nullptr);
    w.world.StepSeconds(0.5);
    EXPECT_EQ(w.Pvp().CanScanOpponents(), 3);
    EXPECT_EQ(w.Pvp().EnemyBattlePower(), 50);
    ASSERT_EQ(w.Pvp().GetActiveOpponents().size(), 1u);
    EXPECT_EQ(w.Pvp().GetActiveOpponents()[0]->POIId(), "AdvMap_01_PVP_00_Tutorial");

    game::ServerPlayerPvPInfo record = w.Pvp().Serialize();
    record.CanScanOpponents = 1;
    // The last scan is placed 600 seconds in the past, so the wait is already over and the test
    // needs no long clock advance.
    record.LastTimeScanOpponent = game::DateTimeHelper::GetNowSeconds() - 600;
    w.LoadState(record);
    // One and a half seconds are enough for the one-second tick to come round at least once.
    // Nothing here calls UpdatePvPData directly, so the restored scan shows that the tick is
    // running.
    w.world.StepSeconds(1.5);
    EXPECT_EQ(w.Pvp().CanScanOpponents(), 2);
}
