#include "engine/render/SoftwareRenderer.h"

#include <chrono>

#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/SdlTextures.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UISystem.h"

namespace engine {

SoftwareRenderer::SoftwareRenderer(std::string assetsRoot) : _textures(std::make_unique<SdlTextures>(std::move(assetsRoot))) {}

// The measurer and the sprite sizes handed to the UI keep their caches alive themselves, so
// the engine's systems may go in any order.
SoftwareRenderer::~SoftwareRenderer() = default;

void SoftwareRenderer::Hook(Engine& engine) {
    if (_hooked == &engine) return;
    _hooked = &engine;
    UISystem& ui = engine.GetSystem<UISystem>();
    if (_textures->fontAvailable()) ui.SetMeasurer(_textures->measurer());
    ui.SetSpriteSizeResolver(_textures->spriteSizeResolver());
}

void SoftwareRenderer::Render(Scene& scene) {
    const auto start = std::chrono::steady_clock::now();
    Hook(scene.engine());
    _framebuffer.Resize(Screen::width(), Screen::height());
    std::vector<RenderView> views = CollectCameraViews(scene, _framebuffer.width(), _framebuffer.height());
    // World-space canvases are seen through the main camera, as the hit test sees them. The UI is
    // planned before the world is drawn, so where neither changed nothing is drawn at all.
    WorldToScreenFunction project = MainCameraWorldToScreen();
    _rasterizer.PlanUI(BuildUIDrawList(scene, project ? &project : nullptr), _textures.get());
    // Without a camera nothing is drawn with depths, so only the colour needs clearing.
    if (views.empty()) {
        _framebuffer.Fill(Color32::From(emptyColor));
        _rasterizer.ForgetKeptWorld();
    }
    else if (!views.front().clear) _rasterizer.Clear(emptyColor);
    for (size_t i = 0; i < views.size(); ++i) {
        // Only a view drawn over this one without clearing needs its depths afterwards.
        _rasterizer.keepDepth = i + 1 < views.size() && !views[i + 1].clear;
        _rasterizer.DrawWorld(scene, views[i], _textures.get());
    }
    _rasterizer.DrawPlannedUI();
    _textures->EndFrame();
    _times.draw = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool SoftwareRenderer::SaveScreenshot(const std::string& path) {
    if (_framebuffer.width() == 0) {
        Log::Error("Nothing rendered yet: no screenshot written to " + path);
        return false;
    }
    std::string error;
    if (!WritePng(_framebuffer, path, error)) {
        Log::Error(error);
        return false;
    }
    Log::Info("Screenshot written to " + path);
    return true;
}

} // namespace engine
