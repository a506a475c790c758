#include <gtest/gtest.h>

#include <filesystem>

#include "LogCapture.h"
#include "ProfileFixture.h"
#include "core/IGameScenarioSystem.h"
#include "NullOffersController.h"
#include "data/offers/IOffersController.h"
#include "data/items/ItemInventory.h"
#include "data/items/Storage.h"
#include "engine/core/Time.h"

using namespace game;
using namespace profiletest;

namespace {

class PlayerLogicTest : public ::testing::Test, public ProfileWorld {};

std::vector<std::string> CharacterIds(const IPlayerData& data) {
    std::vector<std::string> ids;
    for (const CharacterData* c : data.Characters()) ids.push_back(c->Id());
    return ids;
}

} // namespace

TEST_F(PlayerLogicTest, NewProfileIsTheNewPlayersTable) {
    logic->ResetPlayerProfile();
    const IPlayerData& data = *logic;
    EXPECT_EQ(data.Coins().Value(), 0);
    EXPECT_EQ(data.Level().Value(), 1);
    EXPECT_EQ(data.PlayerName().Value(), "New Survivor");
    EXPECT_EQ(data.OrderSlots().Value(), 4);
    EXPECT_EQ(data.EpisodeQuest().Value(), IPlayerData::EpisodeQuestPair(0, -1));
    EXPECT_EQ(data.GameScenarioStep().Value(), 0);
    EXPECT_EQ(data.CreatedToolsCounts(), std::vector<int>(20, 0));
    EXPECT_TRUE(logic->OrderRecords().empty());

    // The first characters, new: full of energy and health, at their spawn point.
    EXPECT_EQ(CharacterIds(data), (std::vector<std::string>{"id-character-wren", "id-character-oskar"}));
    EXPECT_EQ(data.Characters()[0]->Energy().Value(), 50.f);
    EXPECT_TRUE(data.Characters()[0]->IsFirstSpawn());
    EXPECT_EQ(data.Characters()[0]->Pos(), engine::Vector3(2.f, 0.f, 3.f));
    EXPECT_EQ(data.BattlePower().Value(), 120 + 80);

    // One storage, the same record in both lists, with its type id.
    ASSERT_EQ(data.Storages().size(), 1u);
    ASSERT_EQ(data.Buildings().size(), 1u);
    EXPECT_EQ(static_cast<BuildingData*>(data.Storages()[0]), data.Buildings()[0]);
    EXPECT_EQ(data.Storages()[0]->TypeId(), "id-building-storage");
    ASSERT_NE(data.Inventory().DefaultStorage(), nullptr);
    EXPECT_EQ(data.Inventory().DefaultStorage()->OpenSlots(), 25);
    EXPECT_EQ(data.Inventory().Storages().size(), 1u);

    const ServerPlayerPvPInfo& pvp = logic->PvPRecord();
    EXPECT_EQ(pvp.CanScanOpponents, 3);
    EXPECT_EQ(pvp.EnemyBattlePower, 50);
    EXPECT_EQ(pvp.RewardSlotsPerChar, 2);
    EXPECT_EQ(pvp.BattleRating, 0);
    ASSERT_TRUE(pvp.TutorialOpponent);
    EXPECT_EQ(pvp.TutorialOpponent->POIId, "AdvMap_01_PVP_00_Tutorial");
    EXPECT_TRUE(pvp.TutorialOpponent->Enemies.empty());
}

// The debug tools reset a loaded profile: what the table does not name stays, and what it adds
// is not added twice.
TEST_F(PlayerLogicTest, ResetOfALoadedProfileKeepsTheRestAndAddsNothingTwice) {
    const ServerPlayer fixture = FixtureRecord();
    logic->Deserialize(fixture, SerializerParams{});
    const int wood = logic->Inventory().GetItemAmount("id-item-wood");
    logic->ResetPlayerProfile();

    EXPECT_EQ(CharacterIds(*logic), (std::vector<std::string>{"id-character-wren", "id-character-oskar"}));
    // The workshop stays; the old storage record gives way to the new one.
    std::vector<std::string> types;
    for (const BuildingData* b : logic->Buildings()) types.push_back(b->TypeId());
    EXPECT_EQ(types, (std::vector<std::string>{"id-building-workshop", "id-building-storage"}));
    EXPECT_EQ(logic->Inventory().GetItemAmount("id-item-wood"), wood);
    EXPECT_EQ(logic->Experience().Value(), fixture.Experience);
    // The loaded parameters stay, and the look at the camp's bridge is to come again (once).
    EXPECT_EQ(logic->NamedParameters().size(), fixture.Parameters.size() + 1);
    EXPECT_EQ(logic->GetParameterValue(IPlayerLogic::kShowBridgeParameter), "0");
    // Oskar counts fully; Wren lies in the tent.
    EXPECT_EQ(logic->BattlePower().Value(), 80);
}

