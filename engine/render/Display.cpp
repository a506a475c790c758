#include "engine/render/Display.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/WindowRenderer.h"

namespace engine {

bool DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

long FrameBudget(const DisplayOptions& o, double dt) {
    if (o.frames >= 0) return o.frames;
    // Capped so an absurd length cannot overflow the count (no run gets near it).
    if (o.seconds >= 0.0) return static_cast<long>(std::min(std::ceil(o.seconds / dt - kTimeEpsilon), 1e12));
    return -1;
}

// A headless run asked to stop (a terminal's Ctrl+C, a kill, a closed session) quits the way a
// closed window does: the loop ends and the game's quit saves, instead of the process dying with
// the player's last minutes unsaved.
std::atomic<int> g_stopSignal{0};

void OnStopSignal(int signal) { g_stopSignal.store(signal); }

class StopSignals {
public:
    StopSignals() {
        g_stopSignal.store(0);
        struct sigaction action {};
        action.sa_handler = &OnStopSignal;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < kCount; ++i) ::sigaction(kSignals[i], &action, &_previous[i]);
    }
    ~StopSignals() {
        for (size_t i = 0; i < kCount; ++i) ::sigaction(kSignals[i], &_previous[i], nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool Stopped() const {
        const int signal = g_stopSignal.load();
        if (signal == 0) return false;
        Log::Warning(std::string("Quitting on ") + (signal == SIGINT ? "SIGINT" : signal == SIGHUP ? "SIGHUP" : "SIGTERM"));
        return true;
    }

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    static constexpr size_t kCount = sizeof kSignals / sizeof kSignals[0];
    struct sigaction _previous[kCount] {};
};

int WriteScreenshot(RenderSystem& renders, const std::string& path) {
    if (path.empty()) return 0;
    return renders.SaveScreenshot(path) ? 0 : 1;
}

} // namespace

int RunWithDisplay(Engine& engine, const DisplayOptions& o) {
    std::function<bool(double)> runFrame = o.runFrame;
    if (!runFrame) runFrame = [&engine](double dt) {
        engine.RunFrame(dt);
        return true;
    };
    RenderSystem& renders = engine.GetSystem<RenderSystem>();

    bool wantWindow = o.mode == DisplayMode::Window || (o.mode == DisplayMode::Auto && DisplayAvailable());
    if (wantWindow) {
        auto window = std::make_unique<WindowRenderer>(o.title, o.width, o.height, o.assetsPath);
        if (window->isOpen()) {
            WindowRenderer* w = window.get();
            renders.SetRenderer(std::move(window));
            renders.renderEveryFrame = true;
            const long budget = FrameBudget(o, 1.0 / std::max(1, w->refreshRate()));
            const double seconds = o.frames < 0 ? o.seconds : -1.0;
            FrameStats stats(o.statsSeconds);
            double elapsed = 0.0;
            Clock::time_point last = Clock::now(), due = last;
            for (long frame = 0; !engine.quitRequested(); ++frame) {
                if (budget >= 0 && frame >= budget && seconds < 0.0) break;
                if (seconds >= 0.0 && elapsed >= seconds) break;
                const Clock::time_point start = Clock::now();
                if (!w->PumpEvents()) break;
                // Real time, capped so a stall (a breakpoint, a slow disk) does not jump the game.
                const double real = Seconds(start - last);
                double dt = frame == 0 ? 1.0 / std::max(1, w->refreshRate()) : real;
                dt = std::min(dt, 0.1);
                last = start;
                elapsed += dt;
                if (!runFrame(dt)) break;
                if (o.stats && stats.Add(frame == 0 ? 0.0 : real, Seconds(Clock::now() - start), renders.TakeFrameTimes())) {
                    Log::Info("Frames: " + stats.line());
                    w->ShowInTitle(stats.line());
                }
                // The game's target frame rate when it set one, otherwise the display's. Frames are
                // due on a steady beat, so the rate holds on average however the sleeps and wake-ups
                // fall: a frame a little late is made up by the next starting at once. Only a stall
                // of more than a frame starts the beat again, instead of hurrying frames after it.
                const int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : w->refreshRate();
                const auto frameTime = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / std::max(1, fps)));
                due += frameTime;
                const Clock::time_point now = Clock::now();
                if (now < due) std::this_thread::sleep_until(due);
                else if (now - due > frameTime) due = now;
            }
            return WriteScreenshot(renders, o.screenshotPath);
        }
        Log::Warning("No window could be opened: running headless");
    }

    // Headless: fixed steps on a screen of the size asked; pixels are drawn only for screenshots.
    if (o.width > 0 && o.height > 0) Screen::SetSize(o.width, o.height);
    if (!o.screenshotPath.empty() || o.keepPixels) {
        renders.SetRenderer(std::make_unique<SoftwareRenderer>(o.assetsPath));
        renders.renderEveryFrame = false;
    }
    const double dt = o.headlessDt > 0.0 ? o.headlessDt : 1.0 / 60.0;
    long frames = FrameBudget(o, dt);
    if (frames < 0 && !o.runUntilStopped) frames = static_cast<long>(std::ceil(10.0 / dt - kTimeEpsilon));
    FrameStats stats(o.statsSeconds);
    Clock::time_point last = Clock::now();
    StopSignals stopSignals;
    for (long i = 0; (frames < 0 || i < frames) && !engine.quitRequested(); ++i) {
        if (stopSignals.Stopped() || !runFrame(dt)) break;
        // Headless frames follow each other at once: the rate is how fast the machine runs them.
        const Clock::time_point now = Clock::now();
        if (o.stats && stats.Add(Seconds(now - last), Seconds(now - last), renders.TakeFrameTimes())) {
            Log::Info("Frames: " + stats.line());
        }
        last = now;
    }
    return WriteScreenshot(renders, o.screenshotPath);
}

} // namespace engine
