#include "engine/render/Display.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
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

long FrameBudget(const DisplayOptions& o, double dt) {
    if (o.frames >= 0) return o.frames;
    // Capped so an absurd length cannot overflow the count (no run gets near it).
    if (o.seconds >= 0.0) return static_cast<long>(std::min(std::ceil(o.seconds / dt - kTimeEpsilon), 1e12));
    return -1;
}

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
            const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
            const long budget = FrameBudget(o, 1.0 / std::max(1, w->refreshRate()));
            const double seconds = o.frames < 0 ? o.seconds : -1.0;
            double elapsed = 0.0;
            uint64_t last = SDL_GetPerformanceCounter();
            for (long frame = 0; !engine.quitRequested(); ++frame) {
                if (budget >= 0 && frame >= budget && seconds < 0.0) break;
                if (seconds >= 0.0 && elapsed >= seconds) break;
                const uint64_t start = SDL_GetPerformanceCounter();
                if (!w->PumpEvents()) break;
                // Real time, capped so a stall (a breakpoint, a slow disk) does not jump the game.
                double dt = frame == 0 ? 1.0 / std::max(1, w->refreshRate()) : static_cast<double>(start - last) / frequency;
                dt = std::min(dt, 0.1);
                last = start;
                elapsed += dt;
                if (!runFrame(dt)) break;
                // The game's target frame rate when it set one, otherwise the display's.
                const int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : w->refreshRate();
                const double frameTime = 1.0 / std::max(1, fps);
                const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
                if (spent < frameTime) SDL_Delay(static_cast<uint32_t>((frameTime - spent) * 1000.0));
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
    for (long i = 0; (frames < 0 || i < frames) && !engine.quitRequested(); ++i) {
        if (!runFrame(dt)) break;
    }
    return WriteScreenshot(renders, o.screenshotPath);
}

} // namespace engine
