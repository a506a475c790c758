#pragma once
#include <memory>
#include <string>

#include "engine/render/SoftwareRenderer.h"

namespace engine {

// The software renderer's pixels shown in a resizable SDL window (copied into the window's own
// pixels each frame, turned the right way up in that copy), with the platform's events turned
// into input:
// the mouse is touch 0, the wheel and a right-drag pinch with two fingers, Escape is the back
// key, typed text goes to the focused text field, and resizing the window resizes the Screen.
class WindowRenderer final : public SoftwareRenderer {
public:
    WindowRenderer(std::string title, int width, int height, std::string assetsRoot = {});
    ~WindowRenderer() override;

    // False when no window could be opened (no display); the reason is logged.
    bool isOpen() const;
    const char* name() const override { return "window"; }
    // Draws the frame and shows it.
    void Render(Scene& scene) override;
    // Shows the frame last drawn again.
    void Present();
    // The colour the window shows at (x, y) from its top left, as last presented.
    Color32 ShownPixel(int x, int y) const;
    // Puts the text after the window's title (the title alone when empty).
    void ShowInTitle(const std::string& text);
    bool PumpEvents() override;
    // The display's refresh rate (60 when it does not say).
    int refreshRate() const;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
