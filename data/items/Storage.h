#pragma once
#include <memory>
#include <span>
#include <vector>

#include "data/items/IItem.h"
#include "data/items/StorageSlot.h"
#include "data/saves/ISerializer.h"
#include "data/saves/ServerPlayer.h"

namespace game {

class ItemInventory;

// The player's shelf of slots. The inventory counts the stock; a storage lays the same stock out
// in slots, one stack of one profile each, up to the profile's stack limit. It decides how an
// added amount spreads over slots, whether items still fit and how an amount is taken out.
// The number of open slots is what the player buys more of.
class Storage : public ISerializer<ServerPlayerStorage> {
public:
    Storage();
    ~Storage() override;
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // slots
    const std::vector<std::unique_ptr<StorageSlot>>& Slots() const { return _slots; }
    int OccupiedSlots() const { return static_cast<int>(_slots.size()); }
    int OpenSlots() const { return _openSlots; }
    // Open minus occupied; negative when an amount of several stacks came in through the last
    // free slot.
    int FreeSlots() const { return _openSlots - OccupiedSlots(); }
    // The slots in the storage screen's order: ascending sort keys (StorageSlot::GetSortIndex),
    // equal keys in storage order.
    std::vector<StorageSlot*> SlotsInSortOrder() const;

    // set-up
    // Binds the inventory, opens the first 25 slots and lays out `items`.
    void Setup(ItemInventory* inventory, std::span<const ItemPtr> items, bool addToInventory);
    // More open slots; they stop at the most a profile may hold (ProfileLimits::kMaxOpenSlots).
    void AddOpenSlots(int slots);
    // Whether another slot can still be opened.
    bool CanOpenMoreSlots() const;
    // Empties the shelf (the inventory is not touched): the re-stacking lays it out again.
    void ClearSlots() { _slots.clear(); }

    // adding
    // Tops up the item's not-full slots, then opens new ones while a slot is free. False, and
    // nothing changed, only when the item has no not-full slot and no slot is free (and for an
    // item without a profile or with a negative amount). When true and asked, the whole item
    // goes into the inventory, also the part that found no slot.
    bool AddToStack(const ItemPtr& itemToAdd, bool addToInventory);
    // Adds the item's amount to that slot up to its limit; the overflow goes through AddToStack
    // with the inventory. The part that went into the slot is the caller's to count.
    void AddToSelectedSlot(StorageSlot& slot, const IItem& item);
    // Whether all the items would fit.
    bool CanAdd(std::span<const ItemPtr> itemsToAdd) const;

    // removing
    // Takes the amount from the item's slots, the last first, then from the inventory.
    void RemoveFromStack(const ItemPtr& itemToRemove, int amount, bool simple_comparsion, bool slots_with_only_uniq_id);
    // Takes up to `amount` of the item's profile out of the slots alone (the last slots first) and
    // returns how much they gave; the inventory's count is left to the caller.
    int TakeFromSlots(const IItem& item, int amount, bool slots_with_only_uniq_id);
    // Takes the amount from that slot (a shortfall from the other slots of its entry, the last
    // first) and from the inventory entry the slot shows.
    void RemoveFromSelectedSlot(StorageSlot& slot, int amount);

    // The slots of the item's profile in storage order: all of them with `onlyId`, else only the
    // not-full ones; only those of the item's unique id when asked.
    std::vector<StorageSlot*> FindSlotsFor(const IItem& item, bool onlyId, bool slots_with_only_uniq_id) const;

    // save record
    ServerPlayerStorage Serialize() const override;
    // Reads the slots as saved (no re-stacking); prms.inventory becomes the storage's inventory.
    void Deserialize(const ServerPlayerStorage& record, const SerializerParams& prms) override;

private:
    void AddNewSlots(const IItem& item, int count);
    int RoomIn(const IItem& item) const;
    void DropEmptySlots(const std::vector<StorageSlot*>& marked);

    std::vector<std::unique_ptr<StorageSlot>> _slots;
    ItemInventory* _inventory = nullptr;   // the owner of this storage
    int _openSlots = 0;
};

} // namespace game
