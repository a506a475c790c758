#pragma once
#include <chrono>
#include <cstdint>

namespace game {

// The game clock every timed rule is measured in: whole seconds since 2020-01-01 00:00:00 UTC,
// read from the engine's wall clock (which tests and replays control). It counts universal time,
// so a time-zone change or a daylight-saving switch moves nothing; a clock the player sets back
// can still make "now" earlier than a saved time, so elapsed times are clamped at 0.
class DateTimeHelper {
public:
    // 2020-01-01 00:00:00 UTC in Unix seconds: the epoch of the game clock.
    static constexpr int64_t kStartTimeUnixSeconds = 1577836800;

    // the clock
    // Truncated toward zero (59.9 s after the epoch is 59; 0.5 s before it is 0), saturating at
    // the 32-bit range (January 2088).
    static int GetNowSeconds();
    // Whole seconds from the epoch to a point in time, with the same rules.
    static int GetSecondsBeforeDateTime(std::chrono::system_clock::time_point dateTime);

    // elapsed time, never negative
    static int GetElapsedSeconds(int sinceSeconds);       // from a saved reading to now
    static int ElapsedSeconds(int fromSeconds, int toSeconds);
};

} // namespace game
