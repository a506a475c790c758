#include "core/popups/BasePopup.h"

#include "core/CommonEvent.h"
#include "core/popups/BasePopupCounter.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

void BasePopup::OnCreate() {
    // A copy of a live popup brings its counter along: one per popup, or it would count twice.
    if (_lockZoom && !GetComponent<BasePopupCounter>()) gameObject().AddComponent<BasePopupCounter>();
    _canvasGroup = GetComponent<engine::CanvasGroup>();
    if (_sendEvents) CommonEvent::SendEvent("Window_opened", engine::AnalyticsParams{{"window_name", gameObject().GetName()}});
}

void BasePopup::Setup(const PopupArgs& /*args*/) {}

void BasePopup::OnPressedClosePopup() {
    // The object goes at the end of the frame; a second tap before that must not close (and
    // report, and pay) twice.
    if (_closing) return;
    _closing = true;
    if (engine::CanvasGroup* group = _canvasGroup.Get()) {
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    if (_sendEvents) CommonEvent::SendEvent("Window_closed", engine::AnalyticsParams{{"window_name", gameObject().GetName()}});
    _onClose.Invoke();
    scene().Destroy(gameObject());
}

void BasePopup::TimedClose(float timeBeforeClose) {
    if (engine::CanvasGroup* group = _canvasGroup.Get()) group->blocksRaycasts = false;
    CallLater("TimedClose", timeBeforeClose, [this] { OnPressedClosePopup(); });
}

void BasePopup::Reflect(engine::Fields& f) {
    f("_hideInSearch", _hideInSearch);
    f("_lockZoom", _lockZoom);
    f("_sendEvents", _sendEvents);
    f("layer", layer);
    f.Method("OnPressedClosePopup", &BasePopup::OnPressedClosePopup);
}

} // namespace game
