/*
 * Sums a food's effect values by type: repeated types add up, no match gives 0.
 */
#include "data/items/FoodItemProfile.h"

namespace game {

float FoodItemProfile::GetEffectValue(EffectType type) const {
    float sum = 0.f;
    for (const FoodEffect& effect : _effects) {
        if (effect.EffectType() == type) sum += effect.EffectValue();
    }
    return sum;
}

} // namespace game
