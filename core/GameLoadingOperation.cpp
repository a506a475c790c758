/*
 * Stores each progress report, capped at 1, then notifies listeners.
 */
#include "core/GameLoadingOperation.h"

namespace game {

void GameLoadingOperation::SetProgress(float progress) {
    if (progress >= 1.f) {
        _isDone = true;
        progress = 1.f;
    }
    _progress = progress;
    // Raised last, so listeners read updated state.
    OnProgressChange.Invoke(progress);
}

} // namespace game
