/*
 * Draws a character's portrait, hit-point bar, defeat dim and unit count from the plain values
 * given to Setup. Nothing is remembered between calls, so a change in hit points shows only after
 * another Setup, and each child that isn't bound is skipped.
 */
#include "ui/character/CharacterInfoIconView.h"

#include <algorithm>

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void CharacterInfoIconView::Setup(const engine::SpriteRef& icon, float hp, float maxHp, int amount) {
    if (engine::Image* image = _characterIcon.Get()) {
        image->SetEnabled(!icon.empty());
        image->SetSprite(icon.path);
    }
    // No maximum: nothing can be missing, the bar reads empty rather than dividing by nothing.
    const float fraction = maxHp > 0.f ? std::clamp(hp / maxHp, 0.f, 1.f) : 0.f;
    if (engine::Image* fill = _hpFill.Get()) {
        // The bar and its colour share one clamped fraction: 37.5 of 50 gives 0.75.
        fill->SetFillAmount(fraction);
        fill->SetColor(_hpColorGradient.Evaluate(fraction));
    }
    // The text uses the unclamped values with their fractions cut off, so 37.5 of 50 reads "37/50
    // HP" and 0.6 reads as 0 without the defeat dim.
    if (engine::Text* text = _hpText.Get()) text->SetText(engine::Format("{0}/{1} HP", static_cast<int>(hp), static_cast<int>(maxHp)));
    if (engine::GameObject* dim = _defeatedDim.Get()) dim->SetActive(hp <= 0.f);
    if (engine::GameObject* amountObj = _amountObj.Get()) {
        if (engine::Text* text = _amountText.Get()) text->SetText(std::to_string(amount));
        amountObj->SetActive(amount > 0);
    }
}

void CharacterInfoIconView::Reflect(engine::Fields& f) {
    f("_characterIcon", _characterIcon);
    f("_hpFill", _hpFill);
    f("_hpText", _hpText);
    f("_defeatedDim", _defeatedDim);
    f("_amountText", _amountText);
    f("_amountObj", _amountObj);
    f("_hpColorGradient", _hpColorGradient);
}

} // namespace game
