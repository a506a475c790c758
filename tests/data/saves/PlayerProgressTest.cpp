// The player service's progress and story bookkeeping: experience and levels, quests, named
// parameters, custom-object states and map-tile progress.
#include <gtest/gtest.h>

#include <algorithm>

#include "LogCapture.h"
#include "ProfileFixture.h"
#include "core/CommonHelper.h"
#include "core/Constants.h"
#include "core/MessageBase.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/orders/ActionParameter.h"
#include "data/quests/EpisodeInfo.h"
#include "data/quests/QuestInfo.h"
#include "data/records/TileMapData.h"
#include "data/saves/RecordText.h"
#include "engine/scene/GameObject.h"

using namespace game;
using namespace profiletest;

namespace {

constexpr const char* kWood = "id-item-wood";

// A quest target whose answer the test sets, and which counts how often it was asked.
class FakeTarget : public engine::Component, public IQuestTarget {
public:
    engine::Event<bool>& OnChangeActivity() override { return onChangeActivity; }
    const std::string& TitleId() const override { return title; }
    QuestTargetHintMode HintMode() const override { return QuestTargetHintMode::Default; }
    const engine::IReadOnlyReactiveProperty<int>& CurrentValue() const override { return current; }
    int TargetValue() const override { return 1; }
    bool IsActive() const override { return active; }
    void SetIsActive(bool value) override { active = value; }
    // The counter goes up before the answer is given, so a count of 0 proves that the target was
    // not consulted at all, whatever its done flag says.
    bool IsCompleted(const IPlayerData&) override {
        ++asked;
        return done;
    }
    void ShowHint() override {}
    void ShowHintByUser() override {}

    engine::Event<bool> onChangeActivity;
    std::string title;
    engine::ReactiveProperty<int> current{0};
    bool active = false;
    bool done = false;
    int asked = 0;
};

// Each test starts with a new profile made after the extended tables are in place. The records
// that the service saves pile up in recording.saved, and the tests count them, so a test that
// prepares its state through calls that may save clears the list first.
class PlayerProgressTest : public ::testing::Test, public RecordedSavesWorld {
public:
    PlayerProgressTest() {
        // Three level rows: 100, 200 and 50 experience; each pays wood, the second also 10 coins and
        // a character, the first and the third order slots.
        GameDataTables tables = FixtureTables();
        auto coins = std::make_unique<ItemProfile>();
        coins->SetId(std::string(Constants::ITEM_ID_HARD_COINS));
        // The plain pointer is taken before the move. Moving the unique_ptr into the table hands
        // over ownership but leaves the profile at the same address, so the rewards below can
        // still refer to it.
        const ItemProfile* coinsProfile = coins.get();
        tables.items.push_back(std::move(coins));
        const ItemProfile* wood = nullptr;
        for (const auto& item : tables.items) {
            if (item->Id() == kWood) wood = item.get();
        }
        // She is appended behind the fixture's own characters. StartAt cuts the profile to two
        // characters, which makes her the next one to join when a level pays a character.
        auto mira = std::make_unique<CharacterProfile>();
        mira->SetId("id-character-mira");
        mira->SetBattlePower(60);
        tables.characters.push_back(std::move(mira));
        const int limits[] = {100, 200, 50};
        const int woodReward[] = {5, 7, 11};
        const int orderSlots[] = {1, 0, 2};
        // Row i describes level i + 1, so the limits read as 100 experience to leave level 1, 200
        // to leave level 2 and 50 to leave level 3. Only the second row adds coins and a
        // character, which lets a test tell from the reward which level has paid.
        for (int i = 0; i < 3; ++i) {
            LevelInfo row(i + 1, limits[i]);
            DesignItems reward{std::make_shared<const Item>(wood, woodReward[i])};
            if (i == 1) reward.push_back(std::make_shared<const Item>(coinsProfile, 10));
            row.SetReward(std::move(reward));
            row.SetUnits(i == 1 ? 1 : 0);
            row.SetOrderSlots(orderSlots[i]);
            tables.levels.AddLevel(row);
        }
        // The tables are handed over whole and must not be used afterwards. The profile is made
        // only then, so that it starts with the added rows and characters already known.
        gameData->SetTables(std::move(tables));
        NewProfile();
    }

