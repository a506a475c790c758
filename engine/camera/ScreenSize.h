#pragma once

namespace engine {

// The size of the screen in pixels, kept per engine. The window sets it when it opens and on
// every resize; headless runs and tests keep the default or set their own.
class ScreenSize {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int width();
    static int height();
    // Sizes below one pixel are raised to one, so aspect ratios never divide by zero.
    static void Set(int width, int height);
};

} // namespace engine
