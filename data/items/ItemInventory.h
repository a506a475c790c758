#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/items/IItem.h"
#include "data/items/ItemEnums.h"
#include "data/items/Storage.h"
#include "data/saves/ISerializer.h"
#include "data/saves/ServerPlayer.h"
#include "engine/rx/Event.h"

namespace game {

class EquipmentItemProfile;
class IItemProfiles;

// The player's count of everything owned: one entry per distinct item (items that are Equal
// ignoring the amount share an entry). It owns the player's storages; the first, the default
// storage, lays the same stock out in slots. It also holds the factory that makes items from
// their class name.
class ItemInventory : public ISerializer<ServerPlayerInventory> {
public:
    // events
    // The item passed to AddItem (not the entry it merged into).
    engine::Event<ItemPtr> OnItemAdded;
    // The item passed to the removal, and the amount that really left the inventory.
    engine::Event<ItemPtr, int> OnItemRemoved;
    // One of its storages opened more slots (bought or granted; not the first set-up).
    engine::Event<> OnStorageSlotsOpened;

    ItemInventory();
    ~ItemInventory() override;
    ItemInventory(const ItemInventory&) = delete;
    ItemInventory& operator=(const ItemInventory&) = delete;

    // storages
    // The storage at index 0; null before Setup or reading.
    Storage* DefaultStorage() const { return _storages.empty() ? nullptr : _storages.front().get(); }
    const std::vector<std::unique_ptr<Storage>>& Storages() const { return _storages; }
    // A new profile's stock: one storage of 25 open slots laying out the current entries.
    void Setup(bool addToInventory);

    // queries
    std::vector<ItemPtr> Items() const { return _items; }
    ItemPtr GetItemByUniqId(std::string_view uniqId) const;
    std::vector<ItemPtr> GetItems(std::string_view id) const;
    int GetItemAmount(std::string_view id) const;
    // The entries whose profile names that item class (Constants::ITEM_CLASS_FOOD, ...).
    std::vector<ItemPtr> GetAllClassItems(std::string_view itemClass) const;
    std::vector<ItemPtr> GetEquipmentItemsByType(EquipmentType equipmentType) const;
    bool HasEquipment(const EquipmentItemProfile* eqProfile) const;
    bool HasEquipment(EquipmentType equipmentType) const;
    // Whether each requested item, tested alone, is covered by the entries of its profile id.
    bool ExistItems(std::span<const ItemPtr> items) const;

    // changes
    // Merges into the first equal entry or becomes a new entry (kept by reference: the caller
    // must not change it afterwards). A negative amount is refused.
    void AddItem(const ItemPtr& itemToAdd);
    // By profile id across entries (`simple_comparsion`), or from the first equal entry. Returns
    // the amount really removed, which the event reports too.
    int RemoveItem(const ItemPtr& itemToRemove, int amount, bool simple_comparsion);
    int RemoveItem(const ItemPtr& itemToRemove);
    // A grant the player cannot refuse (a reward, returned equipment, loot, a split piece of
    // food): into the default storage's slots, or, when they have no room, into the inventory
    // alone, to be laid out by the next re-stacking. Never lost.
    void GrantItem(const ItemPtr& item);
    // Lays the default storage out again from the entries (after stack limits changed).
    void RegroupAllItems();

    // item factory
    // An empty item of the class with that full name; null (logged) when there is none.
    static ItemPtr CreateItem(std::string_view className, const IItemProfiles* gameData);
    static ItemPtr CreateItem(const ServerPlayerItem& itemData, const IItemProfiles* gameData);
    // The item as the class its profile names, through its save record: same unique id, amount
    // and wear. Null (logged) for an item without a profile.
    static ItemPtr CreateItem(const IItem& item, const IItemProfiles* gameData);
    // As above; then a usingValue above 0 replaces a tool's durability or a food's portions
    // (unless they are 0).
    static ItemPtr CreateItem(const IItem& item, int usingValue, const IItemProfiles* gameData);
    // How a design item (a reward, a recipe result, shop or offer content) enters the stock: as
    // its profile's class, with a new unique id.
    static ItemPtr CreateStockItem(const IItem& designItem, const IItemProfiles* gameData);

    // save record
    ServerPlayerInventory Serialize() const override;
    // Onto a fresh inventory. Records of a class this build cannot make are kept and written
    // back as they were read.
    void Deserialize(const ServerPlayerInventory& record, const SerializerParams& prms) override;

private:
    friend class Storage;

    void AddItem(const ItemPtr& itemToAdd, bool renewDuplicateId);
    ItemPtr FindEqual(const IItem& item) const;
    // The entries of the item's profile while they are indexed (see _entriesByProfile).
    const std::vector<ItemPtr>* EntriesOfProfile(const IItem& item) const;
    void IndexEntriesByProfile(bool on);
    // Whether this very object is an entry (adding it again would count it twice).
    bool IsEntry(const IItem& item) const;
    // Gives `item` a new unique id when it would become an entry beside another of that id.
    void KeepUniqIdDistinct(IItem& item) const;

    std::vector<ItemPtr> _items;
    // While a record is read: the entries by profile id. An equal entry always shares the item's
    // profile, so each item read is compared with the few entries of its own profile, and a large
    // stock reads in linear time. Any removal meanwhile drops it (the lists would go stale).
    std::unordered_map<std::string_view, std::vector<ItemPtr>> _entriesByProfile;
    bool _byProfileIndexed = false;
    std::vector<std::unique_ptr<Storage>> _storages;
    std::vector<ServerPlayerItem> _keptItemRecords;
};

} // namespace game
