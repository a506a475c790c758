/*
 * Connects the engine's render phase to whichever backend is set. RunPhase and SaveScreenshot both
 * draw through RenderNow, which adds the backend's timings to a running sum that TakeFrameTimes
 * hands out and clears. Without a backend or a scene nothing is drawn.
 */
#include "engine/render/Renderer.h"

#include <utility>

#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

bool Renderer::SaveScreenshot(const std::string& path) {
    Log::Error(std::string("The ") + name() + " renderer keeps no pixels: no screenshot written to " + path);
    return false;
}

RenderSystem& RenderSystem::Get() { return Engine::Current().GetSystem<RenderSystem>(); }

RenderSystem* RenderSystem::Find() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindSystem<RenderSystem>() : nullptr;
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetRenderer(std::unique_ptr<Renderer> renderer) {
    // The old backend is destroyed before the new one takes its place; a null argument leaves
    // none.
    _renderer.reset();
    _renderer = std::move(renderer);
}

void RenderSystem::RenderNow() {
    if (!_renderer || !engine().HasScene()) return;
    _renderer->Render(engine().scene());
    const RenderTimes t = _renderer->lastTimes();
    // Summed rather than overwritten, so a screenshot taken between two TakeFrameTimes calls is
    // counted too.
    _frameTimes.draw += t.draw;
    _frameTimes.present += t.present;
}

RenderTimes RenderSystem::TakeFrameTimes() { return std::exchange(_frameTimes, RenderTimes{}); }

bool RenderSystem::SaveScreenshot(const std::string& path) {
    if (!_renderer) {
        Log::Error("No renderer: no screenshot written to " + path);
        return false;
    }
    RenderNow();
    return _renderer->SaveScreenshot(path);
}

void RenderSystem::RunPhase(FramePhase phase) {
    if (phase == FramePhase::Render && renderEveryFrame) RenderNow();
}

} // namespace engine
