#pragma once
#include "engine/rx/Event.h"

namespace game {

// The progress of one start-up: the game controller makes it through the loading screen, the
// player service reports into it, and the loading screen follows it.
class GameLoadingOperation {
public:
    // Raised with each report (1 for any report of 1 or more).
    engine::Event<float> OnProgressChange;

    // A value of 1 or more marks the operation done and counts as 1. A lower value than the last
    // one is stored as given.
    void SetProgress(float progress);
    float Progress() const noexcept { return _progress; }
    bool IsDone() const noexcept { return _isDone; }

private:
    float _progress = 0.f;
    bool _isDone = false;
};

} // namespace game
