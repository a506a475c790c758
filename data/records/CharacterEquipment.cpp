/*
 * Keeps what a character wears, at most one item per slot, with the slot number taken from the
 * equipment type in the item's profile. Equip stores a copy made through a save record, and
 * Unequip hands the worn item back; both update the slot first and then invoke OnEquipmentChange
 * with the new and the previous item. The queries walk the slots in order and pass over empty
 * ones. Saved records that fit no slot are held apart and written out again with the worn items.
 */
#include "data/records/CharacterEquipment.h"

#include "data/items/EquipmentItemProfile.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemTool.h"
#include "engine/platform/Log.h"

namespace game {
namespace {

// Null for an item without a profile as well as for one whose profile is of another kind; callers
// test for both at once.
const EquipmentItemProfile* WornProfileOf(const IItem& item) {
    return dynamic_cast<const EquipmentItemProfile*>(item.ItemProfile());
}

// The slot of a worn item; -1 when it has none (no equipment profile, or the type Nothing).
int SlotOf(const IItem& item) {
    const EquipmentItemProfile* profile = WornProfileOf(item);
    if (!profile) return -1;
    int slot = static_cast<int>(profile->EquipmentType());
    // The range test keeps the result usable as an index into _equipmentItems.
    return slot >= 0 && slot < kEquipmentSlotCount ? slot : -1;
}

} // namespace

// --- wearing --------------------------------------------------------------------------------

bool CharacterEquipment::Equip(const IItem* item, const IItemProfiles* gameData) {
    if (!item) return false;
    auto* source = dynamic_cast<const Item*>(item);
    int slot = SlotOf(*item);
    if (!source || slot < 0) {
        engine::Log::Error("Cannot equip item " + ItemIdOf(*item) + ": it is no equipment");
        return false;
    }
    // Through the save record, so the copy is of the item's own class with its wear.
    ServerPlayerItem record = source->Serialize();
    // One piece is worn whatever the size of the stack: from a stack of 5 the copy has amount 1.
    // The source item is not changed, so taking the piece out of it is up to the caller.
    record.Amount = 1;
    ItemPtr copy = ItemInventory::CreateItem(record, gameData);
    auto* readable = dynamic_cast<Item*>(copy.get());
    // Nothing has been changed up to here, so a failed copy leaves the old item worn and no event
    // is sent.
    if (!readable) return false;
    SerializerParams prms;
    prms.itemProfiles = gameData;
    readable->Deserialize(record, prms);

    ItemPtr previous = std::move(_equipmentItems[slot]);
    _equipmentItems[slot] = copy;
    // Sent after the slot is filled, so a listener that asks for the equipment sees the new item;
    // previous is null when the slot was empty.
    OnEquipmentChange.Invoke(copy, previous);
    return true;
}

ItemPtr CharacterEquipment::Unequip(EquipmentType equipmentType) {
    const int slot = static_cast<int>(equipmentType);
    // An empty slot ends here too, so no event is sent when nothing was taken off.
    if (slot < 0 || slot >= kEquipmentSlotCount || !_equipmentItems[slot]) return nullptr;
    ItemPtr previous = std::move(_equipmentItems[slot]);
    _equipmentItems[slot] = nullptr;
    OnEquipmentChange.Invoke(nullptr, previous);
    return previous;
}

// --- queries --------------------------------------------------------------------------------

ItemPtr CharacterEquipment::GetEquipment(EquipmentType equipmentType) const {
    int slot = static_cast<int>(equipmentType);
    if (slot < 0 || slot >= kEquipmentSlotCount) return nullptr;
    return _equipmentItems[slot];
}

bool CharacterEquipment::HasEquipment(EquipmentType equipmentType, bool brokenCountsAsMissing) const {
    // Nothing means that no equipment is required, so the condition is met whatever is worn.
    if (equipmentType == EquipmentType::Nothing) return true;
    ItemPtr item = GetEquipment(equipmentType);
    if (!item) return false;
    if (!brokenCountsAsMissing) return true;
    auto* tool = dynamic_cast<const ItemTool*>(item.get());
    // Only tools carry a using value; other equipment cannot count as broken.
    return !tool || tool->UsingValue() > 0.f;
}

// Asks only whether the profile's slot is filled: a different item of the same equipment type also
// gives true. No profile means no requirement.
bool CharacterEquipment::HasEquipment(const EquipmentItemProfile* profile, bool brokenCountsAsMissing) const {
    if (!profile) return true;
    return HasEquipment(profile->EquipmentType(), brokenCountsAsMissing);
}

ItemPtr CharacterEquipment::GetWeaponItem() const {
    for (const ItemPtr& item : _equipmentItems) {
        // Found by item type, not by slot; if several worn items were weapons, the one in the
        // lowest slot would be returned.
        if (item && item->ItemProfile() && item->ItemProfile()->Type() == ItemType::Weapon) return item;
    }
    return nullptr;
}

std::vector<ItemPtr> CharacterEquipment::GetEquipmentItemsOfItemType(ItemType itemType) const {
    std::vector<ItemPtr> items;
    for (const ItemPtr& item : _equipmentItems) {
        if (item && item->ItemProfile() && item->ItemProfile()->Type() == itemType) items.push_back(item);
    }
    return items;
}

std::vector<ItemPtr> CharacterEquipment::GetEquipmentsWithEffect(EffectType effectType) const {
    std::vector<ItemPtr> items;
    for (const ItemPtr& item : _equipmentItems) {
        if (!item) continue;
        const EquipmentItemProfile* profile = WornProfileOf(*item);
        // Tested against zero, so items with a negative effect are listed too.
        if (profile && profile->GetEffectValue(effectType) != 0.f) items.push_back(item);
    }
    return items;
}

// --- effects --------------------------------------------------------------------------------

float CharacterEquipment::GetEffectValue(EffectType effectType) const {
    float sum = 0.f;
    for (const ItemPtr& item : _equipmentItems) {
        if (!item) continue;
        // Worn-out tools still count here, unlike in GetBattlePower.
        if (const EquipmentItemProfile* profile = WornProfileOf(*item)) sum += profile->GetEffectValue(effectType);
    }
    return sum;
}

int CharacterEquipment::GetBattlePower() const {
    int power = 0;
    for (const ItemPtr& item : _equipmentItems) {
        auto* tool = dynamic_cast<const ItemTool*>(item.get());
        // The cast gives null for an empty slot as well as for an item that is no tool, so both
        // add nothing, like a tool with no using value left.
        if (!tool || tool->UsingValue() == 0.f) continue;
        if (const EquipmentItemProfile* profile = WornProfileOf(*tool)) {
            // Each item's power is truncated before adding: 7.6 and 5.7 give 7 + 5 = 12, not 13.
            power += static_cast<int>(profile->GetEffectValue(EffectType::BattlePower));
        }
    }
    return power;
}

// --- save record ----------------------------------------------------------------------------

std::vector<ServerPlayerItem> CharacterEquipment::Serialize() const {
    std::vector<ServerPlayerItem> records;
    for (const ItemPtr& item : _equipmentItems) {
        if (auto* worn = dynamic_cast<const Item*>(item.get())) records.push_back(worn->Serialize());
    }
    // The kept records follow the worn items, so their position in the saved list may change
    // though their content does not.
    records.insert(records.end(), _keptRecords.begin(), _keptRecords.end());
    return records;
}

void CharacterEquipment::Deserialize(const std::vector<ServerPlayerItem>& records, const SerializerParams& prms) {
    for (const ServerPlayerItem& record : records) {
        ItemPtr item = ItemInventory::CreateItem(record, prms.itemProfiles);
        auto* readable = dynamic_cast<Item*>(item.get());
        // Stays -1 both when no item could be created from the record and when the item has no
        // slot; either way the record is kept below.
        int slot = -1;
        if (readable) {
            readable->Deserialize(record, prms);
            slot = SlotOf(*readable);
        }
        if (slot < 0) {
            // A newer game's item, or one the tables no longer know: the character still wears it.
            engine::Log::Warning("Worn item " + record.Id + " of class '" + record.Class +
                                 "' is kept as saved and written back unchanged");
            _keptRecords.push_back(record);
            continue;
        }
        // Stored without invoking OnEquipmentChange: reading a save does not count as putting
        // something on.
        _equipmentItems[slot] = item;
    }
}

} // namespace game
