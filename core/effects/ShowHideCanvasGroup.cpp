#include "core/effects/ShowHideCanvasGroup.h"

#include <algorithm>
#include <utility>

#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

void ShowHideCanvasGroup::Show(float time, std::function<void()> onOver) {
    gameObject().SetActive(true);
    Start(true, time, std::move(onOver));
}

void ShowHideCanvasGroup::Hide(float time, std::function<void()> onOver) { Start(false, time, std::move(onOver)); }

void ShowHideCanvasGroup::Start(bool showing, float time, std::function<void()> onOver) {
    // Like any routine, a fade cannot run on an object that is not active in the scene.
    if (!gameObject().activeInHierarchy()) {
        engine::Log::Warning("ShowHideCanvasGroup on the inactive " + gameObject().GetName() + " does not fade");
        return;
    }
    if (!GetComponent<engine::CanvasGroup>()) {
        if (onOver) onOver();
        return;
    }
    Fade fade{showing, time, 0.f, std::move(onOver), engine::Time::frameCount()};
    if (StepFade(fade)) _fades.push_back(std::move(fade));
}

bool ShowHideCanvasGroup::StepFade(Fade& fade) {
    if (fade.timer < fade.time) {
        engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
        if (!group) {
            Finish(std::move(fade));
            return false;
        }
        fade.timer = std::min(fade.timer + engine::Time::deltaTime(), fade.time);
        const float part = fade.timer / fade.time;
        group->SetAlpha(fade.showing ? part : 1.f - part);
        return true;
    }
    Finish(std::move(fade));
    return false;
}

void ShowHideCanvasGroup::Finish(Fade fade) {
    if (activateDisactivateInOver) gameObject().SetActive(fade.showing);
    if (fade.onOver) fade.onOver();
}

void ShowHideCanvasGroup::OnDeactivate() {
    // Fades stop with their object, as routines do; the one that deactivated it has finished.
    _fades.clear();
}

void ShowHideCanvasGroup::OnUpdate() {
    const uint64_t frame = engine::Time::frameCount();
    for (size_t i = 0; i < _fades.size();) {
        if (_fades[i].startedFrame == frame) {  // it took this frame's step when it started
            ++i;
            continue;
        }
        Fade fade = std::move(_fades[i]);
        _fades.erase(_fades.begin() + static_cast<std::ptrdiff_t>(i));
        if (StepFade(fade)) _fades.insert(_fades.begin() + static_cast<std::ptrdiff_t>(i++), std::move(fade));
        // Finishing may deactivate the object (clearing the list) or start new fades.
        i = std::min(i, _fades.size());
    }
}

void ShowHideCanvasGroup::Reflect(engine::Fields& f) { f("activateDisactivateInOver", activateDisactivateInOver); }

} // namespace game
