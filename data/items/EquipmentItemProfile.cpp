/*
 * Answers effect queries by walking the record's effect list: numeric values of a repeated type
 * add up, while for texts the first match wins, even when empty.
 */
#include "data/items/EquipmentItemProfile.h"

namespace game {

float EquipmentItemProfile::GetEffectValue(EffectType type) const {
    float sum = 0.f;
    for (const EquipmentEffect& effect : _effects) {
        if (effect.EffectType() == type) sum += effect.EffectValue();
    }
    return sum;
}

std::string EquipmentItemProfile::GetEffectValueStr(EffectType type) const {
    for (const EquipmentEffect& effect : _effects) {
        if (effect.EffectType() == type) return effect.EffectValueStr();
    }
    return {};
}

} // namespace game