    // Takes the current state as a record, changes the level and experience and loads it back.
    // Everything else, such as stock and order slots, carries over from before, so a test that
    // needs a clean start has to reset the profile first. Saves recorded up to here are dropped,
    // and later counts begin at zero.
    void StartAt(int level, int experience) {
        ServerPlayer record = logic->Serialize();
        record.Level = level;
        record.Experience = experience;
        // The minimum keeps the resize from growing the list, which would add blank character
        // records to a profile with fewer than two.
        record.Characters.resize(std::min<size_t>(record.Characters.size(), 2));   // the first two only
        logic->Deserialize(record, SerializerParams{});
        recording.saved.clear();
    }
    int Wood() const { return logic->Inventory().GetItemAmount(kWood); }

};

} // namespace

TEST_F(PlayerProgressTest, ExperienceCarriesOverLevelsAndEveryLevelLeftPaysInOrder) {
    struct Case {
        const char* what;
        int level, experience, gain;
        int expectLevel, expectExperience, expectWood, expectOrderSlots, expectCoins;
        size_t expectJoined;
    };
    // Take "over two levels": 90 + 250 = 340; leaving level 1 costs 100 and leaves 240, leaving
    // level 2 costs 200 and leaves 40 at level 3. The rows of levels 1 and 2 have then paid 5 + 7
    // wood, 1 + 0 order slots, 10 coins and one character. "Exactly to the limit" shows that 90 +
    // 10 = 100 already counts as leaving level 1, with 0 carried over.
    const Case cases[] = {
        {"inside a level", 1, 0, 99, 1, 99, 0, 0, 0, 0},
        {"exactly to the limit", 1, 90, 10, 2, 0, 5, 1, 0, 0},
        {"over two levels", 1, 90, 250, 3, 40, 5 + 7, 1, 10, 1},
        {"through the whole table", 1, 0, 355, 4, 5, 5 + 7 + 11, 1 + 2, 10, 1},
        {"from the middle", 2, 0, 250, 4, 0, 7 + 11, 2, 10, 1},
        {"beyond the table", 4, 0, 10001, 5, 1, 0, 0, 0, 0},   // limit 10000, no reward
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // StartAt alone would keep the stock, coins and order slots won in the case before. The
        // order slot check below relies on the reset, because it compares with the fixed starting
        // number of 4.
        logic->ResetPlayerProfile();
        StartAt(c.level, c.experience);
        const int woodBefore = Wood();
        const int coinsBefore = logic->Coins().Value();
        const size_t charactersBefore = logic->Characters().size();
        logic->AddExperience(c.gain);
        EXPECT_EQ(logic->Level().Value(), c.expectLevel);
        EXPECT_EQ(logic->Experience().Value(), c.expectExperience);
        EXPECT_EQ(Wood() - woodBefore, c.expectWood);
        EXPECT_EQ(logic->OrderSlots().Value() - 4, c.expectOrderSlots);
        // Coins are the profile's counter, never stock.
        EXPECT_EQ(logic->Coins().Value() - coinsBefore, c.expectCoins);
        EXPECT_EQ(logic->Inventory().GetItemAmount(Constants::ITEM_ID_HARD_COINS), 0);
        // This is an assertion rather than an expectation, so that the look at the last character
        // below runs only when the number who joined is right.
        ASSERT_EQ(logic->Characters().size() - charactersBefore, c.expectJoined);
        // The character who joins is the next of the design data's list.
        if (c.expectJoined > 0) {
            EXPECT_EQ(logic->Characters().back()->Id(), "id-character-mira");
        }
        world.Step();
        // One gain makes one save, even when it crosses three levels and pays three rewards, and
        // the saved record already includes the new order slots.
        ASSERT_EQ(recording.saved.size(), 1u);
        EXPECT_EQ(recording.saved[0].OrderSlots, logic->OrderSlots().Value());
    }
}

