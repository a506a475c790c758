// The point of a generated opponent on the map: it stays while its opponent is listed for the
// saved map and goes otherwise, and what a tap on it does before and after the van's upgrade.
#include <gtest/gtest.h>

#include "core/MessageBase.h"
#include "data/records/VanData.h"
#include "data/saves/PvPData.h"
#include "engine/rx/MessageBroker.h"
#include "map/MapPointOfInterestPvPOpponent.h"
#include "tests/location/StageFakes.h"
#include "tests/map/MapFixture.h"

namespace {

using game::MapPointOfInterestPvPOpponent;
using game::PvPData;

// A map world whose profile lists chosen opponents and whose points are created separately, so a
// test can pair a point with a listed opponent, one on another map or none.
struct PvPPointWorld : maptest::MapWorld {
    PvPPointWorld() {
        // The factory is in place before the map opens, and later collects the info texts that the
        // tests count.
        services.gameFactory = &factory;
        OpenMap();
    }

    // The opponents the profile lists, each on its map.
    void ListOpponents(std::vector<std::pair<std::string, int>> opponents) {
        // Starting from the current record keeps the rest of the player-versus-player state; the
        // two lines below drop the existing opponents, so just the given ones are listed.
        game::ServerPlayerPvPInfo record = logic->PvPData().Serialize();
        record.TutorialOpponent.reset();
        record.ActiveOpponents.clear();
        for (auto& [id, mapIndex] : opponents) {
            game::ServerPlayerPvPOpponent opponent;
            opponent.POIId = id;
            opponent.MapIndex = mapIndex;
            opponent.PosInMap = "(0.000, 0.000, 0.000)";
            record.ActiveOpponents.push_back(opponent);
        }
        game::SerializerParams prms;
        prms.gameData = gameData;
        prms.itemProfiles = gameData;
        logic->PvPData().Deserialize(record, prms);
    }

    // Call this after ListOpponents: the point compares its id with the profile's list, and
    // IsLeaving is already checked right after this returns. The local opponent carries nothing
    // but the id.
    MapPointOfInterestPvPOpponent& PointFor(const std::string& id) {
        auto& point = AddPoint<MapPointOfInterestPvPOpponent>("Opponent_" + id);
        game::PvPDataOpponent opponent;
        opponent.SetId(id);
        point.SetupFrom(opponent);
        point.Setup(&host);
        return point;
    }

    // Looks the point up by the object name PointFor gave it. A wrong path would also look gone,
    // so the tests check points that stay as well.
    bool Gone(const std::string& id) { return world.scene().Find("AdventureMap_00/Poi/Opponent_" + id) == nullptr; }

    // The base world exists before this initializer runs, and the initializer runs before the
    // constructor body, which can therefore pass the factory on.
    stagetest::TestFactory& factory = world.CreateWith<stagetest::TestFactory>("Factory");
};

struct StayCase {
    const char* name;
    int opponentMap;   // -1: the opponent is not listed
    // Drives two checks: the leaving flag right after setup, and the object's presence a second
    // later.
    bool stays;
};

class OpponentPointStays : public ::testing::TestWithParam<StayCase> {};

TEST_P(OpponentPointStays, WhileItsOpponentIsListedForTheSavedMap) {
    const StayCase& c = GetParam();
    PvPPointWorld w;
    if (c.opponentMap >= 0) w.ListOpponents({{"camp-a", c.opponentMap}});
    else w.ListOpponents({});
    MapPointOfInterestPvPOpponent& point = w.PointFor("camp-a");
    EXPECT_EQ(point.IsLeaving(), !c.stays);
    // Leaving is flagged at once but the object may take some time to go, so the scene is checked
    // after a second.
    w.world.StepSeconds(1.0);
    EXPECT_EQ(w.Gone("camp-a"), !c.stays);
}

INSTANTIATE_TEST_SUITE_P(PvPPoint, OpponentPointStays,
                         ::testing::Values(StayCase{"OnThisMap", 0, true}, StayCase{"OnAnotherMap", 1, false},
                                           StayCase{"NotListed", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PvPPoint, GoesWhenItsOpponentLeavesTheListAndMessage20001Arrives) {
    PvPPointWorld w;
    w.ListOpponents({{"camp-a", 0}, {"camp-b", 0}});
    w.PointFor("camp-a");
    w.PointFor("camp-b");
    // This changes the profile's data alone; the second that follows shows that the point does not
    // poll the list.
    w.logic->PvPData().RemovePvPOpponent("camp-a");
    w.world.StepSeconds(1.0);
    EXPECT_FALSE(w.Gone("camp-a")) << "nothing told the point yet";
    engine::MessageBroker::Default().Publish(game::MessageBase::Create(nullptr, game::ConstantMessages::MSG_UI_UPDATE_ADVENTURE_MAP_UI));
    w.world.StepSeconds(1.0);
    EXPECT_TRUE(w.Gone("camp-a"));
    // Both points were there for the same message, but camp-b is still listed and so remains.
    EXPECT_FALSE(w.Gone("camp-b"));
}

TEST(PvPPoint, BeforeTheVanUpgradeATapSaysSoAndOpensNoBattle) {
    PvPPointWorld w;
    w.ListOpponents({{"camp-a", 0}});
    MapPointOfInterestPvPOpponent& point = w.PointFor("camp-a");
    // The rest depends on starting below the upgrade, so the test stops here if a new profile's
    // van has another level.
    ASSERT_EQ(w.logic->VanData().Level(), 0);
    point.Interact(nullptr);
    point.DoVisit();
    // Interact and DoVisit each add one text, which makes two, and neither starts a battle.
    EXPECT_EQ(w.factory.infoTexts.size(), 2u);
    EXPECT_TRUE(w.controller.battles.empty());

    w.logic->VanData().UpgradeNow();
    point.Interact(nullptr);
    // The count is a running total: still two means that Interact added no text after the upgrade.
    EXPECT_EQ(w.factory.infoTexts.size(), 2u);
    point.DoVisit();
    ASSERT_EQ(w.controller.battles.size(), 1u);
    EXPECT_EQ(w.controller.battles[0], &point);
}

TEST(PvPPoint, ABattleIsRecordedForItsOpponentAndNotAtAllOnceTheOpponentIsGone) {
    PvPPointWorld w;
    w.ListOpponents({{"camp-a", 0}, {"camp-b", 0}});
    MapPointOfInterestPvPOpponent& a = w.PointFor("camp-a");
    MapPointOfInterestPvPOpponent& b = w.PointFor("camp-b");
    // No message is published, so point b outlives its opponent and DoBattle can still be called
    // on it.
    w.logic->PvPData().RemovePvPOpponent("camp-b");
    a.DoBattle(-1.f);
    b.DoBattle(-1.f);
    // Comparing the whole list proves both halves at once: camp-a is recorded and camp-b is not.
    EXPECT_EQ(w.logic->AdventureMapsData().DoBattlesPoi(), std::vector<std::string>{"camp-a"});
    EXPECT_TRUE(w.logic->AdventureMapsData().BossPoi().empty());
}

} // namespace
