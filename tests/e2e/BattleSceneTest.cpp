// The battle scene as the game opens it (the shipped bundle, the map's enemy point, the
// controller's states stepped frame by frame): the same profile and point fight the same battle.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "ShippedCamp.h"
#include "battle/BattleController.h"
#include "battle/IBattleUI.h"
#include "battle/UnitController.h"
#include "core/IGameController.h"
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

// A game started on the armed group past the well, which drives to the wolves and fights them
// with the seed the game draws (0) or the one given; the placement is left as the game made it.
BattleSceneOutcome FightTheWolves(uint64_t seed) {
    testsupport::DataFolder folder;
    fs::create_directories(folder.path + "/data");
    fs::copy_file(fs::path(BRAMBLEHOLT_SOURCE_DIR) / "tests/play/profiles/map_armed.json", folder.path + "/data/profile.json");
    testsupport::ShippedCamp game(folder.path);
    // the battle comes from the shipped bundle, read where the game's assets are
    engine::Application::SetAssetsPath(BRAMBLEHOLT_ASSETS_DIR);
    auto* shell = game.world.scene().FindFirst<game::GameController>();
    BattleSceneOutcome outcome;
    if (!shell) {
        ADD_FAILURE() << "no game controller";
        return outcome;
    }
    game::IGameController& controller = *shell;
    controller.OpenAdventureMap();
    game.world.StepSeconds(3.0);
    engine::GameObject* point = game.Object(kWolves);
    auto* poi = point ? point->GetComponent<game::MapPointOfInterest>() : nullptr;
    if (!poi) {
        ADD_FAILURE() << "the map has no " << kWolves;
        return outcome;
    }
    controller.OpenBattle(poi);
    game::BattleController* battle = nullptr;
    for (int i = 0; i < 600 && !(battle && battle->State() == static_cast<int>(game::BattleStates::ReposMyArmy)); ++i) {
        game.world.Step();
        battle = game.world.scene().FindFirst<game::BattleController>();
    }
    if (!battle || !battle->MyUI()) {
        ADD_FAILURE() << "the battle did not reach the placement";
        return outcome;
    }
    if (seed != 0) battle->SetSeed(seed);
    battle->MyUI()->OnBattleStart().Invoke();
    for (int i = 0; i < 120 * 60 && !battle->ResultReported(); ++i) game.world.Step();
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

} // namespace
