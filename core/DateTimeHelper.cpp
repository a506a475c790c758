/*
 * Converts wall-clock readings and time points to whole game-clock seconds. Both go through
 * SecondsSinceEpoch, so they round and saturate alike and can be compared with each other.
 */
#include "core/DateTimeHelper.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"

namespace game {
namespace {

int SecondsSinceEpoch(int64_t unixMs) {
    // Integer division truncates toward zero, as the clock's definition asks.
    int64_t seconds = (unixMs - DateTimeHelper::kStartTimeUnixSeconds * 1000) / 1000;
    return static_cast<int>(std::clamp<int64_t>(seconds, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

int DateTimeHelper::GetNowSeconds() { return SecondsSinceEpoch(engine::Engine::Current().clock().NowUnixMs()); }

int DateTimeHelper::GetSecondsBeforeDateTime(std::chrono::system_clock::time_point dateTime) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(dateTime.time_since_epoch()).count();
    return SecondsSinceEpoch(ms);
}

int DateTimeHelper::GetElapsedSeconds(int sinceSeconds) { return ElapsedSeconds(sinceSeconds, GetNowSeconds()); }

int DateTimeHelper::ElapsedSeconds(int fromSeconds, int toSeconds) {
    // Widened first, since the difference of two ints can exceed int. From 100 to 40 gives -60,
    // which is returned as 0.
    int64_t elapsed = static_cast<int64_t>(toSeconds) - fromSeconds;
    return static_cast<int>(std::clamp<int64_t>(elapsed, 0, std::numeric_limits<int>::max()));
}

} // namespace game
