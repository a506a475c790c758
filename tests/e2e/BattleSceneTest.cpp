// The battle scene as the game opens it (the shipped bundle, the map's enemy point, the
// controller's states stepped frame by frame): the same profile and point fight the same battle,
// and closing the results sends a won group back to the map and a beaten one home.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ShippedCamp.h"
#include "battle/BattleController.h"
#include "battle/IBattleUI.h"
#include "battle/UnitController.h"
#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "data/records/AdventureMapData.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "location/Stage3d.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "map/MapPointOfInterest.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kWolves = "AdventureMapController/MapRoot/AdventureMap_00/PointsOfInterest/Wolves_01";

// What a fight left: the outcome, how long it took, its trace and every unit's hit points.
struct BattleSceneOutcome {
    bool decided = false;
    bool won = false;
    bool onTheGround = false;   // the fight walked on the scene's walk graph
    int ticks = 0;
    uint64_t digest = 0;
    std::vector<float> hp;
    auto Tied() const { return std::tie(decided, won, onTheGround, ticks, digest, hp); }
};

// The armed group past the well, its characters' hit points set to `hp` (1000 when not given).
void PutTheArmedGroupIn(const std::string& folder, float hp = 1000.f) {
    fs::create_directories(folder + "/data");
    std::ifstream in(fs::path(BRAMBLEHOLT_SOURCE_DIR) / "tests/play/profiles/map_armed.json");
    std::stringstream text;
    text << in.rdbuf();
    const std::string profile =
        std::regex_replace(text.str(), std::regex("\"Hp\": *1000\\.0"), "\"Hp\": " + std::to_string(hp));
    std::ofstream(folder + "/data/profile.json") << profile;
}

// The game drives to the wolves and opens their battle; the battle controller once the player may
// place the units, else none (the failure said).
game::BattleController* OpenTheWolvesBattle(testsupport::ShippedCamp& game) {
    // the battle comes from the shipped bundle, read where the game's assets are
    engine::Application::SetAssetsPath(BRAMBLEHOLT_ASSETS_DIR);
    auto* shell = game.world.scene().FindFirst<game::GameController>();
    if (!shell) {
        ADD_FAILURE() << "no game controller";
        return nullptr;
    }
    game::IGameController& controller = *shell;
    controller.OpenAdventureMap();
    game.world.StepSeconds(3.0);
    engine::GameObject* point = game.Object(kWolves);
    auto* poi = point ? point->GetComponent<game::MapPointOfInterest>() : nullptr;
    if (!poi) {
        ADD_FAILURE() << "the map has no " << kWolves;
        return nullptr;
    }
    controller.OpenBattle(poi);
    game::BattleController* battle = nullptr;
    for (int i = 0; i < 600 && !(battle && battle->State() == static_cast<int>(game::BattleStates::ReposMyArmy)); ++i) {
        game.world.Step();
        battle = game.world.scene().FindFirst<game::BattleController>();
    }
    if (!battle || !battle->MyUI()) {
        ADD_FAILURE() << "the battle did not reach the placement";
        return nullptr;
    }
    return battle;
}

void FightToTheEnd(testsupport::ShippedCamp& game, game::BattleController& battle) {
    battle.MyUI()->OnBattleStart().Invoke();
    for (int i = 0; i < 120 * 60 && !battle.ResultReported(); ++i) game.world.Step();
}

// A game started on the armed group past the well, which drives to the wolves and fights them
// with the seed the game draws (0) or the one given; the placement is left as the game made it.
BattleSceneOutcome FightTheWolves(uint64_t seed) {
    testsupport::DataFolder folder;
    PutTheArmedGroupIn(folder.path);
    testsupport::ShippedCamp game(folder.path);
    BattleSceneOutcome outcome;
    game::BattleController* battle = OpenTheWolvesBattle(game);
    if (!battle) return outcome;
    if (seed != 0) battle->SetSeed(seed);
    FightToTheEnd(game, *battle);
    const game::BattleSimulation* fight = battle->Simulation();
    if (!fight) {
        ADD_FAILURE() << "the battle never fought";
        return outcome;
    }
    outcome.decided = battle->ResultReported();
    outcome.won = battle->Won();
    outcome.onTheGround = fight->HasGround();
    outcome.ticks = fight->Tick();
    outcome.digest = fight->TraceDigest();
    for (const auto& unit : fight->Units()) outcome.hp.push_back(unit.hp);
    return outcome;
}

