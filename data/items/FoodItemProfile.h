#pragma once
#include <vector>

#include "data/items/EquipmentEffect.h"
#include "data/items/ItemProfile.h"

namespace game {

// A food: its items carry portions, which feeding uses up.
class FoodItemProfile : public ItemProfile {
public:
    // design record
    int MaxUsingLimit() const { return _maxUsingLimit; }   // portions of a new item
    const std::vector<FoodEffect>& Effects() const { return _effects; }

    // The sum of the values of its effects of that type; 0 when there is none.
    float GetEffectValue(EffectType type) const;

    // filled by the design-data loader
    void SetMaxUsingLimit(int value) { _maxUsingLimit = value; }
    void SetEffects(std::vector<FoodEffect> value) { _effects = std::move(value); }

private:
    int _maxUsingLimit = 100;
    std::vector<FoodEffect> _effects;
};

} // namespace game
