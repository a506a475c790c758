/*
 * Lays the stock out as stacks in a row of slots and passes additions and removals on to the
 * inventory. An addition tops up the item's not-full slots from the front, then appends new ones;
 * a removal draws from the back and erases the slots it empties. FindSlotsFor picks the slots for
 * both, and both rely on it keeping the order of _slots. Setup or Deserialize must come first,
 * since they set the inventory and the number of open slots that additions are checked against.
 */
#include "data/items/Storage.h"

#include <algorithm>
#include <climits>

#include "data/items/Item.h"
#include "data/items/ItemConstants.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/saves/ProfileRepair.h"
#include "engine/platform/Log.h"

namespace game {

namespace {

// A damaged save or table can ask for billions of units at once; the shelf opens at most this
// many slots in one go and the rest stays counted in the inventory alone.
constexpr int kMaxNewSlotsAtOnce = 10000;

// The floor of 1 matters twice: CanAdd divides by this number and AddNewSlots subtracts it in each
// pass. StorageSlot::MaxAmount has the same floor, and the two must agree, as AddNewSlots ignores
// the overflow of a slot it fills.
int StackLimit(const IItem& item) {
    return item.ItemProfile() ? std::max(1, item.ItemProfile()->MaxAmountInSlot()) : 1;
}

} // namespace

Storage::Storage() = default;
Storage::~Storage() = default;

// The keys are built once per slot before the sort, since each one costs an inventory lookup.
// Without an inventory the storage order comes back.
std::vector<StorageSlot*> Storage::SlotsInSortOrder() const {
    std::vector<StorageSlot*> out;
    out.reserve(_slots.size());
    for (const auto& slot : _slots) out.push_back(slot.get());
    if (!_inventory) return out;
    std::vector<std::pair<std::string, StorageSlot*>> keyed;
    keyed.reserve(out.size());
    for (StorageSlot* slot : out) keyed.emplace_back(slot->GetSortIndex(*_inventory), slot);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].second;
    return out;
}

// The inventory and the open count are set before the loop because AddToStack reads both.
void Storage::Setup(ItemInventory* inventory, std::span<const ItemPtr> items, bool addToInventory) {
    _inventory = inventory;
    _openSlots = Constants::INIT_STORAGE_SLOTS_COUNT;
    _slots.clear();
    for (const ItemPtr& item : items) AddToStack(item, addToInventory);
}

void Storage::AddOpenSlots(int slots) {
    if (slots < 0) {
        engine::Log::Error("Cannot open a negative number of storage slots (" + std::to_string(slots) + ")");
        return;
    }
    const int before = _openSlots;
    _openSlots = static_cast<int>(std::min<long long>(static_cast<long long>(_openSlots) + slots, ProfileLimits::kMaxOpenSlots));
    if (_openSlots < before) _openSlots = before;   // a count read from an older profile above the limit stays
    if (before + slots > _openSlots) {
        engine::Log::Warning("The storage's open slots stop at " + std::to_string(ProfileLimits::kMaxOpenSlots));
    }
    if (_openSlots > before && _inventory) _inventory->OnStorageSlotsOpened.Invoke();
}

bool Storage::CanOpenMoreSlots() const { return _openSlots < ProfileLimits::kMaxOpenSlots; }

// With a limit of 20, a stack of 15 and one free slot, adding 50 puts 5 on the stack and leaves 45
// for AddNewSlots, which makes stacks of 20, 20 and 5. That is two slots more than were open, as a
// free slot is asked for once and not per stack.
bool Storage::AddToStack(const ItemPtr& itemToAdd, bool addToInventory) {
    if (!itemToAdd) {
        engine::Log::Error("Cannot add a missing item to the storage");
        return false;
    }
    if (!itemToAdd->ItemProfile()) {
        engine::Log::Warning("Item " + ItemIdOf(*itemToAdd) + " has no profile; the storage cannot lay it out");
        return false;
    }
    const int amount = itemToAdd->Amount();
    if (amount < 0) {
        engine::Log::Error("Cannot add a negative amount (" + std::to_string(amount) + ") of " +
                           itemToAdd->ItemProfile()->Id() + " to the storage");
        return false;
    }
    if (addToInventory && !_inventory) {
        engine::Log::Error("The storage has no inventory to add " + itemToAdd->ItemProfile()->Id() + " to");
        return false;
    }
    if (addToInventory && _inventory->IsEntry(*itemToAdd)) {
        engine::Log::Error("Item " + itemToAdd->ItemProfile()->Id() + " is added to the inventory it already belongs to");
        return false;
    }

    std::vector<StorageSlot*> slots = FindSlotsFor(*itemToAdd, false, false);
    // A not-full slot is enough to go on even when no slot is free: with 15 of 20 held, adding 12
    // puts 5 in the slot, and the inventory still gets all 12 when asked.
    if (slots.empty() && OccupiedSlots() >= _openSlots) return false;

    // A new entry must not share its id with another one: the slots made below carry it.
    if (addToInventory) _inventory->KeepUniqIdDistinct(*itemToAdd);
    int rest = amount;
    for (StorageSlot* slot : slots) {
        int overflow = 0;
        slot->AddToStack(rest, overflow);
        rest = overflow;
        if (rest == 0) break;
    }
    if (rest > 0 && OccupiedSlots() < _openSlots) AddNewSlots(*itemToAdd, rest);

    // Comes last so that FindEqual in AddNewSlots searches the inventory as it was before this
    // item joined it.
    if (addToInventory) _inventory->AddItem(itemToAdd);
    return true;
}

