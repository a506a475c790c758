#include "engine/render/Renderer.h"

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
    _renderer.reset();
    _renderer = std::move(renderer);
}

void RenderSystem::RenderNow() {
    if (_renderer && engine().HasScene()) _renderer->Render(engine().scene());
}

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
