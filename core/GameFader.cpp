/*
 * Fades a full-screen canvas group in or out and runs a callback at the end, which is how
 * GameController swaps states behind the cover. Show and Hide both go through SetUiVisible, which
 * turns input off and replaces the tween under way; FadeEnded then finishes the job. There is a
 * single tween, so the latest request wins.
 */
#include "core/GameFader.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"

namespace game {

void GameFader::OnCreate() { _canvasGroup = GetComponent<engine::CanvasGroup>(); }

void GameFader::Show(float delay, std::function<void()> callback) { SetUiVisible(true, delay, std::move(callback)); }

void GameFader::Hide(float delay, std::function<void()> callback) { SetUiVisible(false, delay, std::move(callback)); }

void GameFader::SetUiVisible(bool isVisible, float delay, std::function<void()> callback) {
    RaycastersEnable(false);
    _fade.Kill();
    // A finished Hide may have deactivated the object, so it has to be active again before it can
    // cover anything.
    if (isVisible && _deactivateOnHide) gameObject().SetActive(true);
    const float target = isVisible ? 1.f : 0.f;
    engine::CanvasGroup* group = _canvasGroup.Get();
    if (!group) {
        // Nothing to fade: the switch still happens after the same time.
        _fade = engine::Tween::Value(this, 0.f, 1.f, kFadeSeconds, [](float) {});
    } else {
        engine::Ref<engine::CanvasGroup> ref(group);
        // The fade starts from the current alpha, not from a fixed end: a Hide that interrupts a
        // Show at 0.6 goes from 0.6 to 0, still over 0.2 seconds.
        _fade = engine::Tween::To<float>(
            engine::Ref<engine::Object>(group), [ref] { return ref ? ref->alpha() : 0.f; },
            [ref](float a) {
                if (ref) ref->SetAlpha(a);
            },
            target, kFadeSeconds);
    }
    // The delay comes on top of the fade: Hide(0.5) reaches its callback after about 0.7 seconds.
    _fade.SetDelay(delay).OnComplete(this, [this, isVisible, callback = std::move(callback)] { FadeEnded(isVisible, callback); });
}

void GameFader::FadeEnded(bool isVisible, const std::function<void()>& callback) {
    // Deactivation comes before the callback, so a callback that calls Show again finds its
    // activation left in place.
    if (!isVisible && _deactivateOnHide) gameObject().SetActive(false);
    if (callback) callback();
    RaycastersEnable(true);
}

void GameFader::InstaSetVisible(bool isVisible) {
    _fade.Kill();
    if (engine::CanvasGroup* group = _canvasGroup.Get()) group->SetAlpha(isVisible ? 1.f : 0.f);
    if (isVisible) RaycastersEnable(true);
}

void GameFader::RaycastersEnable(bool flag) {
    if (!_raycastersTaken) {
        _raycastersTaken = true;
        for (engine::GraphicRaycaster* r : engine::GraphicRaycaster::FindActive(scene())) graphicRaycasters.emplace_back(r);
    }
    for (auto& r : graphicRaycasters) {
        // A listed raycaster may have been destroyed since the list was taken.
        if (r) r->SetEnabled(flag);
    }
    // UI made after the first fade (bundled screens, new canvases) has raycasters this list never
    // saw; the engine-wide block stops their touches too.
    engine::EventSystem::Get().SetInputBlocked(!flag);
}

float GameFader::Opacity() const {
    engine::CanvasGroup* group = _canvasGroup.Get();
    return group ? group->alpha() : 0.f;
}

void GameFader::Reflect(engine::Fields& f) {
    f("_startDelaySec", _startDelaySec);
    f("_deactivateOnHide", _deactivateOnHide);
}

} // namespace game
