#pragma once
#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace engine {

class Framebuffer;
class Scene;

// Where the last Render's time went, in seconds: drawing the frame, and showing it on a display.
struct RenderTimes {
    double draw = 0.0;
    double present = 0.0;
};

// A rendering backend: `null` draws nothing (tests), `software` draws into memory and writes PNG
// screenshots without a display, `window` shows the same pixels in an SDL window. The software
// and window backends share one CPU rasteriser, so a headless screenshot is what a player sees.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual const char* name() const = 0;

    // Draws the scene as it stands now.
    virtual void Render(Scene& scene) = 0;
    // The pixels last drawn; null when the backend keeps none.
    virtual const Framebuffer* framebuffer() const { return nullptr; }
    // Writes the last frame as a PNG; false (with a logged error) when it cannot.
    virtual bool SaveScreenshot(const std::string& path);
    // What the last Render took (zero for a backend that does not measure).
    virtual RenderTimes lastTimes() const { return {}; }
    // Handles the platform's events (input, resizes); false once the player closed the window.
    virtual bool PumpEvents() { return true; }
};

// Draws nothing.
class NullRenderer final : public Renderer {
public:
    const char* name() const override { return "null"; }
    void Render(Scene&) override { ++framesRendered; }
    int framesRendered = 0;
};

// Runs the engine's renderer in the render phase of each frame.
class RenderSystem final : public EngineSystem {
public:
    static RenderSystem& Get();
    static RenderSystem* Find();

    // The backend (null until one is set); the previous one is dropped.
    void SetRenderer(std::unique_ptr<Renderer> renderer);
    Renderer* renderer() const { return _renderer.get(); }
    // Headless runs that only want a final screenshot turn this off and call RenderNow at the end.
    bool renderEveryFrame = true;
    void RenderNow();
    // What rendering took since the last call (zero for a frame that drew nothing).
    RenderTimes TakeFrameTimes();
    // Renders the current state and writes it as a PNG.
    bool SaveScreenshot(const std::string& path);

    void RunPhase(FramePhase phase) override;
    ~RenderSystem() override;

private:
    std::unique_ptr<Renderer> _renderer;
    RenderTimes _frameTimes;
};

} // namespace engine
