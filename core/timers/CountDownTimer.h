#pragma once
#include <string>

#include "core/SceneSingleton.h"
#include "engine/rx/Event.h"

namespace game {

// A named count-down that survives restarts: it counts whole seconds up to a total, reports
// every second, keeps its start time and total in the settings under keys made from its name,
// and catches up with the clock when the game starts again or comes back to the front. It also
// hands out time blocks: the whole intervals counted since they were last asked for.
class CountDownTimer : public SceneSingleton<CountDownTimer> {
public:
    static constexpr std::string_view kFullTypeName = "game::CountDownTimer";

    // Raised once a second while running with (seconds counted, first tick, finished).
    engine::Event<int, bool, bool> OnTimer;

    // state
    bool Completed() const { return !startedNow; }
    int TotalSeconds() const { return totalSeconds; }
    int CurrentSeconds() const { return curSeconds; }
    int LastSeconds() const { return totalSeconds - curSeconds; }

    // the stored keys
    std::string tokenStartTime() const { return timerName + "_StartTime"; }
    std::string tokenTotalSeconds() const { return timerName + "_TotalSeconds"; }
    std::string tokenRequestTimeBlocks() const { return timerName + "_RequestTimeBlocks"; }

    // control
    // Starts a count-down of incSeconds (0: one interval), or lengthens the running one.
    void IncTimer(int incSeconds);
    void StartTimer();
    void StopTimer();
    // Back to idle: counters 0 and the start and total keys gone (the block count stays).
    void ResetTimer();
    // Whole intervals counted since the previous request.
    int RequestTimeBlocks();

    // engine
    void OnStart() override;
    void OnAppFocus(bool focused) override;
    void Reflect(engine::Fields& f) override;

private:
    void _OnTimer();
    // Seconds since the stored start, never negative (the clock may have been set back).
    int ElapsedSinceStart() const;

    int TimeIntervalInSeconds = 1800;
    std::string timerName;
    int totalSeconds = 0;
    int curSeconds = 0;
    bool startedNow = false;
    int lastReqTimeBlocks = 0;
};

} // namespace game