TEST_F(PlayerProgressTest, NoExperienceChangesNothingAndSavesNothing) {
    StartAt(1, 90);
    // With 90 of 100 experience, a gain wrongly applied would show at once: -50 would leave 40.
    // Neither zero nor a negative gain may touch the level, the experience or the saves.
    for (int gain : {0, -50}) logic->AddExperience(gain);
    world.Step();
    EXPECT_EQ(logic->Level().Value(), 1);
    EXPECT_EQ(logic->Experience().Value(), 90);
    EXPECT_TRUE(recording.saved.empty());
}

TEST_F(PlayerProgressTest, ALevelRewardWithoutRoomInTheStorageIsKeptInTheInventory) {
    ServerPlayer record = logic->Serialize();
    // The storage still exists but has no open slot, so the 5 wood paid for leaving level 1 cannot
    // be placed in it.
    record.Inventory.Storages.at(0).OpenSlots = 0;
    logic->Deserialize(record, SerializerParams{});
    recording.saved.clear();
    logic->AddExperience(100);
    EXPECT_EQ(logic->Level().Value(), 2);
    EXPECT_EQ(Wood(), 5);
    // The total counts the 5 wood although no slot holds them. The saved record below lists them
    // among the inventory's own items, so they are not lost on the next load.
    EXPECT_EQ(logic->Inventory().DefaultStorage()->OccupiedSlots(), 0);
    world.Step();
    ASSERT_EQ(recording.saved.size(), 1u);
    ASSERT_EQ(recording.saved[0].Inventory.Items.size(), 1u);
    EXPECT_EQ(recording.saved[0].Inventory.Items[0].Amount, 5);
}

TEST_F(PlayerProgressTest, QuestIsMetWhenEveryTargetIsThereAndMet) {
    // Episode 0 with quest 0 (two targets) and quest 1 (none), under the design data's object.
    engine::GameObject& episode = world.Create("Episode1", &gameData->gameObject());
    episode.AddComponent<EpisodeInfo>();
    engine::GameObject& quest = world.Create("Quest1", &episode);
    // The 150 experience are used at the end of the test: they exceed the 100 of level 1, so
    // applying the quest must also raise the level.
    quest.AddComponent<QuestInfo>()->RewardExperience = 150;
    FakeTarget& first = world.CreateWith<FakeTarget>("Target1", &quest);
    FakeTarget& second = world.CreateWith<FakeTarget>("Target2", &quest);
    world.Create("Quest2", &episode).AddComponent<QuestInfo>();
    // Loading comes after the whole tree of episode, quests and targets is built, because the
    // quests are then looked up by their index in what was loaded.
    ASSERT_TRUE(Wait(gameData->Load()).success);

    EXPECT_FALSE(logic->QuestCompleted(0, 0));
    EXPECT_EQ(second.asked, 0);   // the first unmet target ends the test
    first.done = second.done = true;
    EXPECT_TRUE(logic->QuestCompleted(0, 0));
    EXPECT_TRUE(logic->QuestCompleted(0, 1));   // nothing to meet
    // These pairs are a quest index past the end of episode 0, an episode that does not exist and
    // a negative episode. Each gives false instead of failing.
    for (auto [ep, q] : {std::pair{0, 2}, std::pair{1, 0}, std::pair{-1, 0}}) EXPECT_FALSE(logic->QuestCompleted(ep, q));

    // A target whose object is gone counts as not met.
    second.scene().DestroyNow(second.gameObject());
    world.Step();
    EXPECT_FALSE(logic->QuestCompleted(0, 0));

    StartAt(1, 0);
    // From level 1 with 0 experience, 150 - 100 leaves 50 at level 2. Applying the quest saves
    // nothing by itself, unlike a direct call of AddExperience.
    logic->ApplyQuest(0, 0);
    EXPECT_EQ(logic->Level().Value(), 2);
    EXPECT_EQ(logic->Experience().Value(), 50);
    world.Step();
    EXPECT_TRUE(recording.saved.empty()) << "the scenario step that follows saves the reward with itself";
}

