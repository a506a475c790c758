/*
 * Shrinks the object on a click and brings it back to full size. OnStart hooks PressAni to the
 * button, PressAni starts the shrink and queues UnpressAni, and OnActivate restores the scale
 * without a tween.
 */
#include "core/animation/ButtonPressScaleAnimation.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"

namespace game {

namespace {
constexpr float kPressedScale = 0.95f;
constexpr float kScaleTime = 0.2f;
// Longer than kScaleTime, 0.25 against 0.2, so the shrink can finish before the return begins.
constexpr double kUnpressDelay = 0.25;
} // namespace

void ButtonPressScaleAnimation::OnStart() {
    if (auto* button = GetComponent<engine::Button>()) button->onClick.AddListener(this, &ButtonPressScaleAnimation::PressAni);
}

void ButtonPressScaleAnimation::OnActivate() {
    // An object hidden while pressed may still be at a reduced scale, so the full size is set
    // outright.
    if (returnToBackSizeIfEnabled) transform().SetLocalScale(engine::Vector3::one());
}

void ButtonPressScaleAnimation::PressAni() {
    engine::Tween::Scale(transform(), kPressedScale, kScaleTime);
    if (returnToBackSize) CallLater("UnpressAni", kUnpressDelay, [this] { UnpressAni(); });
}

void ButtonPressScaleAnimation::UnpressAni() { engine::Tween::Scale(transform(), 1.f, kScaleTime); }

void ButtonPressScaleAnimation::Reflect(engine::Fields& f) {
    f("returnToBackSize", returnToBackSize);
    f("returnToBackSizeIfEnabled", returnToBackSizeIfEnabled);
    f.Method("PressAni", &ButtonPressScaleAnimation::PressAni);
    f.Method("UnpressAni", &ButtonPressScaleAnimation::UnpressAni);
}

} // namespace game
