/*
 * Checks the game clock, an int count of seconds from a fixed start, against a TestWorld whose
 * time the tests set or advance. The cases cover rounding and saturation at the ends of the range,
 * independence from the local time zone, and time differences that stop at zero.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "TestWorld.h"
#include "core/DateTimeHelper.h"

using game::DateTimeHelper;
using testsupport::TestWorld;

namespace {

constexpr int64_t kEpochMs = DateTimeHelper::kStartTimeUnixSeconds * 1000;

TEST(DateTimeHelper, GameClockCountsWholeSecondsSince2020Utc) {
    TestWorld world;
    struct Case {
        int64_t unixMs;
        int seconds;
    } cases[] = {
        {kEpochMs, 0},
        {kEpochMs + 59900, 59},                 // truncated, not rounded
        {kEpochMs + 86400000, 86400},           // the next day
        {kEpochMs - 500, 0},                    // half a second before: toward zero
        {kEpochMs - 1500, -1},
        {TestWorld::kStartUnixMs, 189388800},   // 2026-01-01: 2192 days
        {kEpochMs + 2147483647000LL, 2147483647},
        {kEpochMs + 2147483648000LL, 2147483647},  // past January 2088: saturates, never wraps
    };
    // Truncation shows before the start: -1500 ms gives -1, where rounding down would give -2.
    for (const Case& c : cases) {
        world.nowMs = c.unixMs;
        EXPECT_EQ(DateTimeHelper::GetNowSeconds(), c.seconds) << c.unixMs;
    }
}

TEST(DateTimeHelper, TimeZoneDoesNotMoveTheClock) {
    TestWorld world;
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const char* before = std::getenv("TZ");
    std::string saved = before ? before : "";
    ::setenv("TZ", "UTC+5", 1);
    ::tzset();
    // POSIX zone signs are reversed: "UTC+5" is five hours west of Greenwich and "UTC-1" one hour
    // east. A clock built on local time would differ by six hours between the two readings.
    int west = DateTimeHelper::GetNowSeconds();
    ::setenv("TZ", "UTC-1", 1);
    ::tzset();
    int east = DateTimeHelper::GetNowSeconds();
    // A variable that was not set must be removed again, since an empty TZ is not the same as
    // none.
    if (before) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(west, east);
}

TEST(DateTimeHelper, ElapsedTimeIsNeverNegative) {
    TestWorld world;
    int saved = DateTimeHelper::GetNowSeconds();
    world.AdvanceClock(90);
    EXPECT_EQ(DateTimeHelper::GetElapsedSeconds(saved), 90);
    // The player sets the clock back a day.
    world.AdvanceClock(-86400);
    // The clock now stands at saved + 90 - 86400, which is before saved, so the result is 0.
    EXPECT_EQ(DateTimeHelper::GetElapsedSeconds(saved), 0);
    EXPECT_EQ(DateTimeHelper::ElapsedSeconds(100, 40), 0);
    // The true difference is 4294967295, too large for an int, so it stops at the maximum.
    EXPECT_EQ(DateTimeHelper::ElapsedSeconds(-2147483647 - 1, 2147483647), 2147483647);
}

TEST(DateTimeHelper, SecondsBeforeDateTime) {
    using namespace std::chrono;
    // One day and one second after the start is 86400 + 1. Unlike elapsed time, this value may be
    // negative, as the next date shows.
    EXPECT_EQ(DateTimeHelper::GetSecondsBeforeDateTime(sys_days{year{2020} / 1 / 2} + seconds{1}), 86401);
    EXPECT_EQ(DateTimeHelper::GetSecondsBeforeDateTime(sys_days{year{2019} / 12 / 31}), -86400);
}

} // namespace
