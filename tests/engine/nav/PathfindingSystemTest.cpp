/*
 * Runs the path-finding system inside a test world and checks how colliders, obstacles and
 * settings objects turn into blocked cells, and when path requests are answered. Obstacles are
 * placed first, then the graph is updated by a scan, a rescan of an area, the first query or the
 * routines phase of a frame, and the result is drawn as text. Direct queries answer at once, while
 * requests and awaited paths are answered on the next frame. The tests step the world by hand, so
 * the frame of each answer is known.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LogCapture.h"
#include "NavFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/async/Task.h"
#include "engine/nav/DynamicObstacle.h"
#include "engine/nav/GridGraphSettings.h"

using namespace engine;
using navtest::CellCentre;
using navtest::NavWorld;
using testsupport::LogCapture;

namespace {

using Rows = std::vector<std::string>;

// Shared by callbacks and routines through a shared_ptr, so the log lives as long as anything that
// may still write to it. The vectors need not have equal lengths, because some callbacks record
// only part of an answer.
struct PathLog {
    std::vector<uint64_t> frames;
    std::vector<PathStatus> statuses;
    std::vector<float> lengths;
};

// The arguments are taken by value because the routine is suspended at the co_await and goes on in
// a later frame, after the caller's temporaries are gone.
Task<> AskForPath(std::shared_ptr<PathLog> log, Vector3 from, Vector3 to) {
    Path p = co_await PathfindingSystem::Current().FindPathAsync(0, from, to);
    log->frames.push_back(Time::frameCount());
    log->statuses.push_back(p.status);
    log->lengths.push_back(p.length);
}

// Does no work; starting it is enough to bring the routine scheduler into being before other
// systems.
Task<> Nothing() { co_return; }

struct Owner : Component {};

} // namespace

TEST(PathfindingSystem, ScanBlocksSolidCollidersOnObstacleLayersOnly) {
    NavWorld w;
    w.OpenGraph(0, 6, 2);
    w.Wall("Rock", {0.5f, 0.5f, 0.5f}, {1, 1, 1});
    // This fence, the trigger and the inactive rock each fail one condition for blocking: obstacle
    // layer, solid collider, active object. Their cells 2, 3 and 4 stay open in the expected
    // drawing.
    w.Wall("Fence on the default layer", {2.5f, 0.5f, 0.5f}, {1, 1, 1}, LayerMask::kDefault);
    w.Wall("Trigger", {3.5f, 0.5f, 0.5f}, {1, 1, 1}, -1, true);
    w.Wall("Sleeping rock", {4.5f, 0.5f, 0.5f}, {1, 1, 1}).gameObject().SetActive(false);
    w.Wall("Tall rock", {5.5f, 0.5f, 1.5f}, {1, 9, 1});
    ASSERT_TRUE(w.nav().Scan(0));
    EXPECT_EQ(NavWorld::Draw(*w.nav().GetGraph(0)), (Rows{"#.....", ".....#"}));
}

TEST(PathfindingSystem, RescanOfABoundsRedoesOnlyTheCellsItCovers) {
    NavWorld w;
    w.OpenGraph(0, 5, 1);
    auto& rock = w.Wall("Rock", {0.5f, 0.5f, 0.5f}, {1, 1, 1});
    w.nav().RescanAllGraphs();
    const uint64_t scanned = w.nav().graphVersion(0);

    rock.transform().SetPosition({3.5f, 0.5f, 0.5f});
    // Covers only the rock's old cell 0, so that cell opens while cell 3, where the rock now
    // stands, stays open until its own bounds are rescanned. A moved collider therefore needs both
    // its old and its new place rescanned.
    w.nav().Rescan(Bounds({0.5f, 0.5f, 0.5f}, {1, 1, 1}));
    EXPECT_EQ(NavWorld::Draw(*w.nav().GetGraph(0)), (Rows{"....."})) << "the new place is outside the area";
    EXPECT_NE(w.nav().graphVersion(0), scanned);

    EXPECT_TRUE(w.nav().Rescan(0, rock.bounds()));
    EXPECT_EQ(NavWorld::Draw(*w.nav().GetGraph(0)), (Rows{"...#."}));
}

TEST(PathfindingSystem, TheFirstQueryOfAGraphScansIt) {
    NavWorld w;
    w.OpenGraph(0, 3, 3);
    // Spans z from 0 to 2 and blocks cells (1, 0) and (1, 1), leaving the row at z = 2 as the only
    // way across. The point (1.4, 0.6) lies inside it, nearer to the centre of (0, 0) than to that
    // of (2, 0).
    w.Wall("Wall", {1.5f, 0.5f, 1.f}, {1, 1, 2});
    // No Scan call: the wall is seen all the same.
    EXPECT_EQ(*w.nav().GetNearest(0, {1.4f, 0, 0.6f}), CellCentre({0, 0}));
    EXPECT_TRUE(w.nav().IsPathPossible(0, CellCentre({0, 0}), CellCentre({2, 0})));
    const Path round = w.nav().FindPath(0, CellCentre({0, 0}), CellCentre({2, 0}));
    EXPECT_TRUE(round.complete());
    // Two steps up, two across and two down; a diagonal into the open row would cut past the
    // blocked cell (1, 1).
    EXPECT_NEAR(round.length, 6.f, 1e-4f) << "up, across the open row and down";
    EXPECT_EQ(round.graphIndex, 0);
}

TEST(PathfindingSystem, RequestsAreAnsweredOnTheNextFrame) {
    NavWorld w;
    w.OpenGraph(0, 4, 4);
    auto log = std::make_shared<PathLog>();
    auto record = [log](const Path& p) {
        log->frames.push_back(Time::frameCount());
        log->statuses.push_back(p.status);
    };
    const uint64_t made = Time::frameCount();
    w.nav().RequestPath(0, CellCentre({0, 0}), CellCentre({3, 3}), record);

    auto& dying = w.CreateWith<Owner>("Dying owner");
    w.nav().RequestPath(0, CellCentre({0, 0}), CellCentre({3, 3}), record, &dying);
    const uint64_t cancelled = w.nav().RequestPath(0, CellCentre({0, 0}), CellCentre({3, 3}), record);
    w.nav().CancelRequest(cancelled);
    // A cancelled request stops being pending at once, without waiting for a frame.
    EXPECT_FALSE(w.nav().IsRequestPending(cancelled));
    w.scene().DestroyNow(dying.gameObject());

    // Asked for from a routine, and from a callback: both wait for the frame after.
    auto& host = w.CreateWith<Owner>("Routine host");
    host.StartRoutine(AskForPath(log, CellCentre({0, 0}), CellCentre({3, 3})));
    // Captures by reference, which holds because the steps that run the callback happen inside
    // this test.
    w.nav().RequestPath(0, CellCentre({0, 0}), CellCentre({1, 1}), [&](const Path& p) {
        record(p);
        w.nav().RequestPath(0, CellCentre({0, 0}), CellCentre({2, 2}), record);
    });

    w.Step(3);
    // Three answers fall on the first frame: the plain request, the routine and the outer
    // callback. The request made inside that callback comes one frame later. The cancelled request
    // and the one whose owner was destroyed add nothing, and the third step would expose a late or
    // repeated answer.
    EXPECT_EQ(log->frames, (std::vector<uint64_t>{made + 1, made + 1, made + 1, made + 2}));
    EXPECT_EQ(log->statuses.size(), 4u);
    for (PathStatus s : log->statuses) EXPECT_EQ(s, PathStatus::Complete);
}

TEST(PathfindingSystem, AwaitedAndCalledBackAnswersSeeTheSameObstacles) {
    // The routine scheduler exists first here, so it runs before the path-finding system in the
    // routines phase: the awaited answer must still see the wall that went up the frame before.
    NavWorld w;
    auto& host = w.CreateWith<Owner>("Routine host");
    // Has to stay ahead of OpenGraph, which is the first use of the path-finding system here; the
    // order in which the two come into being is what this test is about.
    host.StartRoutine(Nothing());
    w.OpenGraph(0, 5, 5);
    // Scans the graph while it is still open. Otherwise the first query would scan it, and the
    // wall could get in that way instead of through the update for dynamic obstacles.
    w.nav().RescanAllGraphs();
    auto& wall = w.Create("Wall");
    wall.transform().SetPosition({2.5f, 0, 1.5f});
    wall.AddComponent<DynamicObstacle>()->SetBox({}, {1, 1, 3});

    auto log = std::make_shared<PathLog>();
    w.nav().RequestPath(0, CellCentre({0, 0}), CellCentre({4, 0}), [log](const Path& p) {
        log->lengths.push_back(p.length);
    });
    host.StartRoutine(AskForPath(log, CellCentre({0, 0}), CellCentre({4, 0})));
    w.Step();
    ASSERT_EQ(log->lengths.size(), 2u);
    // The direct way along row 0 is 4 m, but the wall fills rows 0 to 2 of column 2. A length near
    // 4 would come from a graph without the wall.
    EXPECT_GT(log->lengths[0], 4.5f) << "round the wall";
    EXPECT_EQ(log->lengths[0], log->lengths[1]);
}

TEST(PathfindingSystem, AMissingGraphGivesAFailedPathAndAnError) {
    LogCapture::ExpectError("No path-finding graph with index 7");
    NavWorld w;
    const Path p = w.nav().FindPath(7, {}, {1, 0, 1});
    EXPECT_TRUE(p.failed());
    // A failed path has no points at all, whereas a partial one has at least a start and an end,
    // so callers must check the status before they read points.
    EXPECT_TRUE(p.points.empty());
    EXPECT_FALSE(w.nav().Scan(7));
    EXPECT_FALSE(w.nav().GetNearest(7, {}).has_value());
    EXPECT_EQ(w.nav().GetGraph(7), nullptr);
}

TEST(PathfindingSystem, DynamicObstaclesChangeTheGraphsAtTheNextRoutinesPhase) {
    NavWorld w;
    w.OpenGraph(0, 5, 1);
    GridGraphConfig emptyMap;
    emptyMap.width = 5;
    emptyMap.depth = 1;
    emptyMap.dynamicObstacles = false;
    w.nav().SetGraph(3, emptyMap);
    w.nav().RescanAllGraphs();

    auto& crate = w.Create("Crate");
    crate.transform().SetPosition({1.5f, 0, 0.5f});
    auto* obstacle = crate.AddComponent<DynamicObstacle>();
    obstacle->SetBox({}, {1, 1, 1});
    EXPECT_EQ(NavWorld::Draw(*w.nav().GetGraph(0)), (Rows{"....."})) << "not before the routines phase";

    // The steps build on each other, each starting from the state the one before left. The
    // destroying step must stay last, because the others use the crate and its obstacle.
    const struct {
        const char* step;
        std::function<void()> change;
        Rows expected;
    } timeline[] = {
        {"appears", [] {}, {".#..."}},
        {"moves", [&] { crate.transform().SetPosition({3.5f, 0, 0.5f}); }, {"...#."}},
        {"is disabled", [&] { obstacle->SetEnabled(false); }, {"....."}},
        {"is enabled", [&] { obstacle->SetEnabled(true); }, {"...#."}},
        {"takes its collider's bounds", [&] { crate.AddComponent<BoxCollider>()->SetSize({3, 1, 1}); }, {"..###"}},
        {"is destroyed", [&] { w.scene().Destroy(crate); }, {"....."}},
    };
    for (const auto& t : timeline) {
        SCOPED_TRACE(t.step);
        t.change();
        // The changes are made between frames, so they reach the graph in a routines phase run
        // here.
        w.Step(2);
        EXPECT_EQ(NavWorld::Draw(*w.nav().GetGraph(0)), t.expected);
        EXPECT_EQ(NavWorld::Draw(*w.nav().GetGraph(3)), (Rows{"....."})) << "a graph without dynamic obstacles";
    }
}

TEST(PathfindingSystem, GraphSettingsInATemplateMakeAndScanTheGraph) {
    NavWorld w;
    // The graph's origin is at z = 10, so a rock at z = 11.5 falls in row 1, and x = 2.5 in column
    // 2.
    w.Wall("Rock", {2.5f, 0.5f, 11.5f}, {1, 1, 1});
    auto asset = TemplateAsset::Parse(R"({
        "name": "Pathfinding",
        "components": {
            "GridGraphSettings": {"_graphIndex": 2, "_width": 4, "_depth": 3, "_cellSize": 1.0,
                                  "_origin": [0, 0, 10], "_obstacleLayers": ["Obstacle"]}
        }
    })",
                                      "Test/Pathfinding", "test");
    ASSERT_TRUE(asset);
    GameObject* graphObject = Instantiate(*asset);
    ASSERT_TRUE(graphObject);
    // The step lets the settings object make its graph and scan it; nothing here calls SetGraph or
    // Scan.
    w.Step();
    GridGraph* g = w.nav().GetGraph(2);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->config().origin, Vector3(0, 0, 10));
    EXPECT_EQ(NavWorld::Draw(*g), (Rows{"....", "..#.", "...."}));

    // The graph belongs to the settings object and goes away with it.
    w.scene().Destroy(*graphObject);
    w.Step();
    EXPECT_FALSE(w.nav().HasGraph(2));
}