void Storage::AddNewSlots(const IItem& item, int count) {
    if (count <= 0) return;
    // The slots show the inventory entry this item merges into, or the item itself.
    ItemPtr entry = _inventory ? _inventory->FindEqual(item) : nullptr;
    const IItem* owner = entry ? entry.get() : &item;
    const int limit = StackLimit(item);
    for (int made = 0; count > 0; ++made) {
        if (made == kMaxNewSlotsAtOnce) {
            engine::Log::Error(std::to_string(count) + " units of " + ItemIdOf(item) +
                               " found no slot: too many slots at once; they stay in the inventory");
            return;
        }
        auto slot = std::make_unique<StorageSlot>(*owner);
        int overflow = 0;
        slot->AddToStack(std::min(count, limit), overflow);
        _slots.push_back(std::move(slot));
        // The last pass may go below zero, which ends the loop: 45 at a limit of 20 runs 25, 5,
        // -15.
        count -= limit;
    }
}

// The slot is looked up by address, which turns away a slot of another storage. A slot holding 15
// of 20 takes 5 of 12 units; the other 7 go on as a new item.
void Storage::AddToSelectedSlot(StorageSlot& slot, const IItem& item) {
    auto found = std::find_if(_slots.begin(), _slots.end(), [&](const auto& s) { return s.get() == &slot; });
    if (found == _slots.end()) {
        engine::Log::Error("Cannot add " + ItemIdOf(item) + " to a slot of another storage");
        return;
    }
    int overflow = 0;
    slot.AddToStack(item.Amount(), overflow);
    if (overflow > 0) AddToStack(std::make_shared<Item>(item, overflow), true);
}

int Storage::RoomIn(const IItem& item) const {
    long long room = 0;
    // Summed in 64 bits, since many slots with large limits could pass the int range.
    for (StorageSlot* slot : FindSlotsFor(item, false, false)) room += slot->MaxAmount() - slot->Amount();
    return static_cast<int>(std::min<long long>(room, INT_MAX));
}

bool Storage::CanAdd(std::span<const ItemPtr> itemsToAdd) const {
    if (itemsToAdd.size() == 1) {
        const ItemPtr& item = itemsToAdd[0];
        if (!item) return true;
        if (!item->ItemProfile()) return false;
        const long long free = std::max(0, FreeSlots());
        const long long limit = StackLimit(*item);
        const long long amount = item->Amount();
        // Rounded up: 50 units at a limit of 20 need (50 + 19) / 20 = 3 slots. With only 2 free,
        // the item's own stacks must have room for the other 50 - 20 * 2 = 10.
        const long long needed = (amount + limit - 1) / limit;
        const bool hasSlot = !FindSlotsFor(*item, false, false).empty();
        const long long room = RoomIn(*item);
        if (free == 0) return hasSlot && room >= amount;
        if (free >= needed) return true;
        return hasSlot && room >= amount - limit * free;
    }
    // Several items: each that lacks room in its own slots counts one new slot, whatever its amount.
    int needNewSlots = 0;
    for (const ItemPtr& item : itemsToAdd) {
        if (!item) continue;
        if (!item->ItemProfile()) return false;
        if (RoomIn(*item) < item->Amount()) ++needNewSlots;
    }
    return needNewSlots == 0 || FreeSlots() >= needNewSlots;
}

void Storage::RemoveFromStack(const ItemPtr& itemToRemove, int amount, bool simple_comparsion,
                              bool slots_with_only_uniq_id) {
    if (!itemToRemove) return;
    if (amount < 0) {
        engine::Log::Error("Cannot remove a negative amount (" + std::to_string(amount) + ") of " +
                           ItemIdOf(*itemToRemove) + " from the storage");
        return;
    }
    // What the slots gave is not checked: the inventory can count units that never found a slot,
    // so it is asked for the full amount.
    TakeFromSlots(*itemToRemove, amount, slots_with_only_uniq_id);
    if (_inventory) _inventory->RemoveItem(itemToRemove, amount, simple_comparsion);
}

