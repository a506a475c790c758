#pragma once
#include <cstdint>

#include "engine/math/Rect.h"

namespace engine {

enum class ScreenOrientation { Portrait, Landscape };

// How long the display may idle before the system dims it: seconds, or one of these.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

// The metrics of the screen the game draws to, in pixels, y up from the bottom left. Headless runs
// see a 1280x720 landscape screen; the window sets the real size whenever it is resized. The
// values belong to the current engine context, so tests never see each other's screen.
class Screen {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    // reading
    static int width();
    static int height();
    static Vector2 size() { return {static_cast<float>(width()), static_cast<float>(height())}; }
    // The part of the screen no notch or rounded corner covers (the whole screen on a desktop).
    static Rect safeArea();
    static int currentRefreshRate();
    static float dpi();
    static ScreenOrientation orientation() { return width() >= height() ? ScreenOrientation::Landscape : ScreenOrientation::Portrait; }
    // Bumped on every change, so canvases and layouts know to recompute.
    static uint64_t version();
    // SleepTimeout::SystemSetting unless the game asks otherwise; the window keeps the screen
    // saver off while it is NeverSleep.
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);

    // setting (the window on resize; tests)
    // A new size resets the safe area to the whole screen unless one was set explicitly.
    static void SetSize(int width, int height);
    static void SetSafeArea(Rect area);
    static void SetRefreshRate(int hz);
    static void SetDpi(float dpi);
};

} // namespace engine