TEST_F(PlayerProgressTest, StoryValuesAreStoredAndSaved) {
    recording.saved.clear();
    logic->SetScenarioStep(7);
    logic->StartQuest(1, 3);
    // The name is expected back character for character, with its outer spaces and the markup-like
    // text unchanged.
    logic->SetPlayerName("  Juniper <b> ");
    world.Step();
    // Each of the three calls makes its own save; they are not merged, although only one step
    // follows. The last record holds all three values.
    ASSERT_EQ(recording.saved.size(), 3u);
    const ServerPlayer& last = recording.saved.back();
    EXPECT_EQ(last.GameScenarioStep, 7);
    EXPECT_EQ(last.EpisodeQuest, (std::vector<int>{1, 3}));
    EXPECT_EQ(last.PlayerName, "  Juniper <b> ");
}

// A renewable resource stands again at every start and can be mined once per run: the saved list
// of taken resources must not grow with each time.
TEST_F(PlayerProgressTest, ATakenResourceIsListedOnceHoweverOftenItIsTaken) {
    for (const char* id : {"res-a", "res-b", "res-a", "res-a"}) logic->AddRemovedResourse(id);
    EXPECT_EQ(logic->RemovedResourceIds(), (std::vector<std::string>{"res-a", "res-b"}));
}

TEST_F(PlayerProgressTest, ActionParametersApplyInOrderAndSaveOnce) {
    // With false as the third argument the value is set without a save, so the single save counted
    // below belongs to the list of parameters alone.
    logic->SetParameter("stumps", "3", false);
    logic->SetParameter("broken", "12a", false);
    // An increment adds when the stored value is an integer: 3 + 1 gives 4. A missing counter
    // starts at 2 and then becomes 2 + 5 = 7. The value 12a is not an integer, so the text is
    // appended and gives 12a1. The last entry names no type and simply sets its value.
    const std::vector<ActionParameter> parameters = {
        ActionParameter("stumps", "1", ActionParameterType::Increment),
        ActionParameter("counter", "2", ActionParameterType::Increment),
        ActionParameter("counter", "5", ActionParameterType::Increment),   // sees the one before
        ActionParameter("broken", "1", ActionParameterType::Increment),
        ActionParameter("farm", "done"),
    };
    logic->ProcessingActionParameters(&parameters);
    // A null list is accepted and does nothing; the count of saves stays at one for both calls.
    logic->ProcessingActionParameters(nullptr);
    world.Step();
    EXPECT_EQ(recording.saved.size(), 1u);
    EXPECT_EQ(logic->GetParameterValue("stumps"), "4");
    EXPECT_EQ(logic->GetParameterValue("counter"), "7");
    EXPECT_EQ(logic->GetParameterValue("broken"), "12a1");
    EXPECT_EQ(logic->GetParameterValue("farm"), "done");
    EXPECT_EQ(logic->GetParameterValue("missing"), "");

    logic->SetParameter("negative", "-3", true);
    // Read as an integer, a missing value and one that is not wholly a number both give 0, so 12a1
    // does not become 12.
    for (auto [name, value] : {std::pair{"negative", -3}, std::pair{"broken", 0}, std::pair{"missing", 0}, std::pair{"counter", 7}}) {
        EXPECT_EQ(logic->GetParameterValueInt(name), value) << name;
    }
    world.Step();
    EXPECT_EQ(recording.saved.size(), 2u);
}

