/*
 * Pins down path search, regions, nearest-cell lookup and rasterising of GridGraph on small grids
 * whose answers can be worked out by hand. Maps drawn as text become graphs through AsciiGrid, or
 * boxes are rasterised and the result is drawn back as text, and the outcome is compared with the
 * expected values. Cells are one unit wide, so cell (x, z) starts at x and z and has its centre
 * half a unit further on. Cell edits made with SetWalkable are followed by RebuildConnectivity
 * before regions or paths are asked for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "LogCapture.h"
#include "NavFixture.h"

using namespace engine;
using navtest::AsciiGrid;
using navtest::CellCentre;
using navtest::FirstIllegalStep;
using testsupport::LogCapture;

namespace {
// Length of a diagonal step between unit cells, where a straight step counts 1. The route round
// the wall, for example, is two diagonals and four straight steps, because the moves into and out
// of the gap may not cut the wall's lower corner.
constexpr float kRoot2 = 1.41421356f;
}

TEST(GridGraph, PathTable) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        PathStatus status;
        float length;                   // expected path length, < 0 to skip
        std::optional<Vector3> goalAt;  // a goal point other than G's centre
    } cases[] = {
        {"straight", {"S....G"}, PathStatus::Complete, 5.f, {}},
        {"diagonal on open ground", {"S...", "....", "....", "...G"}, PathStatus::Complete, 3 * kRoot2, {}},
        {"around a wall through its gap",
         {"...#...",
          ".S.#.G.",
          "...#...",
          "......."},
         PathStatus::Complete, 4.f + 2 * kRoot2, {}},
        {"no corner cutting past one blocked cell", {"S#", ".G"}, PathStatus::Complete, 2.f, {}},
        {"two blocked corners are a wall", {"S#.", "#..", "..G"}, PathStatus::Partial, 0.f, {}},
        {"goal walled in: the closest reachable cell",
         {"........",
          "....####",
          "....####",
          "S..E#G##",
          "....####",
          "....####",
          "........"},
         PathStatus::Partial, 3.f, {}},
        {"goal on a blocked cell", {"S.EX#", "...##"}, PathStatus::Partial, 2.f, {}},
        {"goal outside the graph", {"S...E"}, PathStatus::Partial, 4.f, Vector3{9.5f, 0.f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AsciiGrid grid(c.rows);
        const Vector3 from = CellCentre(grid.start);
        const Vector3 to = c.goalAt ? *c.goalAt : CellCentre(grid.goal);
        const Path p = grid.graph.FindPath(from, to);
        EXPECT_EQ(p.status, c.status);
        // Even a path that goes nowhere, as in the two-corner case with length 0, has a first and
        // a last point. The check is fatal because front() below needs a point to read.
        ASSERT_GE(p.points.size(), 2u);
        EXPECT_EQ(p.points.front(), from);
        if (c.status == PathStatus::Complete) {
            EXPECT_EQ(p.end(), to);
        } else {
            // A map without an E leaves end at -1, which here means that no reachable cell is
            // closer than the start, so the path must end where it began.
            const Vector2Int end = grid.end.x >= 0 ? grid.end : grid.start;
            EXPECT_EQ(p.end(), CellCentre(end));
            EXPECT_EQ(p.nodes.back(), grid.graph.NodeAt(end.x, end.y));
        }
        // Length and end points alone would not show a path squeezed past a blocked corner, so the
        // steps between nodes are held against the move rules too.
        EXPECT_EQ(FirstIllegalStep(grid.graph, p.nodes), "");
        if (c.length >= 0.f) {
            EXPECT_NEAR(p.length, c.length, 1e-4f);
        }
    }
}

TEST(GridGraph, UnreachableGoalIsAnsweredWithoutFloodingTheStartsRegion) {
    // A 64 x 64 open field with the goal sealed in a ring of blocked cells far from the start: a
    // search for the goal itself would expand all ~4,000 open cells before giving up.
    GridGraphConfig config;
    config.width = config.depth = 64;
    GridGraph g(config);
    // The ring is 24 blocked cells around a 5 x 5 pocket, x and z from 48 to 52.
    for (int x = 47; x <= 53; ++x) {
        for (int z = 47; z <= 53; ++z) {
            if (x == 47 || x == 53 || z == 47 || z == 53) g.SetWalkable(g.NodeAt(x, z), false);
        }
    }
    g.RebuildConnectivity();
    ASSERT_EQ(g.regionCount(), 2);

    const Path p = g.FindPath(CellCentre({10, 50}), CellCentre({49, 50}));
    EXPECT_TRUE(p.partial());
    // Cell (46, 50) is 3 cells from the goal at (49, 50), while the cells straight across the
    // other sides of the ring, at z = 46 and z = 54, are 4 away.
    EXPECT_EQ(p.nodes.back(), g.NodeAt(46, 50));  // the open cell nearest the goal, just past the ring
    EXPECT_NEAR(p.length, 36.f, 1e-4f);
    // The corridor from x = 10 to x = 46 holds 37 cells, so 80 leaves some slack but no room for a
    // search that spreads over the field.
    EXPECT_LT(g.lastSearch().expanded, 80) << "the search went beyond the straight corridor";

    // The same question inside the pocket is answered for the pocket alone.
    const Path inside = g.FindPath(CellCentre({49, 49}), CellCentre({10, 50}));
    EXPECT_TRUE(inside.partial());
    // x = 48 is the pocket's column nearest to the goal at x = 10, and z = 50 is the goal's own
    // row.
    EXPECT_EQ(inside.nodes.back(), g.NodeAt(48, 50));
}

TEST(GridGraph, RegionsFollowTheMoveRules) {
    AsciiGrid grid({"..#..",
                    "..#..",
                    "...#.",
                    "#####",
                    "....."});
    // Left and right meet only through a diagonal between two blocked cells, which no move takes.
    EXPECT_EQ(grid.graph.regionCount(), 3);
    const GridGraph& g = grid.graph;
    EXPECT_NE(g.RegionOf(g.NodeAt(0, 0)), g.RegionOf(g.NodeAt(4, 0)));
    // Cell (2, 2) joins the left side through (1, 2). Its only contact with the right side is the
    // diagonal to (3, 1), between the blocked cells (2, 1) and (3, 2).
    EXPECT_EQ(g.RegionOf(g.NodeAt(0, 0)), g.RegionOf(g.NodeAt(2, 2)));
    EXPECT_EQ(g.RegionOf(g.NodeAt(3, 0)), g.RegionOf(g.NodeAt(4, 2)));
    // Blocked cells carry region 0 and are not part of regionCount, which is 3 for the three open
    // areas.
    EXPECT_EQ(g.RegionOf(g.NodeAt(0, 3)), 0);
}

TEST(GridGraph, NearestWalkableTable) {
    AsciiGrid grid({"....",
                    ".###",
                    ".###",
                    ".##."});
    const GridGraph& g = grid.graph;
    const struct {
        const char* name;
        Vector3 point;
        // The limit is not measured to a cell's edge: in the last case the corner of cell (3, 3)
        // is about 0.71 from the point and would pass 0.9, but its centre is about 1.41 away, so
        // nothing is found.
        float maxDistance;
        int expected;  // node, or -1
    } cases[] = {
        {"on an open cell", {0.5f, 0, 0.5f}, INFINITY, g.NodeAt(0, 0)},
        {"inside the block, nearest edge", {2.9f, 0, 2.9f}, INFINITY, g.NodeAt(3, 3)},
        {"inside the block, top row closer", {2.5f, 0, 1.2f}, INFINITY, g.NodeAt(2, 0)},
        {"outside the grid", {-5.f, 0, 2.5f}, INFINITY, g.NodeAt(0, 2)},
        {"nothing within the limit", {2.5f, 0, 2.5f}, 0.9f, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(g.NearestWalkable(c.point, c.maxDistance), c.expected);
    }
}

TEST(GridGraph, RasterisingBoundsTable) {
    const struct {
        const char* name;
        // Given as centre and full size, so centre 1.5 with size 1 spans 1 to 2 and only touches
        // the next cell, which stays open. Centre 2 with size 1 spans 1.5 to 2.5 and blocks cells
        // 1 and 2.
        Bounds box;
        std::vector<std::string> expected;
    } cases[] = {
        {"a unit box on a cell blocks that cell only", Bounds({1.5f, 0, 1.5f}, {1, 1, 1}),
         {"....", ".#..", "....", "...."}},
        {"float dust on the grid lines does not spill over", Bounds::FromMinMax({0.99999f, 0, 0.99999f}, {2.00001f, 1, 2.00001f}),
         {"....", ".#..", "....", "...."}},
        {"a box across grid lines blocks each cell it enters", Bounds({2.f, 0, 2.f}, {1, 1, 1}),
         {"....", ".##.", ".##.", "...."}},
        {"a thin wall between cell centres", Bounds({2.f, 0, 1.5f}, {0.2f, 1, 3}),
         {".##.", ".##.", ".##.", "...."}},
        {"a box hanging over the edge", Bounds({-0.5f, 0, 3.5f}, {2, 1, 1}), {"....", "....", "....", "#..."}},
        {"a box beside the grid", Bounds({-2.f, 0, 2.f}, {1, 1, 1}), {"....", "....", "....", "...."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridGraphConfig config;
        config.width = config.depth = 4;
        GridGraph g(config);
        g.RasteriseAll({c.box});
        EXPECT_EQ(navtest::NavWorld::Draw(g), c.expected);
    }
}

TEST(GridGraph, RasterisingAnAreaRedoesOnlyThoseCells) {
    GridGraphConfig config;
    config.width = config.depth = 4;
    GridGraph g(config);
    g.RasteriseAll({Bounds({0.5f, 0, 0.5f}, {1, 1, 1}), Bounds({3.5f, 0, 3.5f}, {1, 1, 1})});
    const uint64_t before = g.version();

    // Both boxes are gone from the list, but only the corner the area covers opens.
    EXPECT_TRUE(g.Rasterise({}, CellRect{0, 0, 1, 1}));
    EXPECT_EQ(navtest::NavWorld::Draw(g), (std::vector<std::string>{"....", "....", "....", "...#"}));
    // The version moves when cells change, and the second call below shows that it stays put, and
    // Rasterise returns false, when the same area gives the same result.
    EXPECT_GT(g.version(), before);
    EXPECT_EQ(g.regionCount(), 1);

    const uint64_t after = g.version();
    EXPECT_FALSE(g.Rasterise({}, CellRect{0, 0, 1, 1})) << "nothing changed";
    EXPECT_EQ(g.version(), after);
}

TEST(GridGraph, BadSettingsAreClampedAndLogged) {
    LogCapture::ExpectError("grid graph");
    GridGraphConfig config;
    config.width = 0;
    config.depth = -3;
    config.cellSize = NAN;
    GridGraph g(config);
    EXPECT_EQ(g.nodeCount(), 1);
    EXPECT_EQ(g.cellSize(), 1.f);
    // Three settings are bad, but they are reported in two errors.
    EXPECT_EQ(LogCapture::Count(LogLevel::Error), 2);
    // A NaN point finds nothing rather than a random cell.
    EXPECT_EQ(g.NearestWalkable({NAN, 0, 0}), -1);
    // A goal that is not finite makes the path fail with an error text. It is not treated like a
    // finite goal outside the graph, which gives a partial path.
    const Path p = g.FindPath({0.5f, 0, 0.5f}, {INFINITY, 0, 0});
    EXPECT_TRUE(p.failed());
    EXPECT_NE(p.error.find("finite"), std::string::npos);
}