// Taking 30 from stacks of 20, 20 and 5 empties the last two, leaves 15 in the first and returns
// 30. Emptied slots are only marked in the loop and erased after it, because the list being walked
// still points at them.
int Storage::TakeFromSlots(const IItem& item, int amount, bool slots_with_only_uniq_id) {
    std::vector<StorageSlot*> slots = FindSlotsFor(item, true, slots_with_only_uniq_id);
    std::vector<StorageSlot*> marked;
    int rest = std::max(amount, 0);
    for (size_t i = slots.size(); i-- > 0;) {
        StorageSlot* slot = slots[i];
        // Stacks already at 0 are marked before rest is checked, so even a call for 0 units clears
        // empty ones at the end of the list.
        if (slot->Amount() <= 0) {
            marked.push_back(slot);
            continue;
        }
        if (rest == 0) break;
        const int take = std::min(rest, slot->Amount());
        slot->RemoveFromStack(take);
        rest -= take;
        if (slot->Amount() == 0) marked.push_back(slot);
    }
    DropEmptySlots(marked);
    return std::max(amount, 0) - rest;
}

void Storage::RemoveFromSelectedSlot(StorageSlot& slot, int amount) {
    if (amount < 0) {
        engine::Log::Error("Cannot remove a negative amount (" + std::to_string(amount) + ") from a storage slot");
        return;
    }
    auto found = std::find_if(_slots.begin(), _slots.end(), [&](const auto& s) { return s.get() == &slot; });
    if (found == _slots.end()) {
        engine::Log::Error("Cannot remove from a slot of another storage");
        return;
    }
    // Looked up now, while the slot surely exists: DropEmptySlots may free it, and the reference
    // is dead from then on.
    ItemPtr entry = _inventory ? _inventory->GetItemByUniqId(slot.UniqItemId()) : nullptr;
    if (!entry) engine::Log::Warning("The storage slot of " + slot.ItemId() + " shows no inventory entry");

    std::vector<StorageSlot*> marked;
    int rest = 0;
    slot.RemoveFromStack(amount, rest);
    if (slot.Amount() == 0) marked.push_back(&slot);
    // More than the slot held: the rest comes from the entry's other stacks, the last first.
    for (size_t i = _slots.size(); rest > 0 && i-- > 0;) {
        StorageSlot* other = _slots[i].get();
        if (other == &slot || other->UniqItemId() != slot.UniqItemId() || other->Amount() <= 0) continue;
        // The same variable can stand in both places, since the amount is passed by value before
        // the remainder is reset.
        other->RemoveFromStack(rest, rest);
        if (other->Amount() == 0) marked.push_back(other);
    }
    DropEmptySlots(marked);
    if (entry) _inventory->RemoveItem(entry, amount, false);
}

// Full means at or above the limit, so a stack kept above a lowered limit is no target for adding.
std::vector<StorageSlot*> Storage::FindSlotsFor(const IItem& item, bool onlyId, bool slots_with_only_uniq_id) const {
    std::vector<StorageSlot*> out;
    const std::string& id = ItemIdOf(item);
    for (const auto& slot : _slots) {
        if (slots_with_only_uniq_id && slot->UniqItemId() != item.UniqId()) continue;
        if (slot->ItemId() != id) continue;
        if (!onlyId && slot->Amount() >= slot->MaxAmount()) continue;
        out.push_back(slot.get());
    }
    return out;
}

// Compares addresses, so an empty slot that was not marked stays on the shelf.
void Storage::DropEmptySlots(const std::vector<StorageSlot*>& marked) {
    if (marked.empty()) return;
    std::erase_if(_slots, [&](const std::unique_ptr<StorageSlot>& slot) {
        return std::find(marked.begin(), marked.end(), slot.get()) != marked.end();
    });
}

ServerPlayerStorage Storage::Serialize() const {
    ServerPlayerStorage record;
    record.OpenSlots = _openSlots;
    record.Slots.reserve(_slots.size());
    for (const auto& slot : _slots) record.Slots.push_back(slot->Serialize());
    return record;
}

// The slots are filled straight from the records and not through AddToStack, so neither the
// inventory's counts nor the open-slot check plays a part.
void Storage::Deserialize(const ServerPlayerStorage& record, const SerializerParams& prms) {
    _inventory = prms.inventory;
    _openSlots = record.OpenSlots;
    _slots.clear();
    _slots.reserve(record.Slots.size());
    for (const ServerPlayerStorageSlot& slotRecord : record.Slots) {
        auto slot = std::make_unique<StorageSlot>();
        slot->Deserialize(slotRecord, prms);
        _slots.push_back(std::move(slot));
    }
}

} // namespace game
