// The castle's leader against the group the road leaves a player, fought in the shipped battle
// scene with the seed the game draws: the castle is freed by play only while some group a player
// can make wins this fight, and the one the stump fight leaves does not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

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

constexpr const char* kLeader = "AdventureMapController/MapRoot/AdventureMap_00/PointsOfInterest/AdvMap_01_Boss";

// The profile the stump fight saves on the road from a new game (Gustav 820, Fabricia 700, the
// ranger 600 hit points, a first sword each), its characters' hit points set as given.
void PutTheGroupAfterTheStumpsIn(const std::string& folder, const std::map<std::string, float>& hp) {
    fs::create_directories(folder + "/data");
    std::ifstream in(fs::path(BRAMBLEHOLT_SOURCE_DIR) / "tests/play/profiles/stumps_beaten.json");
    nlohmann::json profile = nlohmann::json::parse(in);
    for (auto& character : profile["Characters"]) {
        const auto it = hp.find(character["Id"].get<std::string>());
        if (it == hp.end()) continue;
        character["Hp"] = it->second;
        character["AfterBattleHP"] = it->second;
    }
    std::ofstream(folder + "/data/profile.json") << profile.dump(1);
}

// Opens the leader's battle from the map, fights it to its decision; true when it was won.
bool FightTheLeader(testsupport::ShippedCamp& game) {
    engine::Application::SetAssetsPath(BRAMBLEHOLT_ASSETS_DIR);
    auto* shell = game.world.scene().FindFirst<game::GameController>();
    if (!shell) {
        ADD_FAILURE() << "no game controller";
        return false;
    }
    game::IGameController* controller = shell;
    controller->OpenAdventureMap();
    game.world.StepSeconds(3.0);
    engine::GameObject* point = game.Object(kLeader);
    auto* poi = point ? point->GetComponent<game::MapPointOfInterest>() : nullptr;
    if (!poi) {
        ADD_FAILURE() << "the map shows no " << kLeader;
        return false;
    }
    controller->OpenBattle(poi);
    game::BattleController* battle = nullptr;
    for (int i = 0; i < 600 && !(battle && battle->State() == static_cast<int>(game::BattleStates::ReposMyArmy)); ++i) {
        game.world.Step();
        battle = game.world.scene().FindFirst<game::BattleController>();
    }
    if (!battle || !battle->MyUI()) {
        ADD_FAILURE() << "the leader's battle did not reach the placement";
        return false;
    }
    battle->MyUI()->OnBattleStart().Invoke();
    for (int i = 0; i < 180 * 60 && !battle->ResultReported(); ++i) game.world.Step();
    EXPECT_TRUE(battle->ResultReported()) << "undecided after three minutes";
    return battle->Won();
}

TEST(CastleLeader, FallsToTheGroupHealedToFullAndBeatsItAsTheStumpFightLeavesIt) {
    const struct {
        const char* name;
        std::map<std::string, float> hp;
        bool won;
    } cases[] = {
        {"as the stump fight leaves it", {}, false},
        // the tent's first level has two beds: the two worst healed, Gustav left at 820
        {"the two worst healed", {{"id-character-fabricia", 1000.f}, {"id-character-ranger", 1000.f}}, false},
        {"everyone healed",
         {{"id-character-gustav", 1000.f}, {"id-character-fabricia", 1000.f}, {"id-character-ranger", 1000.f}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::DataFolder folder;
        PutTheGroupAfterTheStumpsIn(folder.path, c.hp);
        testsupport::ShippedCamp game(folder.path);
        EXPECT_EQ(FightTheLeader(game), c.won);
    }
}

} // namespace
