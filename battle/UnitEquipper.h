#pragma once
#include <vector>

#include "data/items/IItem.h"
#include "data/items/ItemEnums.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
} // namespace engine

namespace game {

class CharacterEquipment;
class WeaponController;

// The models of one kind of weapon on a unit: one per weapon level (level 1 first) and what shows
// with any of them.
struct EquipWeaponItem {
    game::WeaponType _weaponType = game::WeaponType::Sword;
    std::vector<engine::Ref<engine::GameObject>> _eqItemObj;
    std::vector<engine::Ref<engine::GameObject>> _additionalObjToActivate;
    void Reflect(engine::Fields& f);
};

// The models of one armour slot: one per level, an extra per level (entries may be empty), and
// what the piece covers up.
struct EquipItem {
    EquipmentType eqType = EquipmentType::Nothing;
    std::vector<engine::Ref<engine::GameObject>> eqItemObj;
    std::vector<engine::Ref<engine::GameObject>> _additionalObjToActivate;
    engine::Ref<engine::GameObject> _objToDeactivate;
    void Reflect(engine::Fields& f);
};

// Shows what a unit wears: the model of its weapon's kind and level (whose weapon component then
// decides its reach and its shots) and the models of its armour by slot and level. A template's
// own weapon is held until something is equipped.
class UnitEquipper : public engine::Component {
public:
    WeaponController* EquippedWeapon() const { return _equippedWeapon.Get(); }
    // The weapon and every worn armour piece of a character's equipment, in the entries' order.
    void EquipNow(const CharacterEquipment* equipment);
    void EquipWeapon(const IItem* weaponItem);
    void EquipArmors(const std::vector<ItemPtr>& armorItems);
    // The entries a template gives (tests, units made in code).
    void SetEntries(std::vector<EquipWeaponItem> weapons, std::vector<EquipItem> armour, WeaponController* defaultWeapon);

    // engine
    void OnCreate() override;
    void Reflect(engine::Fields& f) override;

private:
    std::vector<EquipWeaponItem> _eqWeaponItems;
    std::vector<EquipItem> eqItems;
    engine::Ref<WeaponController> _defaultEquippedWeapon;
    engine::Ref<WeaponController> _equippedWeapon;
};

} // namespace game