// The process may end right after the application loses focus or quits: the profile must be on
// disk by then, and an empty profile must not overwrite anything.
TEST_F(PlayerLogicTest, FocusLossAndQuitWriteTheProfileBeforeReturning) {
    const std::string path = repo->FullPath();
    logic->OnAppFocus(false);
    logic->OnAppQuit();
    EXPECT_FALSE(std::filesystem::exists(path));   // level 0: nothing to keep

    logic->ResetPlayerProfile();
    logic->AddCoins(7);   // a save that waits for its turn in the repository
    logic->OnAppFocus(false);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ReadProfileJson(ReadBytes(path)).record.HardCoins, 7);

    logic->AddCoins(5);
    logic->OnAppQuit();
    EXPECT_EQ(ReadProfileJson(ReadBytes(path)).record.HardCoins, 12);

    // Regaining focus writes nothing.
    logic->AddCoins(1);
    logic->OnAppFocus(true);
    EXPECT_EQ(ReadProfileJson(ReadBytes(path)).record.HardCoins, 12);
}

namespace {

// Records when the service starts the story and the offers.
class RecordingScenario : public engine::Component, public IGameScenarioSystem {
public:
    engine::Event<std::string>& OnStepActivated() override { return stepActivated; }
    std::string CurrentStepId() const override { return {}; }
    bool IsCurrentStepQuest() const override { return false; }
    void Setup(int step) override {
        setupStep = step;
        setupAt = engine::Time::time();
    }
    int CompareSteps(std::string_view, std::string_view) const override { return 0; }
    std::vector<std::string> MissingQuests() override { return {}; }

    engine::Event<std::string> stepActivated;
    int setupStep = -1;
    double setupAt = -1.0;
};

class RecordingOffers : public testsupport::NullOffersController {
public:
    void Setup() override { setupAt = engine::Time::time(); }
    double setupAt = -1.0;
};

} // namespace

TEST_F(PlayerLogicTest, StageSetUpStartsTheTickThenTheStoryAndTheOffers) {
    for (int step : {0, 3}) {
        SCOPED_TRACE(step);
        auto& scenario = world.CreateWith<RecordingScenario>("Scenario");
        auto& offers = world.CreateWith<RecordingOffers>("Offers");
        PlayerLogic* service = NewService();
        world.Step();
        service->ResetPlayerProfile();
        service->SetScenarioStep(step);
        // Wren is wounded and healing: the tick heals her from the stage's set-up on.
        CharacterData& wren = *service->GetCharacter("id-character-wren");
        service->DoCharacterDamage("id-character-wren", 500.f);
        service->StartHealingCharacter("id-character-wren", "id-building-tent");

        const double handedAt = engine::Time::time();
        service->UpdateAfterChangingStage(nullptr);
        world.StepSeconds(0.5);
        EXPECT_EQ(scenario.setupAt, -1.0);
        world.AdvanceClock(10.0);
        world.StepSeconds(3.0);
        EXPECT_EQ(wren.Hp().Value(), 600.f);   // ten seconds of the tent, counted by the tick
        EXPECT_EQ(scenario.setupStep, step);
        // One second after the second phase on a new story, two on a story under way.
        const double expected = step == 0 ? 1.0 : 2.0;
        EXPECT_NEAR(scenario.setupAt - handedAt, expected, 0.15);
        EXPECT_EQ(offers.setupAt, scenario.setupAt);
        world.scene().DestroyNow(scenario.gameObject());
        world.scene().DestroyNow(offers.gameObject());
        world.scene().DestroyNow(service->gameObject());
        world.Step();
    }
}
