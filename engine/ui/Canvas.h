#pragma once
#include "engine/scene/Component.h"

namespace engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

// The root of a tree of UI elements, or a nested layer inside one. A root screen-space canvas
// covers the screen: its rect is the screen size in UI units and its scale is the scale factor
// (pixels per UI unit), so its world space is screen pixels. A nested canvas with override
// sorting draws (and is hit) as its own layer by its sorting order, above lower orders.
class Canvas : public Component {
public:
    uint8_t ComponentKinds() const noexcept override { return kKindCanvas; }
    // mode
    RenderMode renderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode mode);
    // Pixels per UI unit of a root screen-space canvas (a CanvasScaler on it sets this each frame).
    float scaleFactor() const;
    void SetScaleFactor(float value);

    // sorting
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    bool overrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value) { _overrideSorting = value; }
    // Draws as a layer of its own: a root canvas or a nested one with override sorting.
    bool drawsOwnLayer() const { return isRootCanvas() || _overrideSorting; }

    // hierarchy
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    RectTransform* rectTransform() const;

    // Fits a root screen-space canvas to the current screen and scale (the UI system does this
    // every layout pass; call it after changing the screen to read positions at once).
    void UpdateRootRect();
    // Runs a layout pass now, so positions read right after a change are final.
    static void ForceUpdateCanvases();

    void OnActivate() override;
    void Reflect(Fields& f) override;

private:
    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    float _scaleFactor = 1.f;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
};

// The nearest active canvas at or above `object` (null when it is not under a canvas).
Canvas* FindCanvasAbove(const GameObject& object);

} // namespace engine
