/*
 * Adds to and takes from one stack and hands back what did not fit or was not there, so that
 * Storage can carry the rest to other slots. The limit is read from the shared profile on each
 * call, so a changed profile counts at once while the amount held stays as it is. A slot whose
 * profile is unknown keeps its saved id and amount and has a limit of 1.
 */
#include "data/items/StorageSlot.h"

#include <algorithm>
#include <cmath>

#include "data/items/IItemProfiles.h"
#include "data/items/Item.h"
#include "data/items/ItemFood.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/items/ItemTool.h"
#include "engine/platform/Log.h"

namespace game {

namespace {

// The keys are compared as text: the groups from 100000 up have equal length, and the 0 of food
// sorts before them. A missing profile or an unlisted kind shares the group of wear.
int SortGroup(const game::ItemProfile* profile) {
    switch (profile ? profile->Type() : ItemType::Unknown) {
    case ItemType::Food: return 0;
    case ItemType::Resource: return 100000;
    case ItemType::Wear: return 200000;
    case ItemType::Tool: return 300000;
    case ItemType::Weapon: return 400000;
    case ItemType::Armor: return 500000;
    case ItemType::Speedup: return 600000;
    default: return 200000;
    }
}

// At least four digits, zero-padded; the sign before the padding.
std::string FourDigits(int value) {
    // Widened before the sign change, as the lowest int has no positive int counterpart.
    std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

bool RefuseNegative(int amount, const std::string& itemId) {
    if (amount >= 0) return false;
    engine::Log::Error("A storage slot of " + itemId + " was asked to take a negative amount (" +
                       std::to_string(amount) + ")");
    return true;
}

} // namespace

StorageSlot::StorageSlot(const IItem& item)
    : _itemProfile(item.ItemProfile()), _uniqItemId(item.UniqId()), _itemId(ItemIdOf(item)) {}

const std::string& StorageSlot::ItemId() const { return _itemProfile ? _itemProfile->Id() : _itemId; }

int StorageSlot::MaxAmount() const { return _itemProfile ? std::max(1, _itemProfile->MaxAmountInSlot()) : 1; }

void StorageSlot::AddToStack(int amount, int& overflow) {
    overflow = 0;
    if (RefuseNegative(amount, ItemId())) return;
    // An amount above the limit leaves no room: 30 held under a limit of 20 stays 30, and 4 more
    // come back as overflow.
    const int room = std::max(0, MaxAmount() - _amount);
    if (amount > room) {
        overflow = amount - room;
        _amount = std::max(_amount, MaxAmount());
    } else {
        _amount += amount;
    }
}

void StorageSlot::AddToStack(int amount) { _amount = std::clamp(amount, 0, MaxAmount()); }

void StorageSlot::RemoveFromStack(int amount, int& remainder) {
    remainder = 0;
    if (RefuseNegative(amount, ItemId())) return;
    if (amount > _amount) {
        remainder = amount - std::max(0, _amount);
        _amount = 0;
    } else {
        _amount -= amount;
    }
}

void StorageSlot::RemoveFromStack(int amount) {
    int remainder = 0;
    RemoveFromStack(amount, remainder);
}

std::string StorageSlot::GetSortIndex(const ItemInventory& inventory) const {
    double wear = 0.0;
    ItemPtr entry = inventory.GetItemByUniqId(_uniqItemId);
    if (auto* tool = dynamic_cast<const ItemTool*>(entry.get())) {
        wear = static_cast<double>(tool->UsingValue() * 10.f);
    } else if (auto* food = dynamic_cast<const ItemFood*>(entry.get())) {
        wear = static_cast<double>(food->UsingValue()) * 10.0;
    }
    // Truncated toward zero; a damaged file's huge wear must not overflow the conversion.
    const int value = std::isfinite(wear) ? static_cast<int>(std::clamp(wear, -2147483648.0, 2147483647.0)) : 0;
    return std::to_string(SortGroup(_itemProfile)) + "_" + ItemId() + "_" + FourDigits(value);
}

ServerPlayerStorageSlot StorageSlot::Serialize() const {
    return ServerPlayerStorageSlot{_uniqItemId, ItemId(), _amount};
}

void StorageSlot::Deserialize(const ServerPlayerStorageSlot& record, const SerializerParams& prms) {
    _uniqItemId = record.UniqItemId;
    // Needed when no profile is found: ItemId falls back to this text, and Serialize writes it out
    // again.
    _itemId = record.Id;
    // A slot keeps its saved amount, even above a limit lowered since.
    _amount = std::max(0, record.Amount);
    _itemProfile = prms.itemProfiles ? prms.itemProfiles->GetItemProfile(record.Id) : nullptr;
    if (!_itemProfile) engine::Log::Warning("A storage slot of " + record.Id + " has no profile; it is kept as saved");
}

} // namespace game
