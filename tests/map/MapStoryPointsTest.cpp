// The story's points on the first map over a new player's profile: what each shows and does by
// the named parameters the scenario sets, and what their dialogues' answers lead to.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "map/MapStoryPoints.h"
#include "tests/map/MapFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using game::MapPointOfInterest;
using maptest::MapWorld;

// Compares whole ids, so a point is not mistaken for another whose name merely begins the same
// way.
bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// --- shown by the story's parameters --------------------------------------------------------------

struct ShownCase {
    // One row: the text stored for both story parameters and which of the two points must then be
    // visible.
    const char* name;
    const char* parameterValue;  // nullptr: the profile has none
    bool bossShown;
    bool stumpShown;
};

class StoryPointsShown : public ::testing::TestWithParam<ShownCase> {};

// Gives the boss and the stump the same stored value and opens the map, so that any difference
// between them comes from their own rules.
TEST_P(StoryPointsShown, TheBossAndTheStumpsShowOnlyAsFarAsTheStoryHasGone) {
    const ShownCase& c = GetParam();
    MapWorld w;
    // With a null value nothing is stored at all, which is a different case from storing "0". The
    // parameters are set before the map opens, because the points decide then whether to show.
    if (c.parameterValue) {
        w.logic->SetParameter(game::MapPointOfInterestAdvMap1_Boss1::MY_STATUS_TOKEN, c.parameterValue, false);
        w.logic->SetParameter(game::MapPointOfInterestStumpAttackingCastle::MY_STATUS_TOKEN, c.parameterValue, false);
    }
    auto& boss = w.AddPoint<game::MapPointOfInterestAdvMap1_Boss1>("AdvMap_01_Boss");
    auto& stump = w.AddPoint<game::MapPointOfInterestStumpAttackingCastle>("Stump1");
    w.OpenMap();

    // activeSelf is the object's own switch, so the result does not depend on whether its parents
    // are on.
    EXPECT_EQ(boss.gameObject().activeSelf(), c.bossShown);
    EXPECT_EQ(stump.gameObject().activeSelf(), c.stumpShown);
}

