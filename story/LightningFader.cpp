#include "story/LightningFader.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

void LightningFader::OnStart() {
    // A flash shown before its first frame keeps that fade: the start's own fade-out request
    // would stop it half-way.
    if (_fade.IsActive()) return;
    SetUiVisible(false, _startDelaySec, nullptr);
}

void LightningFader::SetUiVisible(bool isVisible, float delay, std::function<void()> callback) {
    // An overlay that has never been active has not taken its canvas group yet.
    if (!_canvasGroup) _canvasGroup = GetComponent<engine::CanvasGroup>();
    engine::CanvasGroup* group = _canvasGroup.Get();
    if (!group) return;
    engine::Tween::Kill(*group);
    _fade.Kill();
    const float alpha = group->alpha();
    if (isVisible ? alpha >= 0.01f : alpha <= 0.99f) return;
    if (isVisible && _deactivateOnHide) gameObject().SetActive(true);
    engine::Ref<engine::CanvasGroup> ref(group);
    _fade = engine::Tween::To<float>(
        engine::Ref<engine::Object>(group), [ref] { return ref ? ref->alpha() : 0.f; },
        [ref](float a) {
            if (ref) ref->SetAlpha(a);
        },
        isVisible ? 1.f : 0.f, kFadeSeconds);
    _fade.SetDelay(delay).OnComplete(this, [this, isVisible, callback = std::move(callback)] {
        if (!isVisible && _deactivateOnHide) gameObject().SetActive(false);
        if (callback) callback();
    });
}

void LightningFader::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_startDelaySec", _startDelaySec);
    f("_deactivateOnHide", _deactivateOnHide);
}

} // namespace game
