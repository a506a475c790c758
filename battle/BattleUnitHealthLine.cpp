/*
 * Draws a unit's remaining life as a fill, with an optional second bar that slides after it.
 */
#include "battle/BattleUnitHealthLine.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace game {

void BattleUnitHealthLine::Setup(float lifeVal) {
    _value = lifeVal;
    if (engine::Image* fill = lifeProgress.Get()) fill->SetFillAmount(lifeVal);
    gameObject().SetActive(lifeVal > 0.f);
    engine::Image* damage = _lifeDamageBar.Get();
    if (!damage) return;
    // The first call has no earlier share to fall from, so the trailing bar starts level.
    if (!_wasSetUp) {
        damage->SetFillAmount(lifeVal);
        _wasSetUp = true;
        return;
    }
    // Without this, two calls within 0.3 s would leave two tweens writing one fill.
    engine::Tween::Kill(*damage);
    engine::Ref<engine::Image> bar(damage);
    engine::Tween::To<float>(
        bar, [bar] { return bar ? bar->fillAmount() : 0.f; }, [bar](float v) { if (bar) bar->SetFillAmount(v); }, lifeVal,
        kDamageBarSeconds)
        .SetDelay(kDamageBarDelay);
}

void BattleUnitHealthLine::Reflect(engine::Fields& f) {
    f("lifeProgress", lifeProgress);
    f("_lifeDamageBar", _lifeDamageBar);
}

} // namespace game