// The boss shows from 1 on, the stump at 1 alone. A missing value and text that is no number both
// count as not started, so they hide the two points just as "0" does.
INSTANTIATE_TEST_SUITE_P(
    Parameters, StoryPointsShown,
    ::testing::Values(ShownCase{"Missing", nullptr, false, false}, ShownCase{"Zero", "0", false, false},
                      ShownCase{"NotANumber", "soon", false, false},
                      // the castle-battle cutscene sets both to 1
                      ShownCase{"Attacking", "1", true, true},
                      // the stump fight won: the boss stays, no stump comes back
                      ShownCase{"StumpsBeaten", "2", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the bridge ----------------------------------------------------------------------------------

struct BridgeWorld : MapWorld {
    // The members below are built first, in the order they are declared, so both state objects
    // exist when they are handed to the bridge.
    BridgeWorld() {
        bridge.SetLocationIndex(1);
        broken.SetParent(&bridge.gameObject());
        repaired.SetParent(&bridge.gameObject());
        bridge.SetObjectStates(&broken, &repaired);
    }
    // Has to be called before OpenMap, so that the bridge opens in its repaired state.
    void Repair() { logic->SetParameter(game::MapPointOfInterestBrokenBridge::BRIDGE_IS_REPAIRED_STATUS_TOKEN, "1", false); }

    // The tile shares the bridge's position, (0, 0, 2), so that the map's setup ties the two
    // together and the bridge can free its tile.
    game::MapTile& tile = AddTile("Tile_Bridge", {0, 0, 2});
    game::MapPointOfInterestBrokenBridge& bridge = AddPoint<game::MapPointOfInterestBrokenBridge>("Bridge_01", {0, 0, 2});
    engine::GameObject& broken = world.Create("Broken");
    engine::GameObject& repaired = world.Create("Repaired");
};

// Both callbacks of the talk lead to the camp, and a choice on the last line runs both. The test
// makes sure that the location opens and the visit is recorded only for the first of them.
TEST(BrokenBridge, ItsTalkSendsTheGroupToCampByTheRiverOnceThoughBothHandlersRun) {
    BridgeWorld w;
    w.OpenMap();
    int continued = 0;

    w.bridge.Interact([&] { ++continued; });
    ASSERT_EQ(w.dialogues.started, std::vector<std::string>{"dialogue-bridge-is-broken"});
    // a choice on the last line ends the dialogue and then reports the choice
    w.dialogues.endings.at(0)();
    // Comes second on purpose: by now the ending has opened the camp, and this handler must not
    // open it again.
    w.dialogues.choices.at(0)(1);

    EXPECT_EQ(w.controller.locationsOpened, std::vector<int>{1}) << "the camp by the river opens once";
    EXPECT_EQ(std::count(w.Visited().begin(), w.Visited().end(), "Bridge_01"), 1);
    // Unlike the camp and the visit, the continuation is not limited to one run, so a caller has
    // to cope with being called twice.
    EXPECT_EQ(continued, 2) << "each handler hands back to the map";
    EXPECT_EQ(w.controller.mapsOpened, 0);
}

// The counterpart to the repaired case: the tile's collider stays enabled, so the van cannot
// cross.
TEST(BrokenBridge, BrokenItShowsItsBrokenState) {
    BridgeWorld w;
    w.OpenMap();
    EXPECT_TRUE(w.broken.activeSelf());
    EXPECT_FALSE(w.repaired.activeSelf());
    // Asked for by the base type, whichever collider the tile has.
    auto* collider = w.tile.GetComponent<engine::Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->enabled());
}

// Once repaired, the bridge acts as an exit: interacting moves the saved map index from 0 to 1 and
// asks for the map. It records no visit, so the bridge can be crossed again.
TEST(BrokenBridge, RepairedItIsRoadAndOpensTheNextMapWithoutATalkOrAVisit) {
    BridgeWorld w;
    w.Repair();
    w.OpenMap();
    int continued = 0;

    w.bridge.Interact([&] { ++continued; });

    EXPECT_TRUE(w.dialogues.started.empty());
    EXPECT_EQ(w.controller.mapsOpened, 1);
    EXPECT_EQ(w.logic->AdventureMapsData().MapIndex(), 1);
    EXPECT_FALSE(Contains(w.Visited(), "Bridge_01"));
    // The map is changing, so the old map's continuation is not run.
    EXPECT_EQ(continued, 0);
    EXPECT_FALSE(w.broken.activeSelf());
    EXPECT_TRUE(w.repaired.activeSelf());
    auto* collider = w.tile.GetComponent<engine::Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->enabled()) << "the bridge's tile no longer blocks the van";
}

// --- the ruins -----------------------------------------------------------------------------------

TEST(Ruins, TheLootComesOnceAndItsHeapsGoWhileTheRuinsStay) {
    // Ruins differ from a chest in that they outlive their visit, so a second interaction is
    // possible and must not pay again.
    MapWorld w;
    auto& ruins = w.AddPoint<game::MapPointOfInterestRuins>("Ruins_01");
    ruins.Rewards() = {game::MapPointReward(12)};
    engine::GameObject& heap = w.world.Create("Heap", &ruins.gameObject());
    // The heap is only switched off, not destroyed, so it can still be read below.
    ruins.SetObjectsToHide({&heap});
    engine::Ref<MapPointOfInterest> ref(&ruins);
    w.OpenMap();
    const int coins = w.Coins();

    ruins.Interact({});
    // Pays nothing more: the total gain stays 12, not 24.
    ruins.Interact({});
    w.world.Step();

    EXPECT_EQ(w.Coins() - coins, 12);
    EXPECT_FALSE(heap.activeSelf());
    EXPECT_TRUE(ref) << "the ruins stay on the map";
    EXPECT_FALSE(Contains(w.VisitedEnemies(), "Ruins_01"));
    // The host is told to unlock on both visits; if the second one skipped this, the van would
    // stay locked at ruins already looted.
    EXPECT_EQ(w.host.unlocks, 2) << "every visit lets the van go on";
}

// The same end state as after a live visit, but reached from the saved list, so the heaps vanish
// and no coins are added.
TEST(Ruins, ARestoredVisitHidesTheHeapsAndPaysNothing) {
    MapWorld w;
    auto& ruins = w.AddPoint<game::MapPointOfInterestRuins>("Ruins_01");
    ruins.Rewards() = {game::MapPointReward(12)};
    engine::GameObject& heap = w.world.Create("Heap", &ruins.gameObject());
    ruins.SetObjectsToHide({&heap});
    w.logic->AdventureMapsData().AddVisitedPoi("Ruins_01", false);
    // Read before the map opens, as the restore happens during opening and a payment there has to
    // show up in the difference.
    const int coins = w.Coins();

    w.OpenMap();

    EXPECT_FALSE(heap.activeSelf());
    EXPECT_EQ(w.Coins(), coins);
    // The point itself knows of the visit, which is what keeps a later interaction from paying.
    EXPECT_TRUE(ruins.IsVisited());
}

// --- answers of the hero and the bandits ---------------------------------------------------------

TEST(Hero, HisFirstAnswerTakesHimIntoTheGroupAndGoesOnToTheFight) {
    // The error is announced before anything can log it, and the test then uses it as proof that
    // the hero was asked for.
    testsupport::LogCapture::ExpectError("Cannot Rizezevu character profile.");  // the fixture's data has no hero
    MapWorld w;
    auto& hero = w.AddPoint<game::MapPointOfInterestRizezevu>("Rizezevu");
    w.OpenMap();
    int continued = 0;
    int interacted = 0;
    hero.OnInteracted.Subscribe([&](MapPointOfInterest*) { ++interacted; }).AddTo(w.caller);

    hero.Interact([&] { ++continued; });
    ASSERT_EQ(w.dialogues.started, std::vector<std::string>{"dialogue-adv-map1-poi-rizezevu"});
    // With this new profile only the first answer is available to the player.
    EXPECT_EQ(w.dialogues.available.at(0), std::make_pair(true, false));
    // The second answer is sent first, to show that it neither continues to the fight nor asks for
    // the hero; the log would otherwise already hold the message checked after the first answer.
    w.dialogues.choices.at(0)(2);
    EXPECT_EQ(continued, 0);
    EXPECT_FALSE(testsupport::LogCapture::Contains("Cannot Rizezevu")) << "no hero asked for on the second answer";
    w.dialogues.choices.at(0)(1);

    EXPECT_EQ(continued, 1);
    // Each answer reports an interaction, including the one that leads to no fight.
    EXPECT_EQ(interacted, 2);
    EXPECT_TRUE(testsupport::LogCapture::Contains("Cannot Rizezevu")) << "the hero was asked for";
    EXPECT_TRUE(w.Visited().empty()) << "the fight, not the talk, visits him";
}

// The new player's group wears camp clothes, so the fight is closed to it. Both answers are sent
// all the same, which shows that the handler checks the clothes itself and does not rely on the
// dialogue to block the first answer.
TEST(BanditsNearTheRuins, AGroupNotDressedForBattleCannotPickTheFightAndIsSentHome) {
    MapWorld w;
    auto& bandits = w.AddPoint<game::MapPointOfInterestBanditNearRuins>("Bandits");
    w.OpenMap();
    // An empty group would make the check of the clothes meaningless.
    ASSERT_FALSE(w.logic->Characters().empty());
    int continued = 0;

    bandits.Interact([&] { ++continued; });
    ASSERT_EQ(w.dialogues.started, std::vector<std::string>{"dialogue-ep9-2"});
    EXPECT_EQ(w.dialogues.available.at(0), std::make_pair(false, true));
    w.dialogues.choices.at(0)(1);
    w.dialogues.choices.at(0)(2);

    EXPECT_EQ(continued, 0) << "no battle for a group in camp clothes";
    // Each of the two answers opens location 0, hence two entries.
    EXPECT_EQ(w.controller.locationsOpened, (std::vector<int>{0, 0}));
}

// --- the stumps at the castle --------------------------------------------------------------------

TEST(StumpsAtTheCastle, TheWonFightSendsEveryOtherStumpAwayForGood) {
    testsupport::LogCapture::ExpectError("Cannot Rizezevu character profile.");
    MapWorld w;
    // At 1 the stumps are shown, which is the state in which they can be fought.
    w.logic->SetParameter(game::MapPointOfInterestStumpAttackingCastle::MY_STATUS_TOKEN, "1", false);
    auto& first = w.AddPoint<game::MapPointOfInterestStumpAttackingCastle>("AdvMap_01_StumpAttackingCastle1");
    auto& second = w.AddPoint<game::MapPointOfInterestStumpAttackingCastle>("AdvMap_01_StumpAttackingCastle2");
    auto& third = w.AddPoint<game::MapPointOfInterestStumpAttackingCastle>("AdvMap_01_StumpAttackingCastle3");
    // The first stump is destroyed by its won fight, so it is followed by a reference; the other
    // two are only switched off and may be read directly.
    engine::Ref<MapPointOfInterest> firstRef(&first);
    w.OpenMap();
    ASSERT_TRUE(second.gameObject().activeSelf());
    int continued = 0;

    // Interacting only hands over to the battle; the parameter and the other stumps change with
    // the visit after it.
    first.Interact([&] { ++continued; });
    EXPECT_EQ(continued, 1) << "straight on to the battle, no talk";
    EXPECT_TRUE(w.dialogues.started.empty());
    // Stands for the won battle: it raises the parameter from 1 to 2 and hides the remaining
    // stumps.
    first.DoVisit();
    w.world.Step();

    // The stored 2 is what keeps the stumps hidden when the map opens again, while the boss still
    // shows at that value.
    EXPECT_EQ(w.logic->GetParameterValueInt(game::MapPointOfInterestStumpAttackingCastle::MY_STATUS_TOKEN), 2);
    EXPECT_FALSE(second.gameObject().activeSelf());
    EXPECT_FALSE(third.gameObject().activeSelf());
    EXPECT_FALSE(firstRef) << "the beaten stump goes like any won enemy";
    EXPECT_TRUE(Contains(w.VisitedEnemies(), "AdvMap_01_StumpAttackingCastle1"));
}

} // namespace
