#pragma once
#include <array>
#include <vector>

#include "data/items/IItem.h"
#include "data/items/ItemEnums.h"
#include "data/saves/ISerializer.h"
#include "data/saves/ServerPlayerItem.h"
#include "engine/rx/Event.h"

namespace game {

class EquipmentItemProfile;
class IItemProfiles;

// What one camp character wears and holds: one item per equipment slot (EquipmentType 0 to 19),
// each in the slot of its profile's equipment type. Owned by the character's record and saved
// inside it; the work formulas and the battle read the sums of its effects.
class CharacterEquipment : public ISerializer<std::vector<ServerPlayerItem>> {
public:
    // events
    // The newly worn item and the one it replaced (null when the slot was empty).
    engine::Event<ItemPtr, ItemPtr> OnEquipmentChange;

    CharacterEquipment() = default;
    CharacterEquipment(const CharacterEquipment&) = delete;
    CharacterEquipment& operator=(const CharacterEquipment&) = delete;

    // wearing
    // Puts a copy of the item with amount 1 (same unique id and wear) into the slot of its
    // equipment type and reports the change. The replaced item is only reported: returning it to
    // a storage is the caller's business. False (logged) for an item that is no equipment; false
    // for no item.
    bool Equip(const IItem* item, const IItemProfiles* gameData);
    // Empties the slot and reports the change (new item null); the item taken off, or null when
    // the slot was empty. Where it goes is the caller's business.
    ItemPtr Unequip(EquipmentType equipmentType);

    // queries
    // Null for Nothing and for an empty slot.
    ItemPtr GetEquipment(EquipmentType equipmentType) const;
    // True for Nothing; false for an empty slot; with brokenCountsAsMissing, false for a worn-out
    // tool (durability not above 0). An item without durability counts as present.
    bool HasEquipment(EquipmentType equipmentType, bool brokenCountsAsMissing) const;
    // True for no profile; else the test above for the profile's equipment type.
    bool HasEquipment(const EquipmentItemProfile* profile, bool brokenCountsAsMissing) const;
    // The first worn item, in slot order, whose profile is a weapon.
    ItemPtr GetWeaponItem() const;
    std::vector<ItemPtr> GetEquipmentItemsOfItemType(ItemType itemType) const;
    // The worn items whose equipment profile has a non-zero value of that effect, in slot order.
    std::vector<ItemPtr> GetEquipmentsWithEffect(EffectType effectType) const;

    // effects
    // The sum of that effect over every worn item's equipment profile; 0 with nothing worn.
    float GetEffectValue(EffectType effectType) const;
    // The BattlePower effects of the worn tools that still have durability, each truncated.
    int GetBattlePower() const;

    // save record
    // The records of the occupied slots in slot order, then the kept records (below).
    std::vector<ServerPlayerItem> Serialize() const override;
    // Each record re-creates its item by class (needs prms.itemProfiles) into its slot; a later
    // record of one type replaces an earlier one. A record this build cannot wear (an unknown
    // class or profile, no equipment type) is kept as saved and written back unchanged.
    void Deserialize(const std::vector<ServerPlayerItem>& records, const SerializerParams& prms) override;

private:
    std::array<ItemPtr, kEquipmentSlotCount> _equipmentItems;
    std::vector<ServerPlayerItem> _keptRecords;
};

} // namespace game
