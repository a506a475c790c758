/*
 * Switches a canvas scaler between two reference resolutions according to the screen's shape.
 * ResetupNow makes the choice, once at start and again on every resolution message that carries a
 * size.
 */
#include "core/screen/HorizVertCanvasScalerAdapter.h"

#include <any>

#include "core/CommonHelper.h"
#include "core/MessageBase.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasScaler.h"

namespace game {

void HorizVertCanvasScalerAdapter::OnStart() {
    // The handler captures this, so OnDestroyed has to dispose of the subscription.
    _subscription = CommonHelper::ListenEvent(SystemMessagesConstants::MSG_SCREEN_CHANGE_RESOLUTION, [this](const MessageBase& m) {
        if (const auto* size = std::any_cast<engine::Vector2Int>(&m.data)) ResetupNow(size->x, size->y);
    });
    ResetupNow(engine::Screen::width(), engine::Screen::height());
}

void HorizVertCanvasScalerAdapter::OnDestroyed() { _subscription.Dispose(); }

void HorizVertCanvasScalerAdapter::ResetupNow(int width, int height) {
    if (!myCanvasScaler) myCanvasScaler = GetComponent<engine::CanvasScaler>();
    engine::CanvasScaler* scaler = myCanvasScaler.Get();
    if (!scaler) return;
    if (width <= 0 || height <= 0) return;  // no size (a minimised window): keep the layout
    // The scaler's own resolution is saved before the first overwrite; reading it later could take
    // resParameters for the default.
    if (!remembered) {
        defaultParameters = scaler->referenceResolution;
        remembered = true;
    }
    // With a limit of 1, 1080 x 1920 gives about 0.56 and counts as vertical; if defaultIsVertical
    // is false, resParameters is then used.
    const bool vertical = static_cast<float>(width) / static_cast<float>(height) < verticalIsLessAspectRatio;
    scaler->referenceResolution = vertical == defaultIsVertical ? defaultParameters : resParameters;
}

void HorizVertCanvasScalerAdapter::Reflect(engine::Fields& f) {
    f("defaultIsVertical", defaultIsVertical);
    f("verticalIsLessAspectRatio", verticalIsLessAspectRatio);
    f("resParameters", resParameters);
}

} // namespace game
