#include <gtest/gtest.h>

#include "engine/render/FrameStats.h"

using namespace engine;

// Averages over the frames of one interval, then starts afresh; the update is what the run spent
// outside drawing and showing.
TEST(FrameStats, AveragesEachIntervalAndSplitsTheFrame) {
    FrameStats stats(1.0);
    EXPECT_FALSE(stats.Add(0.25, 0.010, {0.004, 0.002}));
    EXPECT_FALSE(stats.Add(0.25, 0.020, {0.006, 0.002}));
    EXPECT_FALSE(stats.Add(0.25, 0.010, {0.004, 0.002}));
    EXPECT_TRUE(stats.Add(0.25, 0.020, {0.006, 0.002}));
    EXPECT_EQ(stats.line(), "4.0 fps, 15.00 ms a frame: update 8.00, draw 5.00, present 2.00");

    // The next interval counts only its own frames; a draw measured past its run leaves no
    // negative update.
    EXPECT_FALSE(stats.Add(0.5, 0.001, {0.002, 0.0}));
    EXPECT_EQ(stats.line(), "4.0 fps, 15.00 ms a frame: update 8.00, draw 5.00, present 2.00");
    EXPECT_TRUE(stats.Add(0.5, 0.001, {0.002, 0.0}));
    EXPECT_EQ(stats.line(), "2.0 fps, 1.00 ms a frame: update 0.00, draw 2.00, present 0.00");
}
