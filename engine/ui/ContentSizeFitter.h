#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Sizes its own rect to the size its content asks for (a layout group's children, a text).
class ContentSizeFitter : public Component, public ILayoutController {
public:
    uint8_t ComponentKinds() const noexcept override { return kKindLayout; }
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    void Reflect(Fields& f) override;

private:
    void Fit(int axis);
};

} // namespace engine
