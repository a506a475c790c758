/*
 * Counts with a repeating one-second call, while the stored start time lets the count be worked
 * out again from the clock. IncTimer and a resuming OnStart both go through StartTimer, and every
 * report comes from _OnTimer, which stops the timer at the total.
 */
#include "core/timers/CountDownTimer.h"

#include <algorithm>

#include "core/DateTimeHelper.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Fields.h"

namespace game {

void CountDownTimer::OnStart() {
    lastReqTimeBlocks = engine::Prefs::GetInt(tokenRequestTimeBlocks(), 0);
    if (!engine::Prefs::HasKey(tokenStartTime())) return;
    totalSeconds = engine::Prefs::GetInt(tokenTotalSeconds(), 0);
    curSeconds = ElapsedSinceStart();
    if (curSeconds < totalSeconds) {
        StartTimer();
    } else {
        // It ended while the game was closed: finished, without a callback.
        curSeconds = totalSeconds;
        StopTimer();
    }
}

void CountDownTimer::OnAppFocus(bool focused) {
    if (!focused || !startedNow) return;
    // Capped at the total, so a count that ran out in the background is reported as finished by
    // the next tick.
    curSeconds = std::min(totalSeconds, ElapsedSinceStart());
}

int CountDownTimer::ElapsedSinceStart() const {
    return DateTimeHelper::GetElapsedSeconds(engine::Prefs::GetInt(tokenStartTime(), 0));
}

void CountDownTimer::IncTimer(int incSeconds) {
    if (!startedNow) {
        totalSeconds = 0;
        curSeconds = 0;
    }
    if (incSeconds == 0) incSeconds = TimeIntervalInSeconds;
    // Only a fresh count stores a start time: an extension must keep the old one, or the seconds
    // already counted would be lost on a restart.
    if (curSeconds == 0) engine::Prefs::SetInt(tokenStartTime(), DateTimeHelper::GetNowSeconds());
    totalSeconds += incSeconds;
    engine::Prefs::SetInt(tokenTotalSeconds(), totalSeconds);
    StartTimer();
}

void CountDownTimer::StartTimer() {
    startedNow = true;
    CancelCalls("_OnTimer");
    CallRepeating("_OnTimer", 1.0, 1.0, [this] { _OnTimer(); });
    // Ticks at once, since the repeating call first comes a second later: a total of 3 reports 0,
    // 1, 2 and 3.
    _OnTimer();
}

void CountDownTimer::StopTimer() {
    startedNow = false;
    CancelCalls("_OnTimer");
    curSeconds = totalSeconds;
}

void CountDownTimer::ResetTimer() {
    StopTimer();
    totalSeconds = 0;
    curSeconds = 0;
    engine::Prefs::DeleteKey(tokenStartTime());
    engine::Prefs::DeleteKey(tokenTotalSeconds());
}

void CountDownTimer::_OnTimer() {
    // A total shortened below the count (a negative extension) finishes rather than running on.
    const bool finished = curSeconds >= totalSeconds;
    OnTimer.Invoke(curSeconds, curSeconds == 0, finished);
    if (finished) StopTimer();
    else ++curSeconds;
}

int CountDownTimer::RequestTimeBlocks() {
    const int blocks = TimeIntervalInSeconds > 0 ? curSeconds / TimeIntervalInSeconds : 0;
    // At 1800 s an interval, 4000 s are 2 blocks; with 1 handed out before, 1 is returned. A count
    // that began again can give fewer than before: that returns 0 and stores the lower number.
    const int result = std::max(0, blocks - lastReqTimeBlocks);
    lastReqTimeBlocks = blocks;
    engine::Prefs::SetInt(tokenRequestTimeBlocks(), lastReqTimeBlocks);
    return result;
}

void CountDownTimer::Reflect(engine::Fields& f) {
    f("TimeIntervalInSeconds", TimeIntervalInSeconds);
    f("timerName", timerName);
}

} // namespace game
