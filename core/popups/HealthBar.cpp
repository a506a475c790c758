/*
 * Animates a health bar. UpdateValue starts a colour flash and a height pulse through Flick, then
 * moves the image's fill to the new share of health. The tweens hold refs instead of raw pointers,
 * so a step that runs after the image is gone does nothing.
 */
#include "core/popups/HealthBar.h"

#include <cmath>

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

void HealthBar::OnCreate() {
    if (healthBar) rectTransform = dynamic_cast<engine::RectTransform*>(&healthBar->transform());
}

void HealthBar::OnStart() {
    // The resting colour each flash returns to. Until this runs it is the default white.
    if (healthBar) initialColor = healthBar->color();
}

// Set again on each late update, because a turn of the owner would otherwise carry the bar with
// it.
void HealthBar::OnLateUpdate() { transform().SetRotation(engine::Quaternion::identity()); }

void HealthBar::Flick() {
    engine::Image* image = healthBar.Get();
    if (!image) return;
    engine::Ref<engine::Image> ref(image);
    auto color = [ref](engine::Color end, float seconds) {
        return engine::Tween::To<engine::Color>(
            engine::Ref<engine::Object>(ref.Get()), [ref] { return ref ? ref->color() : engine::Color::white(); },
            [ref](engine::Color c) {
                if (ref) ref->SetColor(c);
            },
            end, seconds);
    };
    // The colour and height sequences run side by side, each 0.2 s out and 0.2 s back.
    engine::Sequence::Create()
        .Append(color(engine::Color::white(), kFlickSeconds).SetEase(engine::Ease::InOutCubic))
        .Append(color(initialColor, kFlickSeconds).SetEase(engine::Ease::InOutSine));

    engine::RectTransform* rect = rectTransform.Get();
    if (!rect) return;
    engine::Ref<engine::RectTransform> rectRef(rect);
    auto height = [rectRef](float end) {
        return engine::Tween::To<float>(
                   engine::Ref<engine::Object>(rectRef.Get()), [rectRef] { return rectRef ? rectRef->localScale().y : 1.f; },
                   [rectRef](float y) {
                       if (!rectRef) return;
                       // The scale is read afresh at each step so that only y is changed.
                       engine::Vector3 s = rectRef->localScale();
                       rectRef->SetLocalScale({s.x, y, s.z});
                   },
                   end, kFlickSeconds)
            .SetEase(engine::Ease::InOutSine);
    };
    engine::Sequence::Create().Append(height(1.5f)).Append(height(1.f));
}

void HealthBar::UpdateValue(float currentHealth, float maxHealth) {
    Flick();
    engine::Image* image = healthBar.Get();
    if (!image) return;
    // A bar without a maximum (a unit of no health) reads empty rather than NaN.
    float target = maxHealth > 0.f ? currentHealth / maxHealth : 0.f;
    // Catches a health value that is itself NaN or infinite, which the division passes on.
    if (!std::isfinite(target)) target = 0.f;
    engine::Ref<engine::Image> ref(image);
    engine::Tween fill = engine::Tween::To<float>(
        engine::Ref<engine::Object>(image), [ref] { return ref ? ref->fillAmount() : 0.f; },
        [ref](float a) {
            if (ref) ref->SetFillAmount(a);
        },
        target, kFillSeconds);
    // For 30 of 120 health the fill waits 0.1 s, then takes 0.1 s to reach 0.25. The callback
    // tests the fill at that moment, not this call's target, so a bar refilled meanwhile stays
    // visible.
    engine::Sequence::Create().AppendInterval(kFillDelaySeconds).Append(fill).AppendCallback(this, [this, ref] {
        if (ref && ref->fillAmount() <= 0.f) gameObject().SetActive(false);
    });
}

void HealthBar::Reflect(engine::Fields& f) { f("healthBar", healthBar); }

} // namespace game
