#pragma once
#include <functional>
#include <string>

namespace engine {

class Engine;

// How a run of the game is shown.
enum class DisplayMode { Auto, Window, Headless };

struct DisplayOptions {
    // Auto opens a window when a display is there, and runs headless otherwise.
    DisplayMode mode = DisplayMode::Auto;
    // Written at the end of the run: what the screen shows after the last frame.
    std::string screenshotPath;
    std::string assetsPath;
    std::string title = "Brambleholt";
    // The window's first size, and the screen of a headless run.
    int width = 1280, height = 720;
    // Run length; without either a window runs until closed, a headless run for 10 s.
    long frames = -1;
    double seconds = -1.0;
    double headlessDt = 1.0 / 60.0;
    // Without a length, run until runFrame says stop (a replay to its end) instead of 10 s.
    bool runUntilStopped = false;
    // Headless runs draw only for the final screenshot; this keeps a renderer for screenshots
    // taken during the run (a script's) even without one.
    bool keepPixels = false;
    // Every statsSeconds of real time, the frame rate and the frame's time split into update,
    // drawing and showing go to the log (and to the window's title).
    bool stats = false;
    double statsSeconds = 2.0;
    // Runs one frame with this time step (the session recorder's step); false stops the run.
    // Engine::RunFrame when empty.
    std::function<bool(double dt)> runFrame;
};

// True when a window can be opened here (an X11 or Wayland display answers).
bool DisplayAvailable();

// Installs the renderer the options ask for, runs the frames (real time in a window, capped at
// the display's refresh rate; fixed steps headless) and writes the screenshot. Returns 0, or 1
// when the screenshot could not be written.
int RunWithDisplay(Engine& engine, const DisplayOptions& options);

} // namespace engine
