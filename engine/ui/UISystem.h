#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Vector.h"

namespace engine {

class Canvas;
class GameObject;
class TextMeasurer;
class TouchScreenKeyboard;

// The per-engine services of the UI: the layout pass (fitting root canvases to the screen, then
// layout groups and size fitters) in the layout phase, text measuring and sprite sizes that the
// renderer provides, and the on-screen keyboard stub.
class UISystem final : public EngineSystem {
public:
    UISystem();
    ~UISystem() override;

    // The current engine's UI system, made on first use; Find does not make one.
    static UISystem& Get();
    static UISystem* Find();

    // layout
    void RunPhase(FramePhase phase) override;
    void MarkLayoutDirty() { _layoutDirty = true; }
    // Fits the canvases and lays out the whole scene now.
    void RunLayoutPass();
    // Lays out the controllers at and under `root` now.
    static void RunLayoutFor(GameObject& root);

    // text and sprites (the renderer installs real ones; estimates otherwise)
    static TextMeasurer& Measurer();
    void SetMeasurer(std::shared_ptr<TextMeasurer> measurer) { _measurer = std::move(measurer); }
    using SpriteSizeResolver = std::function<bool(const std::string& path, Vector2& size)>;
    static bool SpriteSize(const std::string& path, Vector2& size);
    void SetSpriteSizeResolver(SpriteSizeResolver resolver) { _spriteSizes = std::move(resolver); }

    // the on-screen keyboard of this engine
    TouchScreenKeyboard& keyboard();

private:
    std::shared_ptr<TextMeasurer> _measurer;
    SpriteSizeResolver _spriteSizes;
    std::unique_ptr<TouchScreenKeyboard> _keyboard;
    bool _layoutDirty = true;
    std::vector<Canvas*> _canvases;  // kept between passes, so a frame allocates nothing
};

} // namespace engine
