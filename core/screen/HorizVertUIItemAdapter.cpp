/*
 * Switches a RectTransform between two sets of layout values when the screen size changes. OnStart
 * subscribes to the resolution message and then lays out once from the current size; both paths
 * meet in ResetupNow, which picks the set and writes the switched-on values. OnDestroyed ends the
 * subscription, whose handler captures this.
 */
#include "core/screen/HorizVertUIItemAdapter.h"

#include <any>

#include "core/CommonHelper.h"
#include "core/MessageBase.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace game {

void HorizVertUIItemAdapter::OnStart() {
    _subscription = CommonHelper::ListenEvent(SystemMessagesConstants::MSG_SCREEN_CHANGE_RESOLUTION, [this](const MessageBase& m) {
        if (const auto* size = std::any_cast<engine::Vector2Int>(&m.data)) ResetupNow(size->x, size->y);
    });
    ResetupNow(engine::Screen::width(), engine::Screen::height());
}

void HorizVertUIItemAdapter::OnDestroyed() { _subscription.Dispose(); }

void HorizVertUIItemAdapter::ResetupNow(int width, int height) {
    auto* rect = dynamic_cast<engine::RectTransform*>(&transform());
    if (!rect) return;
    // A minimised window may report no size: keep the layout rather than divide by it.
    if (width <= 0 || height <= 0) return;
    // Must come before the writes below: taken after them, the defaults could hold the other
    // orientation's values. Later calls keep the first capture.
    if (!defaultParameters.Remembered) defaultParameters.Remember(*rect);

    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // With the limit at 1, a 1080x1920 screen gives 0.56 and is vertical, while a square one gives
    // exactly 1 and counts as horizontal.
    const bool vertical = aspect < verticalIsLessAspectRatio;
    const bool isDefault = vertical == defaultIsVertical;
    const UIRectParameters& p = isDefault ? defaultParameters : changeResParameters;
    // The extra shrink applies only to changeResParameters on a wide screen: with the initial
    // limits, 2400x1080 gives 2.22 and a factor of 0.85, while 1920x1080 gives 1.78 and stays at
    // 1.
    const float scale = !isDefault && aspect >= verticalIsLessAspectRatio && aspect >= horizontalIfGreaterAspectRatio
                            ? horizontalIfGreaterAdditionalLocalScale
                            : 1.f;
    if (anchorMinActive) rect->SetAnchorMin(p.AnchorMin());
    if (anchorMaxActive) rect->SetAnchorMax(p.AnchorMax());
    if (localScaleActive) rect->SetLocalScale({p.LocalScale().x * scale, p.LocalScale().y * scale, 0.f});
    if (sizeDeltaActive) rect->SetSizeDelta(p.SizeDelta());
    if (pivotActive) rect->SetPivot(p.Pivot());
    if (anchorPosActive) rect->SetAnchoredPosition(p.AnchorPos());
    if (showObjectActive) gameObject().SetActive(p.ShowObject());
}

void HorizVertUIItemAdapter::Reflect(engine::Fields& f) {
    f("defaultIsVertical", defaultIsVertical);
    f("verticalIsLessAspectRatio", verticalIsLessAspectRatio);
    f("changeResParameters", changeResParameters);
    f("anchorMinActive", anchorMinActive);
    f("anchorMaxActive", anchorMaxActive);
    f("localScaleActive", localScaleActive);
    f("sizeDeltaActive", sizeDeltaActive);
    f("pivotActive", pivotActive);
    f("anchorPosActive", anchorPosActive);
    f("showObjectActive", showObjectActive);
    f("horizontalIfGreaterAspectRatio", horizontalIfGreaterAspectRatio);
    f("horizontalIfGreaterAdditionalLocalScale", horizontalIfGreaterAdditionalLocalScale);
}

} // namespace game
