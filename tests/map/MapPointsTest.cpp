// Points of interest on a map over a new player's profile: what a visit of each kind hands out
// and records, how the map restores visits, and how tiles open in chains.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/Scene.h"
#include "tests/map/MapFixture.h"

namespace {

using game::MapPointOfInterest;
using game::MapPointReward;
using maptest::MapWorld;

// Matches the whole id, so a search for "Chest" does not accept "Chest2".
bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// --- a visit of each kind ------------------------------------------------------------------------

enum class Kind { Chest, Enemy, Dialogue, Location, MapOpener, SimpleInteract };

// One row of the table: the kind to build and what a single interaction must leave behind. The
// coins and wood are gains over the totals read just after the map opened, and a null dialogue
// means that no talk may start.
struct VisitCase {
    const char* name;
    Kind kind;
    bool visited;       // right after the interaction
    bool enemyListed;   // in the visited enemy points
    bool removed;       // gone from the scene
    int coins;          // added
    int wood;           // added
    const char* dialogue;
    int location;       // opened, -1 for none
    int mapIndexAfter;
};

class PointVisits : public ::testing::TestWithParam<VisitCase> {};

// Builds one point of the row's kind, opens the map, interacts once and compares every outcome
// with the row. Checking all columns for all kinds also catches side effects, such as a chest
// opening a location.
TEST_P(PointVisits, InteractionHandsOutAndRecordsWhatTheKindSays) {
    const VisitCase& c = GetParam();
    MapWorld w;
    MapPointOfInterest* point = nullptr;
    switch (c.kind) {
        case Kind::Chest: {
            auto& chest = w.AddPoint<game::MapPointOfInterestResource>("Chest");
            // Two rewards of different sorts: the plain number pays 25 coins, the one with an item
            // id puts 7 wood into the inventory.
            chest.Rewards() = {MapPointReward(25), MapPointReward("id-item-wood", 7, 0)};
            point = &chest;
            break;
        }
        case Kind::Enemy: {
            auto& enemy = w.AddPoint<game::MapPointOfInterestEnemy>("Enemy");
            enemy.Rewards() = {MapPointReward(40)};
            point = &enemy;
            break;
        }
        case Kind::Dialogue: {
            auto& talk = w.AddPoint<game::MapPointOfInterestDialogue>("Talk");
            talk.SetDialogueId("dialogue-on-the-road");
            point = &talk;
            break;
        }
        case Kind::Location: {
            auto& place = w.AddPoint<game::MapPointOfInterestLocation>("Place");
            place.SetLocationIndex(1);
            point = &place;
            break;
        }
        case Kind::MapOpener: point = &w.AddPoint<game::MapPointOfInterestMapOpener>("Exit"); break;
        case Kind::SimpleInteract: point = &w.AddPoint<game::MapPointOfInterestSimpleInteract>("Sign"); break;
    }
    // A chest is destroyed by its visit, so the test holds a reference that turns empty instead of
    // relying on the raw pointer.
    engine::Ref<MapPointOfInterest> ref(point);
    // Copied while the point surely exists, since the checks below need the id after it may be
    // gone.
    const std::string id = point->gameObject().GetName();
    w.OpenMap();
    // Read after opening, so that only what the interaction adds is measured.
    const int coins = w.Coins(), wood = w.Wood();
    int continued = 0;
    int visitedEvents = 0;
    w.map->OnVisitedPoi.Subscribe([&](MapPointOfInterest*) { ++visitedEvents; }).AddTo(w.caller);

    ref->Interact([&] { ++continued; });
    // Destruction takes effect during the step, and without it the removed column could not be
    // checked.
    w.world.Step();

    EXPECT_EQ(continued, 1) << "the map's continuation runs once";
    EXPECT_EQ(Contains(w.Visited(), id), c.visited);
    EXPECT_EQ(visitedEvents, c.visited ? 1 : 0);
    EXPECT_EQ(Contains(w.VisitedEnemies(), id), c.enemyListed);
    // An empty reference means the object has left the scene; for a chest !ref is true and matches
    // removed.
    EXPECT_EQ(!ref, c.removed);
    EXPECT_EQ(w.Coins() - coins, c.coins);
    EXPECT_EQ(w.Wood() - wood, c.wood);
    // The whole list is compared, so a second talk fails the row just as a wrong id does; the same
    // holds for the locations below.
    EXPECT_EQ(w.dialogues.started, c.dialogue ? std::vector<std::string>{c.dialogue} : std::vector<std::string>{});
    EXPECT_EQ(w.controller.locationsOpened, c.location >= 0 ? std::vector<int>{c.location} : std::vector<int>{});
    EXPECT_EQ(w.logic->AdventureMapsData().MapIndex(), c.mapIndexAfter);
    EXPECT_EQ(w.controller.mapsOpened, c.kind == Kind::MapOpener ? 1 : 0);
}

// Each row's name becomes the last part of the test's name, so it has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PointVisits,
    ::testing::Values(
        // a chest hands out both rewards, is recorded once, not as an enemy, and goes
        VisitCase{"Chest", Kind::Chest, true, false, true, 25, 7, nullptr, -1, 0},
        // an enemy only lets the continuation open the battle: nothing is handed out yet
        VisitCase{"Enemy", Kind::Enemy, false, false, false, 0, 0, nullptr, -1, 0},
        VisitCase{"Dialogue", Kind::Dialogue, true, false, false, 0, 0, "dialogue-on-the-road", -1, 0},
        VisitCase{"Location", Kind::Location, true, false, false, 0, 0, nullptr, 1, 0},
        // the map after the saved one opens
        VisitCase{"MapOpener", Kind::MapOpener, true, false, false, 0, 0, nullptr, -1, 1},
        VisitCase{"SimpleInteract", Kind::SimpleInteract, true, false, false, 0, 0, nullptr, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers what the table leaves out for an enemy: the battle is first recorded, and the visit that
// follows it pays out and removes the enemy.
TEST(PointVisit, AnEnemyWonIsVisitedAsAnEnemyAndPaysItsReward) {
    MapWorld w;
    auto& enemy = w.AddPoint<game::MapPointOfInterestEnemy>("Wolves");
    enemy.Rewards() = {MapPointReward(40)};
    engine::Ref<MapPointOfInterest> ref(&enemy);
    w.OpenMap();
    const int coins = w.Coins();

    // The first call records the battle and stores a boss share of 0.4. The second, with -1, must
    // neither add another battle entry nor overwrite that share, so one entry of 0.4 remains.
    ref->DoBattle(0.4f);
    ref->DoBattle(-1.f);
    // The visit, not the battle record, lists the enemy as visited and pays the 40 coins.
    ref->DoVisit();
    w.world.Step();

    const auto& data = w.logic->AdventureMapsData();
    EXPECT_EQ(data.DoBattlesPoi(), std::vector<std::string>{"Wolves"}) << "a battle is recorded once";
    ASSERT_EQ(data.BossPoi().size(), 1u);
    EXPECT_FLOAT_EQ(data.BossPoi()[0].Hp(), 0.4f) << "-1 stores no boss share";
    EXPECT_TRUE(Contains(w.VisitedEnemies(), "Wolves"));
    EXPECT_EQ(w.Coins() - coins, 40);
    EXPECT_FALSE(ref);
}

// Shows that a repeated interaction leaves no trace: the event, the list of visited points and the
// count of saves each move by one for two interactions.
TEST(PointVisit, ASecondVisitRecordsNothingAndRaisesNothing) {
    MapWorld w;
    auto& sign = w.AddPoint<game::MapPointOfInterestSimpleInteract>("Sign");
    w.OpenMap();
    int events = 0;
    sign.OnVisited.Subscribe([&](MapPointOfInterest*) { ++events; }).AddTo(w.caller);
    // Taken after the map has opened, so that any save made during the setup is not counted
    // against the visit.
    const size_t savesBefore = w.recording.saved.size();

    // An empty continuation is accepted, so a caller with nothing to do next may pass {}.
    sign.Interact({});
    sign.Interact({});

    EXPECT_EQ(events, 1);
    EXPECT_EQ(std::count(w.Visited().begin(), w.Visited().end(), "Sign"), 1);
    EXPECT_EQ(w.recording.saved.size(), savesBefore + 1) << "one save for the one visit";
}

// Fixes the order around a talk held before a chest: the visit and its reward come with the start
// of the talk, while the map's continuation waits for its end.
TEST(PointVisit, AChestWithADialogueBeforeIsVisitedWhenTheDialogueStartsAndContinuesWhenItEnds) {
    MapWorld w;
    auto& chest = w.AddPoint<game::MapPointOfInterestResource>("Chest");
    chest.Rewards() = {MapPointReward(15)};
    auto* before = chest.gameObject().AddComponent<game::MapPointOfInterestDialogueInfo>();
    before->_dialogueId = "dialogue-chest-before";
    chest.SetDialogueBeforeInfo(before);
    w.OpenMap();
    const int coins = w.Coins();
    int continued = 0;

    chest.Interact([&] { ++continued; });

    EXPECT_EQ(w.dialogues.started, std::vector<std::string>{"dialogue-chest-before"});
    EXPECT_EQ(w.Coins() - coins, 15) << "the reward comes as the dialogue starts";
    EXPECT_TRUE(Contains(w.Visited(), "Chest"));
    // The talk is still open here, because the recording double has not run its ending.
    EXPECT_EQ(continued, 0);
    // Plays the player closing the talk, which is what releases the continuation.
    w.dialogues.endings.at(0)();
    EXPECT_EQ(continued, 1);
}

// Runs the same two interactions in two separate worlds, so nothing recorded in the first pass can
// influence the second.
TEST(PointVisit, ATalkBeforeAPointIsHeldOnceUnlessThePointIsForVisitingAgain) {
    for (const bool reusable : {false, true}) {
        SCOPED_TRACE(reusable ? "reusable" : "once");
        MapWorld w;
        auto& well = w.AddPoint<game::MapPointOfInterestSimpleInteract>("Well");
        auto* before = well.gameObject().AddComponent<game::MapPointOfInterestDialogueInfo>();
        before->_dialogueId = "dialogue-at-the-well";
        well.SetDialogueBeforeInfo(before);
        well.SetIsReusable(reusable);
        w.OpenMap();
        int continued = 0;

        well.Interact([&] { ++continued; });
        // Ends the first talk, which accounts for one continuation in both passes.
        w.dialogues.endings.at(0)();
        well.Interact([&] { ++continued; });

        EXPECT_EQ(w.dialogues.started.size(), reusable ? 2u : 1u);
        // For a point used once, the second interaction skips the talk and continues at once,
        // giving 1 + 1 = 2. For a reusable one it starts a second talk that is left open here, so
        // the count stays at 1.
        EXPECT_EQ(continued, reusable ? 1 : 2) << "the map goes on at once when there is no talk";
    }
}

// The rolled amount is kept in the reward, so later reads agree with the first. Zero doubles as
// the mark for "not rolled yet", which is why a range of zero never settles.
TEST(PointVisit, ARewardRangeIsRolledOnceAndAZeroRangeEveryTime) {
    MapPointReward ranged;
    ranged._itemProfile = "id-item-wood";
    // Both ends are allowed results, so 3, 4 and 5 all pass.
    ranged._minMaxAmount = {3, 5};
    const int first = ranged.GetAmount();
    EXPECT_GE(first, 3);
    EXPECT_LE(first, 5);
    // Twenty repeats make it very unlikely that an amount rolled afresh among several values would
    // pass by chance.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ranged.GetAmount(), first);
    MapPointReward zero;
    zero._minMaxAmount = {0, 0};
    EXPECT_EQ(zero.GetAmount(), 0);
    EXPECT_EQ(zero._amount, 0) << "nothing kept, so the next read rolls again";
}

// --- the map restores visits ---------------------------------------------------------------------

TEST(MapRestore, VisitedPointsAreRestoredQuietlyAndDroppedFromTheLivePoints) {
    // Saves visits to three of four points before the map opens, then checks that opening brings
    // back their effects without their rewards or events.
    MapWorld w;
    auto& chest = w.AddPoint<game::MapPointOfInterestResource>("Chest");
    chest.Rewards() = {MapPointReward(25)};
    // The type is set by hand on both resource points, and the total of chests below relies on it.
    chest.SetPoiType(game::MapPointOfInterestType::Chest);
    auto& other = w.AddPoint<game::MapPointOfInterestResource>("Chest2");
    other.SetPoiType(game::MapPointOfInterestType::Chest);
    auto& enemy = w.AddPoint<game::MapPointOfInterestEnemy>("Wolves");
    auto& talk = w.AddPoint<game::MapPointOfInterestDialogue>("Talk");
    engine::Ref<MapPointOfInterest> chestRef(&chest), talkRef(&talk);
    // The ids have to equal the names of the objects, since that is how a saved visit finds its
    // point.
    w.logic->AdventureMapsData().AddVisitedPoi("Chest", false);
    w.logic->AdventureMapsData().AddVisitedPoi("Wolves", false);
    w.logic->AdventureMapsData().AddVisitedPoi("Talk", false);
    const int coins = w.Coins();
    int events = 0;
    // Subscribed before the map opens; later, an event raised by the restore itself would be
    // missed.
    w.map->OnVisitedPoi.Subscribe([&](MapPointOfInterest*) { ++events; }).AddTo(w.caller);

    w.OpenMap();

    EXPECT_EQ(events, 0) << "a restored visit is not news";
    EXPECT_EQ(w.Coins(), coins) << "a restored chest hands out nothing";
    EXPECT_FALSE(chestRef) << "a restored chest is gone before the player sees it";
    EXPECT_TRUE(talkRef) << "a dialogue point stays on the map";
    EXPECT_TRUE(w.VisitedEnemies().empty()) << "a restore never lists an enemy";
    EXPECT_EQ(w.map->GetPointOfInterest("Talk"), nullptr) << "not reusable: out of the live points";
    // Its id was not saved, so it stays live. This also shows that the restored "Chest" is not
    // matched by the start of a name.
    EXPECT_EQ(w.map->GetPointOfInterest("Chest2"), &other);
    EXPECT_EQ(w.map->GetNearestPOIEnemy({}), nullptr) << "the visited enemy is gone too";
    // Chest is already destroyed and Chest2 is waiting, yet both count: 1 + 1 = 2.
    EXPECT_EQ(w.map->ChestsTotalCount(), 2) << "visited chests count toward the total";
    (void)enemy;
}

// --- tiles open in chains ------------------------------------------------------------------------

TEST(MapTiles, OpeningATileOpensItsChainUpToTheNextTileWhosePointWaits) {
    // Four tiles in a row, two units apart, each naming the next. Only B carries a point, so the
    // chain must stop there until that point is visited.
    MapWorld w;
    game::MapTile& a = w.AddTile("A", {0, 0, 0});
    game::MapTile& b = w.AddTile("B", {2, 0, 0});
    game::MapTile& c = w.AddTile("C", {4, 0, 0});
    game::MapTile& d = w.AddTile("D", {6, 0, 0});
    a.SetNextTiles({engine::Ref<game::MapTile>(&b)});
    b.SetNextTiles({engine::Ref<game::MapTile>(&c)});
    c.SetNextTiles({engine::Ref<game::MapTile>(&d)});
    auto& onB = w.AddPoint<game::MapPointOfInterestSimpleInteract>("OnB", {2, 0, 0});
    // just past 0.02 away is no longer on the tile
    w.AddPoint<game::MapPointOfInterestSimpleInteract>("BesideD", {6.021f, 0, 0});
    // The setup ties a tile to the point lying on it, so the links and the points have to exist by
    // now.
    w.OpenMap();
    // If B had no point, the checks on C below would say nothing about holding the chain back.
    ASSERT_EQ(b.PointOfInterest(), &onB);
    // The point beside D is 0.021 away, over the limit of 0.02, so D stays without one and cannot
    // hold the chain.
    EXPECT_EQ(d.PointOfInterest(), nullptr);

    // A opens and passes on to B; B opens too, but its point is unvisited, so C and with it D stay
    // shut.
    a.SetPassable();
    EXPECT_TRUE(a.IsPassable());
    EXPECT_TRUE(b.IsPassable()) << "the tile whose point waits opens itself";
    EXPECT_FALSE(c.IsPassable()) << "and holds the rest of the chain back";
    // An open tile's collider turns into a trigger, so it no longer blocks.
    EXPECT_TRUE(b.gameObject().GetComponent<engine::BoxCollider>()->isTrigger());

    // The visit resumes the chain at B's next tile: C opens, has no point and passes on to D.
    onB.Interact({});
    EXPECT_TRUE(c.IsPassable()) << "visiting the point opens the rest";
    EXPECT_TRUE(d.IsPassable());
    EXPECT_TRUE(d.gameObject().GetComponent<engine::BoxCollider>()->isTrigger());
}

// For x, -1.26 gives -12.6 tenths and is cut to -12, where rounding down would give -13. For z,
// 2.99 gives 29.9 and is cut to 29, not rounded to 30.
TEST(MapTiles, ATileKeyIsItsPositionInTenthsTruncatedTowardZero) {
    MapWorld w;
    game::MapTile& tile = w.AddTile("T", {-1.26f, 0, 2.99f});
    // The tile computes its key once it is active, so no map setup is needed here.
    w.mapObject.SetActive(true);
    EXPECT_EQ(tile.MyIntPos(), (engine::Vector2Int{-12, 29}));
}

} // namespace
