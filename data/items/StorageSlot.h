#pragma once
#include <string>

#include "data/saves/ISerializer.h"
#include "data/saves/ServerPlayer.h"

namespace game {

class IItem;
class ItemInventory;
class ItemProfile;

// One stack on the storage shelf: an amount of one profile, up to its stack limit, showing the
// inventory entry of that unique id.
class StorageSlot : public ISerializer<ServerPlayerStorageSlot> {
public:
    StorageSlot() = default;
    // An empty slot for the item's entry.
    explicit StorageSlot(const IItem& item);

    const std::string& UniqItemId() const { return _uniqItemId; }
    // The profile's id; the saved text when the design data does not know it.
    const std::string& ItemId() const;
    int Amount() const { return _amount; }
    const game::ItemProfile* ItemProfile() const { return _itemProfile; }
    // The profile's stack limit (1 for a slot without a profile).
    int MaxAmount() const;

    // amount
    // Adds up to the limit; what does not fit is handed back in `overflow`.
    void AddToStack(int amount, int& overflow);
    // Sets the amount, capped at the limit (display slots are filled this way).
    void AddToStack(int amount);
    // Takes up to the amount held; what could not be taken is handed back in `remainder`.
    void RemoveFromStack(int amount, int& remainder);
    void RemoveFromStack(int amount);

    // The storage screen's sort key: kind group, profile id and the entry's wear, joined by "_"
    // ("300000_id-item-axe_0075"); slots are shown in ascending order of it.
    std::string GetSortIndex(const ItemInventory& inventory) const;

    // save record
    ServerPlayerStorageSlot Serialize() const override;
    void Deserialize(const ServerPlayerStorageSlot& record, const SerializerParams& prms) override;

private:
    int _amount = 0;
    const game::ItemProfile* _itemProfile = nullptr;   // shared design record
    std::string _uniqItemId;
    std::string _itemId;   // kept as saved when the design data does not know it
};

} // namespace game
