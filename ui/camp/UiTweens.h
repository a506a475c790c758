/*
 * Builds tweens that read and write one property of a live object through a Ref, so a tween that
 * outlasts its target reads 0 and writes nothing.
 */
#pragma once
// Tweens of the screens' own values: a canvas group's alpha and a rect's anchored height.
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace game::uitweens {

inline engine::Tween Alpha(engine::CanvasGroup& group, float to, float duration) {
    engine::Ref<engine::CanvasGroup> ref(&group);
    return engine::Tween::To<float>(
        engine::Ref<engine::Object>(&group), [ref] { return ref ? ref->alpha() : 0.f; },
        [ref](float a) {
            if (ref) ref->SetAlpha(a);
        },
        to, duration);
}

inline engine::Tween AnchoredY(engine::RectTransform& rect, float to, float duration) {
    engine::Ref<engine::RectTransform> ref(&rect);
    return engine::Tween::To<float>(
        engine::Ref<engine::Object>(&rect), [ref] { return ref ? ref->anchoredPosition().y : 0.f; },
        [ref](float y) {
            // Takes x afresh at each step, so a sideways move made while the tween runs is kept.
            if (ref) ref->SetAnchoredPosition({ref->anchoredPosition().x, y});
        },
        to, duration);
}

} // namespace game::uitweens
