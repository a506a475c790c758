/*
 * Optionally sets the target frame rate to the screen's refresh rate at start, then counts frames
 * per second. OnUpdate closes each second and RecordSecond folds its count into the figures.
 */
#include "core/screen/FPSController.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Text.h"

namespace game {

void FPSController::OnStart() {
    if (disableFrameRateLimit) engine::Application::SetTargetFrameRate(engine::Screen::currentRefreshRate());
}

void FPSController::OnUpdate() {
    // Real time: a slowed or paused game still draws its frames.
    ++frameCounter;
    timer += engine::Time::unscaledDeltaTime();
    if (timer <= 1.f) return;
    if (skipFirstSecond) RecordSecond(frameCounter);
    frameCounter = 0;
    // Subtracting keeps the overshoot: a second closed at 1.01 starts the next at 0.01.
    timer -= 1.f;
    skipFirstSecond = true;
}

void FPSController::RecordSecond(int frames) {
    // A minimum of 0 means nothing is recorded yet.
    if (_FPSMin == 0 || frames < _FPSMin) _FPSMin = frames;
    if (frames > _FPSMax) _FPSMax = frames;
    _FPSLastFrame = frames;
    totalFrames += frames;
    totalSeconds += 1;
    // The cast drops the fraction: 119 frames in 2 seconds give 59.
    _FPSMiddle = static_cast<int>(static_cast<float>(totalFrames) / static_cast<float>(totalSeconds));
    if (engine::Text* label = showLastFPS.Get()) label->SetText(std::to_string(frames));
}

void FPSController::Reflect(engine::Fields& f) {
    f("disableFrameRateLimit", disableFrameRateLimit);
    f("showLastFPS", showLastFPS);
}

} // namespace game
