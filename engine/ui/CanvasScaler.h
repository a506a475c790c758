#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

// Sets the scale factor of the root canvas it sits on from the screen size, so a layout authored
// for a reference resolution fits any screen.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    // ConstantPixelSize
    float scaleFactor = 1.f;
    // ScaleWithScreenSize
    Vector2 referenceResolution{800.f, 600.f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 follows the width, 1 the height, between them a logarithmic blend.
    float matchWidthOrHeight = 0.f;

    float ComputeScaleFactor(Vector2 screenSize) const;
    void Reflect(Fields& f) override;
};

} // namespace engine
