/*
 * Resizes the object's own rect, one axis at a time, to the minimum or preferred size that
 * LayoutUtility reports for it.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEnumNames.h"

namespace engine {

void ContentSizeFitter::Fit(int axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) return;
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    // An object with a plain transform has no rect to size, so the fitter does nothing there.
    if (!rt) return;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::Reflect(Fields& f) {
    f("horizontalFit", horizontalFit);
    f("verticalFit", verticalFit);
}

} // namespace engine
