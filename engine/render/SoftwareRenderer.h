#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Framebuffer.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Renderer.h"

namespace engine {

class SdlTextures;

// Draws each frame with the CPU rasteriser into a framebuffer the size of the screen: the world
// through every enabled camera (by depth), then the UI. Writes PNG screenshots; needs no display.
class SoftwareRenderer : public Renderer {
public:
    // Sprites load from <assetsRoot>/resources.
    explicit SoftwareRenderer(std::string assetsRoot = {});
    ~SoftwareRenderer() override;

    const char* name() const override { return "software"; }
    void Render(Scene& scene) override;
    const Framebuffer* framebuffer() const override { return &_framebuffer; }
    bool SaveScreenshot(const std::string& path) override;
    RenderTimes lastTimes() const override { return _times; }

    SdlTextures& textures() { return *_textures; }
    const Rasterizer& rasterizer() const { return _rasterizer; }
    // The colour behind everything when no camera draws.
    Color emptyColor{0.1f, 0.1f, 0.12f, 1.f};

protected:
    Framebuffer _framebuffer;
    RenderTimes _times;

private:
    void Hook(Engine& engine);

    std::unique_ptr<SdlTextures> _textures;
    Rasterizer _rasterizer{_framebuffer};
    Engine* _hooked = nullptr;
};

// The views of the scene's enabled cameras, in drawing order (by camera depth), for a screen of
// this size.
std::vector<RenderView> CollectCameraViews(Scene& scene, int width, int height);

} // namespace engine
