/*
 * Checks how a block finds its place on a grid: a position becomes the block's lower-left cell,
 * and from such a cell a search steps outward until the whole block lies on unoccupied cells.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "location/ClosestFreeSpace.h"

using game::ClosestFreeSpace;
using Cell = ClosestFreeSpace::Cell;

TEST(ClosestFreeSpace, FindsTheNearestFreePlaceByDiagonalStepsInTheirOrder) {
    struct Case {
        const char* what;
        std::set<Cell> occupied;
        Cell target;
        engine::Vector2Int size;
        Cell expected;
    };
    const Case cases[] = {
        {"a free target", {{5, 5}}, {0, 0}, {1, 1}, {0, 0}},
        {"target taken: the first step (1, 1)", {{0, 0}}, {0, 0}, {1, 1}, {1, 1}},
        {"(1, 1) taken too: (1, -1)", {{0, 0}, {1, 1}}, {0, 0}, {1, 1}, {1, -1}},
        {"then (-1, 1)", {{0, 0}, {1, 1}, {1, -1}}, {0, 0}, {1, 1}, {-1, 1}},
        {"then (-1, -1)", {{0, 0}, {1, 1}, {1, -1}, {-1, 1}}, {0, 0}, {1, 1}, {-1, -1}},
        {"a 2 by 1 block needs both cells free", {{1, 0}}, {0, 0}, {2, 1}, {1, 1}},
        {"a ring all taken: two steps out", {{0, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}, {0, 0}, {1, 1}, {2, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClosestFreeSpace::FindFreePlace(c.occupied, c.target, c.size), c.expected) << c.what;
    }
}

TEST(ClosestFreeSpace, OnlyCellsOfTheTargetsParityAreReached) {
    // Every cell of that parity near the target is taken; the free ones of the other parity,
    // right next to it, are never found.
    std::set<Cell> occupied;
    for (int x = -3; x <= 3; ++x) {
        for (int y = -3; y <= 3; ++y) {
            // An odd sum leaves 1 or, below zero, -1 as its remainder, so comparing with 0 sorts
            // the negative cells correctly too.
            if ((x + y) % 2 == 0) occupied.insert({x, y});
        }
    }
    const Cell found = ClosestFreeSpace::FindFreePlace(occupied, {0, 0}, {1, 1});
    EXPECT_EQ((found.first + found.second) % 2, 0);
    EXPECT_FALSE(occupied.count(found));
    // All 25 even cells with both coordinates within 3 are taken, so a free one must have a
    // coordinate beyond that.
    EXPECT_GT(std::max(std::abs(found.first), std::abs(found.second)), 3);
}

// Half the size comes off the position before rounding: the 3 by 2 block at (2, 2) gives 2 - 1.5 =
// 0.5 and 2 - 1 = 1, hence (1, 1).
TEST(ClosestFreeSpace, TargetIsTheBlocksLowerLeftCellRoundedHalfUp) {
    EXPECT_EQ(ClosestFreeSpace::TargetCell({2.4f, 3.6f, 0.f}, {1, 1}), (Cell{2, 3}));
    EXPECT_EQ(ClosestFreeSpace::TargetCell({2.f, 2.f, 0.f}, {3, 2}), (Cell{1, 1}));   // 0.5 rounds up
    EXPECT_EQ(ClosestFreeSpace::TargetCell({-0.2f, -1.f, 0.f}, {1, 1}), (Cell{-1, -1}));   // -0.7 and -1.5
}
