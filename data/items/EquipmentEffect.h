#pragma once
#include <string>

#include "data/items/ItemEnums.h"

namespace game {

// One property that a worn item lends its character: a speed, a divider of work times, a defence,
// a damage, a battle power, a gathering bonus. Effects that name something rather than count it
// (the resource a gathering effect yields) carry a text and add nothing to the sums.
class EquipmentEffect {
public:
    EquipmentEffect() = default;
    EquipmentEffect(game::EffectType type, float value) : _effectType(type), _effectValue(value) {}
    EquipmentEffect(game::EffectType type, std::string value) : _effectType(type), _effectValueStr(std::move(value)) {}

    game::EffectType EffectType() const { return _effectType; }
    float EffectValue() const { return _effectValue; }
    const std::string& EffectValueStr() const { return _effectValueStr; }

    // The text id of the effect type's name: "text-id-item-effect-" and the type's name in
    // lower-case words joined by "-" (MiningTimeDivider: "text-id-item-effect-mining-time-divider").
    std::string NameTextId() const;

private:
    game::EffectType _effectType = game::EffectType::Unknown;
    float _effectValue = 0.f;
    std::string _effectValueStr;
};

// The effect of a food. Feeding works with the portions alone, so nothing reads these yet.
class FoodEffect {
public:
    FoodEffect() = default;
    FoodEffect(game::EffectType type, float value, float durationTime = 0.f)
        : _effectType(type), _effectValue(value), _durationTime(durationTime) {}

    game::EffectType EffectType() const { return _effectType; }
    float EffectValue() const { return _effectValue; }
    float DurationTime() const { return _durationTime; }   // seconds

private:
    game::EffectType _effectType = game::EffectType::Unknown;
    float _effectValue = 0.f;
    float _durationTime = 0.f;
};

} // namespace game
