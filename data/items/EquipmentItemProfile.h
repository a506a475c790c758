#pragma once
#include <string>
#include <vector>

#include "data/items/EquipmentEffect.h"
#include "data/items/ItemProfile.h"

namespace game {

// Everything a character can wear or hold: tools, clothes, battle weapons and armour, speed-ups.
// A test for an equipment profile (dynamic_cast to this class) accepts every kind below too.
class EquipmentItemProfile : public ItemProfile {
public:
    explicit EquipmentItemProfile(ItemType type) : ItemProfile(type) {}

    // design record
    game::EquipmentType EquipmentType() const { return _equipmentType; }
    int Level() const { return _level; }
    int MaxUsingLimit() const { return _maxUsingLimit; }   // durability of a new item
    const std::vector<EquipmentEffect>& Effects() const { return _effects; }

    // effects
    // The sum of the values of every effect of that type; 0 when there is none.
    float GetEffectValue(EffectType type) const;
    // The text of the first effect of that type; "" when there is none.
    std::string GetEffectValueStr(EffectType type) const;

    // filled by the design-data loader
    void SetEquipmentType(game::EquipmentType value) { _equipmentType = value; }
    void SetLevel(int value) { _level = value; }
    void SetMaxUsingLimit(int value) { _maxUsingLimit = value; }
    void SetEffects(std::vector<EquipmentEffect> value) { _effects = std::move(value); }

private:
    game::EquipmentType _equipmentType = game::EquipmentType::Nothing;
    int _level = -1;
    int _maxUsingLimit = 100;
    std::vector<EquipmentEffect> _effects;
};

class BattleWeaponItemProfile : public EquipmentItemProfile {
public:
    BattleWeaponItemProfile() : EquipmentItemProfile(ItemType::Weapon) {}

    game::WeaponType WeaponType() const { return _weaponType; }
    void SetWeaponType(game::WeaponType value) { _weaponType = value; }

private:
    game::WeaponType _weaponType = game::WeaponType::Dagger;
};

class SpeedupItemProfile : public EquipmentItemProfile {
public:
    SpeedupItemProfile() : EquipmentItemProfile(ItemType::Speedup) {}

    game::SpeedupType SpeedupType() const { return _speedupType; }
    void SetSpeedupType(game::SpeedupType value) { _speedupType = value; }

private:
    game::SpeedupType _speedupType = game::SpeedupType::Universal;
};

} // namespace game