TEST_F(PlayerProgressTest, CustomObjectStateChangesRaiseOnceAndUnlockTheVan) {
    ServerPlayer record = logic->Serialize();
    record.CustomObjects = {{"id-custom-object-farm", 1}, {"id-custom-object-van", 0}};
    logic->Deserialize(record, SerializerParams{});
    recording.saved.clear();
    CustomObjectData* farm = logic->CustomObjects()[0];
    int changes = 0;
    engine::Disposable token = farm->OnChangeState.Subscribe([&](CustomObjectData*) { ++changes; });

    // Setting the state it already has raises no event, but it still counts as one of the four
    // saves at the end.
    logic->ChangeCustomObjectState("id-custom-object-farm", 1);   // the state it has
    logic->ChangeCustomObjectState("id-custom-object-farm", 2);
    logic->ChangeCustomObjectState("id-custom-object-bridge", 5);   // no such record
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(logic->GetCustomObjectState("id-custom-object-farm"), 2);
    // An unknown id reads as -1, which also shows that the change to state 5 above did not create
    // a record.
    EXPECT_EQ(logic->GetCustomObjectState("id-custom-object-bridge"), -1);

    EXPECT_FALSE(logic->VanData().VanIsUnlocked(*logic));
    // The van goes to state 1 and back to 0. The unlocking is remembered apart from the state, so
    // the later 0 does not take it back.
    logic->ChangeCustomObjectState("id-custom-object-van", 1);
    logic->ChangeCustomObjectState("id-custom-object-van", 0);
    EXPECT_TRUE(logic->VanData().VanIsUnlocked(*logic));   // once unlocked, it stays so
    world.Step();
    // The four are farm to 1, farm to 2, van to 1 and van to 0. The bridge has no record and adds
    // none.
    EXPECT_EQ(recording.saved.size(), 4u);   // every change of a record that exists saves
}

TEST_F(PlayerProgressTest, MapTileProgressTakesFourIntegersWithinTheTilesValues) {
    ServerPlayer record = logic->Serialize();
    ServerPlayerAdventureMapTileMapData tile;
    tile.Pos = TileToRecordText({3, 4});
    tile.ProgressValues = {1, 1};
    record.AdventureMap.TilesMapData = {tile};
    logic->Deserialize(record, SerializerParams{});
    // This is looked up after loading and stays in use to the end, so the checks below see the
    // changes made to the live tile.
    auto stored = logic->AdventureMapsData().FindTile({3, 4});
    ASSERT_TRUE(stored);

    int saveRequests = 0;
    auto listening = CommonHelper::ListenEvent(SystemMessagesConstants::MSG_NEED_SAVE_NOW,
                                              [&](const MessageBase&) { ++saveRequests; });
    testsupport::LogCapture::ExpectError("is not four comma-separated integers");
    // The text means column, row, index of the value and new value. The first three are well
    // formed but point at index 2 of two values, at index -1 and at a tile that is not there; they
    // are ignored without an error. The other four have too few or too many parts, a letter or
    // nothing at all, and each logs one error.
    for (const char* ignored : {"3,4,2,7", "3,4,-1,7", "9,9,0,7", "3,4,1", "3,4,1,7,8", "3,4,x,7", ""}) {
        logic->UpdateMapTileProgressValue(ignored);
    }
    EXPECT_EQ(stored->ProgressValues(), (std::vector<int>{1, 1}));
    EXPECT_EQ(saveRequests, 0);
    EXPECT_EQ(testsupport::LogCapture::Count(engine::LogLevel::Error), 4);   // the texts that are not four integers

    const std::vector<ActionParameter> parameters = {ActionParameter("map-tile-desc", "3, 4, 1, 0")};
    // Spaces after the commas are accepted. The text sets the value at index 1 of tile 3, 4 to 0,
    // turning 1, 1 into 1, 0. This name is routed to the map tile, so no parameter is stored under
    // it.
    logic->ProcessingActionParameters(&parameters);
    EXPECT_EQ(stored->ProgressValues(), (std::vector<int>{1, 0}));
    EXPECT_EQ(saveRequests, 1);
    EXPECT_EQ(logic->GetParameterValue("map-tile-desc"), "");   // not a parameter

    // An unknown tile gives false and asks for no save: the count goes from 1 to 2 through the
    // next call only.
    EXPECT_FALSE(logic->SetUsingMapTile({9, 9}));
    EXPECT_TRUE(logic->SetUsingMapTile({3, 4}));
    EXPECT_TRUE(stored->AlreadyUsed());
    EXPECT_EQ(saveRequests, 2);
}
