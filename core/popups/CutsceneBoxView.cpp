/*
 * Fades a cutscene's frame in at start and out before its close by tweening the canvas group's
 * alpha.
 */
#include "core/popups/CutsceneBoxView.h"

#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

void CutsceneBoxView::OnCreate() { _canvasGroup = GetComponent<engine::CanvasGroup>(); }

void CutsceneBoxView::SetUiVisible(bool isVisible, std::function<void()> callback) {
    engine::CanvasGroup* group = _canvasGroup.Get();
    if (!group) return;
    const float alpha = group->alpha();
    // Showing needs an alpha below 0.01 and hiding one above 0.99. At 0.5, in mid-fade, either
    // request is dropped along with its callback.
    if (isVisible ? alpha >= 0.01f : alpha <= 0.99f) return;
    engine::Ref<engine::CanvasGroup> ref(group);
    engine::Tween fade = engine::Tween::To<float>(
        engine::Ref<engine::Object>(group), [ref] { return ref ? ref->alpha() : 0.f; },
        [ref](float a) {
            if (ref) ref->SetAlpha(a);
        },
        isVisible ? 1.f : 0.f, kFadeSeconds);
    if (callback) fade.OnComplete(this, std::move(callback));
}

void CutsceneBoxView::Hide() {
    SetUiVisible(false, [this] { OnPressedClosePopup(); });
}

} // namespace game