TEST(BattleScene, TheSameProfileAndPointFightTheSameBattleAndAnotherSeedAnother) {
    const BattleSceneOutcome first = FightTheWolves(0);
    ASSERT_TRUE(first.decided);
    EXPECT_TRUE(first.won);
    EXPECT_TRUE(first.onTheGround);
    ASSERT_EQ(first.hp.size(), 7u);  // three characters against two stumps, a thrower and a crackler
    const BattleSceneOutcome second = FightTheWolves(0);
    EXPECT_EQ(first.Tied(), second.Tied());
    const BattleSceneOutcome reseeded = FightTheWolves(0x5EED);
    ASSERT_TRUE(reseeded.decided);
    EXPECT_NE(first.digest, reseeded.digest);
}

// Closing the results: a won group drives on from the map; a beaten one, everyone at 0 hit points,
// would be held back there by the wounded gate with no camp to heal in beside the enemy, so it is
// carried to the home camp, its view on the wounded. Either way the van stays where it stood, the
// battle counts once and nobody is healed for nothing.
TEST(BattleScene, ClosingTheResultsSendsAWonGroupToTheMapAndABeatenOneHome) {
    const struct {
        const char* name;
        float hp;  // every character's before the fight
        bool won;
        game::GameState after;
    } cases[] = {
        {"won", 1000.f, true, game::GameState::AdventureMap},
        {"lost", 1.f, false, game::GameState::Location},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::DataFolder folder;
        PutTheArmedGroupIn(folder.path, c.hp);
        testsupport::ShippedCamp game(folder.path);
        game::BattleController* battle = OpenTheWolvesBattle(game);
        ASSERT_NE(battle, nullptr);
        auto& services = game::GameContextRoot::Services();
        auto* data = services.TryResolve<game::IPlayerData>();
        auto* logic = services.TryResolve<game::IPlayerLogic>();
        auto* controller = game.world.scene().FindFirst<game::GameController>();
        ASSERT_TRUE(data && logic && controller);
        const int battlesBefore = data->BattlesCount();
        const engine::Vector3 van = data->AdventureMapsData().PlayerPos();

        FightToTheEnd(game, *battle);
        ASSERT_TRUE(battle->ResultReported());
        ASSERT_EQ(battle->Won(), c.won);
        game.world.StepSeconds(4.0);  // the results show 3 s after the decision
        battle->MyUI()->OnBattleIsFinished().Invoke();
        EXPECT_EQ(controller->LocationStartParam(),
                  c.won ? game::LocationStartParamT::None : game::LocationStartParamT::FocusOnWounded);
        game.world.StepSeconds(3.0);

        EXPECT_EQ(controller->CurrentState(), c.after);
        EXPECT_EQ(game.world.scene().FindFirst<game::BattleController>(), nullptr) << "the battle scene is gone";
        if (c.after == game::GameState::Location) {
            auto* stage = game.world.scene().FindFirst<game::Stage3d>();
            ASSERT_NE(stage, nullptr);
            EXPECT_EQ(stage->LocationIndex(), game::BattleController::kHomeLocationIndex);
            EXPECT_EQ(logic->GetParameterValueInt("location_index"), game::BattleController::kHomeLocationIndex);
            EXPECT_NE(logic->GetFirstWoundedCharacter(), nullptr) << "the tent heals them, not the trip home";
        }
        EXPECT_EQ(data->BattlesCount(), battlesBefore + 1);
        EXPECT_EQ(data->AdventureMapsData().PlayerPos(), van);
    }
}

} // namespace
