/*
 * Switches on the models that match a unit's equipment and remembers the weapon component of the
 * one in hand. EquipNow gathers the pieces and passes them to EquipWeapon and EquipArmors, which
 * look up the entries by weapon type or armour slot and pick the model by level. UnitController
 * reads the result through EquippedWeapon, so equipping has to come before that.
 */
#include "battle/UnitEquipper.h"

#include "battle/BattleWeapons.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/records/CharacterEquipment.h"
#include "engine/scene/GameObject.h"

namespace game {

void EquipWeaponItem::Reflect(engine::Fields& f) {
    f("_weaponType", _weaponType);
    f("_eqItemObj", _eqItemObj);
    f("_additionalObjToActivate", _additionalObjToActivate);
}

void EquipItem::Reflect(engine::Fields& f) {
    f("eqType", eqType);
    f("eqItemObj", eqItemObj);
    f("_additionalObjToActivate", _additionalObjToActivate);
    f("_objToDeactivate", _objToDeactivate);
}

void UnitEquipper::OnCreate() {
    // A weapon equipped before creation is kept; the default just fills an empty hand.
    if (!_equippedWeapon) _equippedWeapon = _defaultEquippedWeapon;
}

void UnitEquipper::SetEntries(std::vector<EquipWeaponItem> weapons, std::vector<EquipItem> armour, WeaponController* defaultWeapon) {
    _eqWeaponItems = std::move(weapons);
    eqItems = std::move(armour);
    _defaultEquippedWeapon = defaultWeapon;
    if (!_equippedWeapon) _equippedWeapon = _defaultEquippedWeapon;
}

// Asks for the slots this unit has entries for, so a worn piece without an entry is not shown.
// Null equipment changes nothing.
void UnitEquipper::EquipNow(const CharacterEquipment* equipment) {
    if (!equipment) return;
    const ItemPtr weapon = equipment->GetWeaponItem();
    EquipWeapon(weapon.get());
    std::vector<ItemPtr> armour;
    for (const EquipItem& entry : eqItems) {
        if (ItemPtr piece = equipment->GetEquipment(entry.eqType)) armour.push_back(std::move(piece));
    }
    EquipArmors(armour);
}

void UnitEquipper::EquipWeapon(const IItem* weaponItem) {
    const auto* profile = weaponItem ? dynamic_cast<const BattleWeaponItemProfile*>(weaponItem->ItemProfile()) : nullptr;
    // With no battle weapon to equip, the weapon already held, such as the template's own, stays.
    if (!profile) return;
    for (const EquipWeaponItem& entry : _eqWeaponItems) {
        if (entry._weaponType != profile->WeaponType()) continue;
        const int level = profile->Level();
        // a level past the models this unit has shows nothing
        if (level < 1 || static_cast<size_t>(level) > entry._eqItemObj.size()) return;
        // Levels count from 1 and the list from 0, so level 3 takes index 2.
        engine::GameObject* model = entry._eqItemObj[static_cast<size_t>(level - 1)].Get();
        if (model) model->SetActive(true);
        for (const auto& extra : entry._additionalObjToActivate) {
            if (engine::GameObject* object = extra.Get()) object->SetActive(true);
        }
        // An empty model slot, or a model without a weapon component, leaves no equipped weapon,
        // and the unit then keeps the reach from its item or template.
        _equippedWeapon = model ? model->GetComponent<WeaponController>() : nullptr;
        if (WeaponController* weapon = _equippedWeapon.Get()) weapon->SetWeaponProfile(profile);
        return;
    }
}

void UnitEquipper::EquipArmors(const std::vector<ItemPtr>& armorItems) {
    for (const EquipItem& entry : eqItems) {
        const EquipmentItemProfile* profile = nullptr;
        for (const ItemPtr& item : armorItems) {
            const auto* p = item ? dynamic_cast<const EquipmentItemProfile*>(item->ItemProfile()) : nullptr;
            if (p && p->EquipmentType() == entry.eqType) {
                profile = p;
                // The first piece that fits the slot wins; later ones are ignored.
                break;
            }
        }
        if (!profile) continue;
        const int level = profile->Level();
        if (level < 1 || static_cast<size_t>(level) > entry.eqItemObj.size()) continue;
        if (engine::GameObject* model = entry.eqItemObj[static_cast<size_t>(level - 1)].Get()) model->SetActive(true);
        // The list of extras may be shorter than the list of models, so it has its own bound.
        if (static_cast<size_t>(level) <= entry._additionalObjToActivate.size()) {
            if (engine::GameObject* extra = entry._additionalObjToActivate[static_cast<size_t>(level - 1)].Get()) extra->SetActive(true);
        }
        // Hidden only once a piece with a valid level was found, so a bare slot keeps its
        // uncovered look.
        if (engine::GameObject* covered = entry._objToDeactivate.Get()) covered->SetActive(false);
    }
}

void UnitEquipper::Reflect(engine::Fields& f) {
    f("_eqWeaponItems", _eqWeaponItems);
    f("eqItems", eqItems);
    f("_defaultEquippedWeapon", _defaultEquippedWeapon);
}

} // namespace game
