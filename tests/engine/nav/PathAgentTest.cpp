/*
 * Walks agents over small graphs and checks where they stand, what they report and when, frame by
 * frame. SetDestination only files a request; the answer arrives during the next Step, and the
 * agent starts walking in that same frame. The expected positions rest on a default frame of 1/64
 * s, so a speed of 2 m/s gives 0.03125 m per frame. Obstacles reach the agent through the graph,
 * which makes it look for a new path.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "NavFixture.h"
#include "engine/nav/DynamicObstacle.h"
#include "engine/nav/PathAgent.h"

using namespace engine;
using navtest::CellCentre;
using navtest::NavWorld;
using testsupport::LogCapture;

namespace {

struct AgentWorld : NavWorld {
    PathAgent& Agent(Vector3 at, float speed = 2.f, float stoppingDistance = 0.5f) {
        auto& o = Create("Walker");
        o.transform().SetPosition(at);
        auto* a = o.AddComponent<PathAgent>();
        a->SetSpeed(speed);
        a->SetStoppingDistance(stoppingDistance);
        return *a;
    }
    // Steps until the agent reports the end of its path (or the frames run out).
    int WalkToTheEnd(PathAgent& a, int maxFrames = 2000) {
        int frames = 0;
        // The first Step comes before the test because a new destination has no path yet. A walker
        // that never arrives gives maxFrames back, so callers compare the result with that limit.
        do {
            Step();
            ++frames;
        } while (!a.reachedEndOfPath() && frames < maxFrames);
        return frames;
    }
};

// Compares x and z only; a test that cares about height checks y itself.
void ExpectGround(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

} // namespace

TEST(PathAgent, WalksAtItsSpeedAndStopsItsStoppingDistanceShortOfTheGoal) {
    AgentWorld w;
    w.OpenGraph(0, 20, 3);
    PathAgent& a = w.Agent({0.5f, 0.f, 1.5f});
    a.SetDestination({10.5f, 0.f, 1.5f});
    // Between the request and its answer the agent is pending, has no path and has not arrived, so
    // code waiting for arrival does not finish too early.
    EXPECT_TRUE(a.pathPending());
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(a.reachedEndOfPath());

    w.Step();  // the answer comes in the routines phase and the agent walks in the same frame
    EXPECT_FALSE(a.pathPending());
    EXPECT_TRUE(a.hasPath());
    EXPECT_NEAR(a.transform().position().x, 0.5f + 2.f / 64.f, 1e-5f);

    w.Step(63);
    ExpectGround(a.transform().position(), {2.5f, 0, 1.5f}, "after one second at 2 m/s");
    EXPECT_NEAR(a.remainingDistance(), 8.f, 1e-3f);
    EXPECT_NEAR(Vector3::Angle(a.transform().forward(), Vector3::right()), 0.f, 0.5f) << "turned to face the way";
    EXPECT_NEAR(a.velocity().x, 2.f, 1e-3f);

    // 9.5 m to the stopping point in 4.75 s: 304 frames from the start.
    w.Step(239);
    // 64 + 239 = 303 frames bring the agent to x = 9.96875, one frame's walk short of the stopping
    // point at 10.
    EXPECT_FALSE(a.reachedEndOfPath());
    w.Step();
    EXPECT_TRUE(a.reachedEndOfPath());
    ExpectGround(a.transform().position(), {10.f, 0, 1.5f}, "at the stopping point");
    // The remaining distance is measured to the goal at 10.5, not to the stopping point, so it
    // ends at the stopping distance and not at 0.
    EXPECT_NEAR(a.remainingDistance(), 0.5f, 1e-3f);
    EXPECT_EQ(a.transform().position().y, 0.f);

    w.Step(10);
    ExpectGround(a.transform().position(), {10.f, 0, 1.5f}, "stays there");
    EXPECT_EQ(a.velocity(), Vector3{});
}

TEST(PathAgent, OneLongFrameLandsOnTheStoppingPointWithoutOvershooting) {
    AgentWorld w;
    w.OpenGraph(0, 20, 3);
    PathAgent& a = w.Agent({0.5f, 0.f, 0.5f}, 3.f, 1.f);
    a.SetDestination({12.5f, 0.f, 2.5f});
    // One frame of 10 s at 3 m/s is worth 30 m, while the goal is less than 13 m away. The move
    // has to be cut at the stopping point within that single frame, which also delivers the path.
    w.Step(1, 10.0);
    EXPECT_TRUE(a.reachedEndOfPath());
    EXPECT_NEAR(a.remainingDistance(), 1.f, 1e-3f);
}

TEST(PathAgent, ReportsArrivalOnAPartialPath) {
    // The goal sits in a walled pocket: the walker goes to the reachable cell closest to it.
    AgentWorld w;
    w.OpenGraph(0, 12, 5);
    // The four walls close a ring of eight cells around cell (9, 2). No scan is asked for here,
    // because the first path query scans the graph.
    w.Wall("Pocket top", {9.5f, 0.5f, 3.5f}, {3, 1, 1});
    w.Wall("Pocket bottom", {9.5f, 0.5f, 1.5f}, {3, 1, 1});
    w.Wall("Pocket left", {8.5f, 0.5f, 2.5f}, {1, 1, 1});
    w.Wall("Pocket right", {10.5f, 0.5f, 2.5f}, {1, 1, 1});
    PathAgent& a = w.Agent({0.5f, 0.f, 2.5f}, 4.f, 0.25f);
    // From x = 9.2 the centre of cell (7, 2) is 1.7 away, those of (9, 0) and (9, 4) about 2.02
    // and that of (11, 2) 2.3. From the middle, 9.5, all four would tie at 2.
    a.SetDestination({9.2f, 0.f, 2.5f});  // off the pocket's middle, so one cell outside is closest
    const int frames = w.WalkToTheEnd(a);
    EXPECT_LT(frames, 2000) << "never arrived";
    EXPECT_TRUE(a.path().partial());
    EXPECT_EQ(a.path().end(), CellCentre({7, 2}));
    ExpectGround(a.transform().position(), {7.25f, 0, 2.5f}, "a stopping distance short of that cell");
    EXPECT_TRUE(a.reachedEndOfPath());
}

TEST(PathAgent, AnObstacleThatAppearsAcrossThePathReroutesTheAgent) {
    const struct {
        const char* name;
        bool explicitRescan;  // the game rescans; a dynamic obstacle also updates on its own
    } cases[] = {{"after a rescan of all graphs", true}, {"by itself", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AgentWorld w;
        GridGraph& g = w.OpenGraph(0, 20, 6);
        PathAgent& a = w.Agent({0.5f, 0.f, 1.5f}, 3.f, 0.2f);
        a.SetDestination({18.5f, 0.f, 1.5f});
        w.Step(32);
        // Half a second at 3 m/s puts the agent near x = 2, well before the wall, so it has to
        // change a path it is already walking.
        ASSERT_LT(a.transform().position().x, 8.f);

        // A wall across x = 10 with its only gap at the far side (z = 5).
        auto& wall = w.Create("Fallen tree");
        wall.transform().SetPosition({10.5f, 0.f, 2.5f});
        wall.AddComponent<DynamicObstacle>()->SetBox({}, {1, 1, 5});
        if (c.explicitRescan) w.nav().RescanAllGraphs();

        float farthestZ = 0.f;
        int frames = 0;
        do {
            w.Step();
            const Vector3 p = a.transform().position();
            farthestZ = std::max(farthestZ, p.z);
            const Vector2Int cell = g.CellOf(p);
            // Checked on each frame, since the final position alone would not show that the agent
            // had passed through blocked cells.
            ASSERT_TRUE(g.IsWalkable(cell.x, cell.y)) << "walked into the wall at frame " << frames;
        } while (!a.reachedEndOfPath() && ++frames < 2000);
        EXPECT_TRUE(a.path().complete());
        // The wall covers z from 0 to 5, so only the row from z = 5 to 6 is open at x = 10 and the
        // agent has to enter it.
        EXPECT_GT(farthestZ, 5.f) << "went round through the gap";
        const Vector3 p = a.transform().position();
        EXPECT_NEAR(Vector3::Distance({p.x, 0.f, p.z}, {18.5f, 0.f, 1.5f}), 0.2f, 1e-3f) << "arrived";
    }
}

TEST(PathAgent, WithoutAGraphTheAgentHasArrivedWhereItStands) {
    LogCapture::ExpectError("No path-finding graph with index 4");
    AgentWorld w;
    PathAgent& a = w.Agent({1.f, 0.f, 1.f});
    a.SetGraphIndex(4);
    a.SetDestination({5.f, 0.f, 5.f});
    w.Step();
    // A failed request counts as arrival with nothing left to walk, so code that waits for the end
    // of the path does not wait forever.
    EXPECT_TRUE(a.reachedEndOfPath());
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(a.remainingDistance(), 0.f);
    w.Step(10);
    ExpectGround(a.transform().position(), {1.f, 0, 1.f}, "did not move");
    EXPECT_EQ(LogCapture::Count(LogLevel::Error, "index 4"), 1) << "asked once, not every frame";
}

TEST(PathAgent, StoppedAgentsKeepTheirPathAndStopDropsIt) {
    AgentWorld w;
    w.OpenGraph(0, 20, 3);
    PathAgent& a = w.Agent({0.5f, 0.f, 1.5f});
    a.SetDestination({15.5f, 0.f, 1.5f});
    w.Step(32);
    const float x = a.transform().position().x;

    a.SetStopped(true);
    w.Step(32);
    // Compared exactly: a stopped agent must not drift at all.
    EXPECT_EQ(a.transform().position().x, x);
    EXPECT_TRUE(a.hasPath());
    EXPECT_FALSE(a.reachedEndOfPath());

    a.SetStopped(false);
    w.Step(32);
    // 32 frames at 2 m/s are 1 m, walked on from the place where the agent was held, without a new
    // request.
    EXPECT_NEAR(a.transform().position().x, x + 1.f, 1e-3f);

    a.Stop();
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(a.hasDestination());
    const float stoppedAt = a.transform().position().x;
    w.Step(32);
    EXPECT_EQ(a.transform().position().x, stoppedAt);
    // Stop is not an arrival: without a destination the agent reports no end of path, unlike the
    // failed request for a missing graph.
    EXPECT_FALSE(a.reachedEndOfPath());

    // A new destination right after Stop walks again (the cancelled request stays cancelled).
    a.SetDestination({0.5f, 0.f, 1.5f});
    a.Stop();
    a.SetDestination({19.5f, 0.f, 1.5f});
    w.Step();
    EXPECT_TRUE(a.hasPath());
    // Were the cancelled request still answered, the path could end at x = 0.5 instead.
    EXPECT_EQ(a.path().end(), Vector3(19.5f, 0.f, 1.5f));
}
