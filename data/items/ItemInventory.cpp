/*
 * Keeps the player's stock as a flat list of entries, with storages beside it that lay the same
 * items out in slots. AddItem merges an item into an equal entry or appends it, RemoveItem takes
 * amounts out again, and both end by raising an event. The factory functions turn class names,
 * save records and design items into objects of the right class. Reading a save creates the
 * entries before the storages, because saved slots name entries by unique id. A temporary index by
 * profile speeds up the merging during that read.
 */
#include "data/items/ItemInventory.h"

#include <algorithm>
#include <climits>

#include "data/items/EquipmentItemProfile.h"
#include "data/items/Item.h"
#include "data/items/ItemFood.h"
#include "data/items/ItemProfile.h"
#include "data/items/ItemSpeedup.h"
#include "data/items/ItemTool.h"
#include "engine/platform/Log.h"

namespace game {

namespace {

const EquipmentItemProfile* EquipmentProfileOf(const IItem& item) {
    // A dynamic_cast of null gives null, so an item without a profile simply counts as no
    // equipment.
    return dynamic_cast<const EquipmentItemProfile*>(item.ItemProfile());
}

} // namespace

ItemInventory::ItemInventory() = default;
ItemInventory::~ItemInventory() = default;

void ItemInventory::Setup(bool addToInventory) {
    auto storage = std::make_unique<Storage>();
    // Copies the list of pointers, not the items: the storage works on its own list but on the
    // same item objects.
    std::vector<ItemPtr> entries = _items;
    storage->Setup(this, entries, addToInventory);
    // Destroys the earlier storages, so a pointer obtained from DefaultStorage before this call is
    // no longer valid.
    _storages.clear();
    _storages.push_back(std::move(storage));
}

// --- queries --------------------------------------------------------------------------------

ItemPtr ItemInventory::GetItemByUniqId(std::string_view uniqId) const {
    for (const ItemPtr& entry : _items) {
        if (entry->UniqId() == uniqId) return entry;
    }
    return nullptr;
}

std::vector<ItemPtr> ItemInventory::GetItems(std::string_view id) const {
    std::vector<ItemPtr> out;
    for (const ItemPtr& entry : _items) {
        // Entries without a profile are left out here, even when their saved id text matches.
        if (entry->ItemProfile() && entry->ItemProfile()->Id() == id) out.push_back(entry);
    }
    return out;
}

int ItemInventory::GetItemAmount(std::string_view id) const {
    // Added up in 64 bits because single entries can already be near the int limit: two entries of
    // 1500000000 sum to 3000000000 and are reported as 2147483647.
    long long sum = 0;
    for (const ItemPtr& entry : GetItems(id)) sum += entry->Amount();
    return static_cast<int>(std::min<long long>(sum, INT_MAX));
}

std::vector<ItemPtr> ItemInventory::GetAllClassItems(std::string_view itemClass) const {
    std::vector<ItemPtr> out;
    for (const ItemPtr& entry : _items) {
        // Goes by the class the profile names, not by the class of the entry object.
        if (entry->ItemProfile() && entry->ItemProfile()->Class() == itemClass) out.push_back(entry);
    }
    return out;
}

std::vector<ItemPtr> ItemInventory::GetEquipmentItemsByType(EquipmentType equipmentType) const {
    std::vector<ItemPtr> out;
    for (const ItemPtr& entry : _items) {
        const EquipmentItemProfile* profile = EquipmentProfileOf(*entry);
        if (profile && profile->EquipmentType() == equipmentType) out.push_back(entry);
    }
    return out;
}

bool ItemInventory::HasEquipment(const EquipmentItemProfile* eqProfile) const {
    if (!eqProfile) return false;
    // Compares addresses: it asks for this very design record, not for one with an equal id.
    return std::any_of(_items.begin(), _items.end(),
                       [&](const ItemPtr& entry) { return EquipmentProfileOf(*entry) == eqProfile; });
}

bool ItemInventory::HasEquipment(EquipmentType equipmentType) const {
    return std::any_of(_items.begin(), _items.end(), [&](const ItemPtr& entry) {
        const EquipmentItemProfile* profile = EquipmentProfileOf(*entry);
        return profile && profile->EquipmentType() == equipmentType;
    });
}

bool ItemInventory::ExistItems(std::span<const ItemPtr> items) const {
    for (const ItemPtr& requested : items) {
        if (!requested) continue;
        // A request without a profile cannot be matched to any entry, so it fails the whole check,
        // while a null request is passed over.
        if (!requested->ItemProfile()) return false;
        long long held = 0;
        for (const ItemPtr& entry : GetItems(requested->ItemProfile()->Id())) held += entry->Amount();
        if (held < requested->Amount()) return false;
    }
    return true;
}

// --- changes --------------------------------------------------------------------------------

const std::vector<ItemPtr>* ItemInventory::EntriesOfProfile(const IItem& item) const {
    // Static so that the returned pointer stays valid. A pointer to an indexed list is good only
    // until the index is cleared.
    static const std::vector<ItemPtr> none;
    if (!item.ItemProfile()) return &none;   // an item without a profile equals no entry
    auto found = _entriesByProfile.find(item.ItemProfile()->Id());
    return found == _entriesByProfile.end() ? &none : &found->second;
}

ItemPtr ItemInventory::FindEqual(const IItem& item) const {
    // Both lists keep the order in which entries were added, so the first equal entry is the same
    // with or without the index.
    const std::vector<ItemPtr>& entries = _byProfileIndexed ? *EntriesOfProfile(item) : _items;
    for (const ItemPtr& entry : entries) {
        if (entry->Equal(&item, true)) return entry;
    }
    return nullptr;
}

bool ItemInventory::IsEntry(const IItem& item) const {
    // An item without a profile is absent from the index, so the full list has to be searched for
    // it. FindEqual needs no such fallback, since that item equals no entry.
    const std::vector<ItemPtr>& entries = _byProfileIndexed && item.ItemProfile() ? *EntriesOfProfile(item) : _items;
    return std::any_of(entries.begin(), entries.end(), [&](const ItemPtr& entry) { return entry.get() == &item; });
}

void ItemInventory::IndexEntriesByProfile(bool on) {
    // Cleared in both directions: switching on rebuilds from the current entries, and switching
    // off leaves no stale lists. The keys are views that own no text, so the profile ids must
    // outlive the index.
    _entriesByProfile.clear();
    _byProfileIndexed = on;
    if (!on) return;
    for (const ItemPtr& entry : _items) {
        if (entry->ItemProfile()) _entriesByProfile[entry->ItemProfile()->Id()].push_back(entry);
    }
}

void ItemInventory::KeepUniqIdDistinct(IItem& item) const {
    // An item about to merge needs no check, since the entry keeps its own id and the incoming one
    // is not listed.
    if (FindEqual(item) || !GetItemByUniqId(item.UniqId())) return;
    engine::Log::Warning("Item " + ItemIdOf(item) + " came in with the unique id of another entry; it gets a new one");
    item.RenewUniqId();
}

void ItemInventory::AddItem(const ItemPtr& itemToAdd) { AddItem(itemToAdd, true); }

void ItemInventory::AddItem(const ItemPtr& itemToAdd, bool renewDuplicateId) {
    if (!itemToAdd) {
        engine::Log::Error("Cannot add a missing item to the inventory");
        return;
    }
    if (itemToAdd->Amount() < 0) {
        engine::Log::Error("Cannot add a negative amount (" + std::to_string(itemToAdd->Amount()) + ") of " +
                           ItemIdOf(*itemToAdd) + " to the inventory");
        return;
    }
    // Must come before the search for an equal entry. An entry with a profile equals itself, so
    // adding it again would turn its 5 into 10.
    if (IsEntry(*itemToAdd)) {
        engine::Log::Error("Item " + ItemIdOf(*itemToAdd) + " is added to the inventory it already belongs to");
        return;
    }
    if (ItemPtr entry = FindEqual(*itemToAdd)) {
        entry->Add(itemToAdd->Amount());
    } else {
        // Done before the item is listed, so that the lookup by id can hit only another entry.
        if (renewDuplicateId) KeepUniqIdDistinct(*itemToAdd);
        _items.push_back(itemToAdd);
        // Keeps the index in step, so a later item of the same read can merge into this one.
        if (_byProfileIndexed && itemToAdd->ItemProfile()) _entriesByProfile[itemToAdd->ItemProfile()->Id()].push_back(itemToAdd);
    }
    // Raised for a merge and for a new entry alike, also while a save is being read. After a merge
    // the object passed on is not part of the stock.
    OnItemAdded.Invoke(itemToAdd);
}

int ItemInventory::RemoveItem(const ItemPtr& itemToRemove, int amount, bool simple_comparsion) {
    if (!itemToRemove) return 0;
    if (amount < 0) {
        engine::Log::Error("Cannot remove a negative amount (" + std::to_string(amount) + ") of " +
                           ItemIdOf(*itemToRemove) + " from the inventory");
        return 0;
    }
    // Erasing entries would leave the index pointing at items no longer owned. Without it,
    // searches use the full list and give the same result more slowly.
    if (_byProfileIndexed) IndexEntriesByProfile(false);
    int removed = 0;
    if (simple_comparsion) {
        // By profile id alone, whatever the class or wear, the first entries first.
        const std::string& id = ItemIdOf(*itemToRemove);
        // With matching entries of 3, 5 and 4 and a request for 6, the first gives 3 and is
        // erased, the second gives 3 and keeps 2, and the third is not touched.
        int left = amount;
        for (auto it = _items.begin(); it != _items.end() && left > 0;) {
            // Compares through ItemIdOf, so entries whose profile is unknown can be removed by
            // their saved id.
            if (ItemIdOf(**it) != id) {
                ++it;
                continue;
            }
            // Capped at what the entry holds, so the amount subtracted from the entry and the
            // amount counted as removed agree.
            const int take = std::min((*it)->Amount(), left);
            (*it)->Remove(take);
            left -= take;
            removed += take;
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            it = (*it)->Amount() == 0 ? _items.erase(it) : it + 1;
        }
    } else {
        // Touches a single entry and does not carry a shortfall over to others: asking for 8 from
        // an entry of 5 removes and returns 5.
        auto it = std::find_if(_items.begin(), _items.end(),
                               [&](const ItemPtr& entry) { return entry->Equal(itemToRemove.get(), true); });
        if (it != _items.end()) {
            if (amount < (*it)->Amount()) {
                (*it)->Remove(amount);
                removed = amount;
            } else {
                // Read before the erase, which invalidates the iterator. The entry object keeps
                // its old amount, so whoever still shares it does not see 0.
                removed = (*it)->Amount();
                _items.erase(it);
            }
        }
    }
    // Raised even when nothing matched, so listeners must be ready for an amount of 0.
    OnItemRemoved.Invoke(itemToRemove, removed);
    return removed;
}

int ItemInventory::RemoveItem(const ItemPtr& itemToRemove) {
    // Checked here as well, because the amount is read through the pointer before the other
    // overload can test it.
    if (!itemToRemove) return 0;
    return RemoveItem(itemToRemove, itemToRemove->Amount(), false);
}

void ItemInventory::GrantItem(const ItemPtr& item) {
    if (!item) return;
    if (item->Amount() < 0) {
        engine::Log::Error("Cannot grant a negative amount (" + std::to_string(item->Amount()) + ") of " +
                           ItemIdOf(*item));
        return;
    }
    Storage* storage = DefaultStorage();
    // The flag is true for an item that is new to the stock; RegroupAllItems passes false for
    // those that are already entries.
    if (storage && storage->AddToStack(item, true)) return;
    engine::Log::Warning("The storage has no room for " + ItemIdOf(*item) +
                         "; it is kept in the inventory until the storage is laid out again");
    AddItem(item);
}

void ItemInventory::RegroupAllItems() {
    Storage* storage = DefaultStorage();
    if (!storage) return;
    // The slots are emptied first, as the loop lays out the entire stock again and would otherwise
    // add to what they already hold.
    storage->ClearSlots();
    for (const ItemPtr& entry : _items) {
        // The result is not needed: an entry that finds no room stays in the list, owned but
        // without a slot. Entries without a profile are not laid out at all.
        if (entry->ItemProfile()) storage->AddToStack(entry, false);
    }
}

// --- item factory ---------------------------------------------------------------------------

ItemPtr ItemInventory::CreateItem(std::string_view className, const IItemProfiles* /*gameData*/) {
    // Names must match exactly. A new item class needs a line here, or Deserialize keeps its
    // records aside instead of making items of them.
    if (className == Item::kClassName) return std::make_shared<Item>();
    if (className == ItemTool::kClassName) return std::make_shared<ItemTool>();
    if (className == ItemSpeedup::kClassName) return std::make_shared<ItemSpeedup>();
    if (className == ItemFood::kClassName) return std::make_shared<ItemFood>();
    engine::Log::Error("Cannot find item class type: " + std::string(className));
    return nullptr;
}

ItemPtr ItemInventory::CreateItem(const ServerPlayerItem& itemData, const IItemProfiles* gameData) {
    return CreateItem(itemData.Class, gameData);
}

ItemPtr ItemInventory::CreateItem(const IItem& item, const IItemProfiles* gameData) {
    const ItemProfile* profile = item.ItemProfile();
    if (!profile) {
        engine::Log::Error("Cannot convert item " + ItemIdOf(item) + ": it has no profile");
        return nullptr;
    }
    // The conversion runs through Serialize, which Item provides and the IItem view does not.
    auto* source = dynamic_cast<const Item*>(&item);
    if (!source) {
        engine::Log::Error("Cannot convert item " + profile->Id() + ": it has no save record");
        return nullptr;
    }
    // The class comes from the profile, so a plain item of the design data whose profile names the
    // food class becomes an ItemFood.
    ItemPtr converted = CreateItem(profile->Class(), gameData);
    auto* target = dynamic_cast<Item*>(converted.get());
    if (!target) return nullptr;
    SerializerParams prms;
    prms.itemProfiles = gameData;
    // A plain item's record has no parameters, so the target falls back on its defaults; food, for
    // example, starts with its profile's full portions. The profile is looked up anew, so gameData
    // must be given for the result to have one.
    target->Deserialize(source->Serialize(), prms);
    return converted;
}

ItemPtr ItemInventory::CreateItem(const IItem& item, int usingValue, const IItemProfiles* gameData) {
    ItemPtr converted = CreateItem(item, gameData);
    // A usingValue of 0 or less means no override, and the converted item is returned as it is.
    if (!converted || usingValue <= 0) return converted;
    if (auto* tool = dynamic_cast<ItemTool*>(converted.get())) {
        if (tool->_usingValue != 0.f) tool->_usingValue = static_cast<float>(usingValue);
    } else if (auto* food = dynamic_cast<ItemFood*>(converted.get())) {
        // With a usingValue of 7, food of 20 portions ends up with 7, while food that has 0 stays
        // at 0.
        if (food->_usingValue != 0) food->_usingValue = usingValue;
    }
    return converted;
}

ItemPtr ItemInventory::CreateStockItem(const IItem& designItem, const IItemProfiles* gameData) {
    ItemPtr item = CreateItem(designItem, gameData);
    // The conversion copies the design item's unique id. Without a new one, the same reward
    // granted twice would bring the same id into the stock twice.
    if (item) item->RenewUniqId();
    return item;
}

// --- save record ----------------------------------------------------------------------------

ServerPlayerInventory ItemInventory::Serialize() const {
    ServerPlayerInventory record;
    record.Items.reserve(_items.size() + _keptItemRecords.size());
    for (const ItemPtr& entry : _items) {
        if (auto* item = dynamic_cast<const Item*>(entry.get())) record.Items.push_back(item->Serialize());
    }
    // Kept records are written after the live entries, so they may change position in the save but
    // not content.
    for (const ServerPlayerItem& kept : _keptItemRecords) record.Items.push_back(kept);
    record.Storages.reserve(_storages.size());
    for (const auto& storage : _storages) record.Storages.push_back(storage->Serialize());
    return record;
}

void ItemInventory::Deserialize(const ServerPlayerInventory& record, const SerializerParams& prms) {
    // A scope guard: its destructor switches the index off on each way out of the read, an
    // exception included.
    struct Indexed {
        ItemInventory& inventory;
        ~Indexed() { inventory.IndexEntriesByProfile(false); }
    } indexed{*this};
    IndexEntriesByProfile(true);
    for (const ServerPlayerItem& itemRecord : record.Items) {
        ItemPtr item = CreateItem(itemRecord, prms.itemProfiles);
        // Casting a null item gives null, so the one test below covers a class the factory does
        // not know.
        auto* readable = dynamic_cast<Item*>(item.get());
        if (!readable) {
            // A newer game's item, or a damaged record: the player still owns it.
            engine::Log::Warning("Item " + itemRecord.Id + " of class '" + itemRecord.Class +
                                 "' is kept as saved and written back unchanged");
            _keptItemRecords.push_back(itemRecord);
            continue;
        }
        readable->Deserialize(itemRecord, prms);
        // The saved ids stay as they are: the saved slots name them.
        AddItem(item, false);
    }
    std::vector<std::unique_ptr<Storage>> storages;
    SerializerParams storagePrms = prms;
    // Lets the storages find the entries read above, which is why the items have to come first.
    // The caller's parameters are const, hence the copy.
    storagePrms.inventory = this;
    for (const ServerPlayerStorage& storageRecord : record.Storages) {
        auto storage = std::make_unique<Storage>();
        storage->Deserialize(storageRecord, storagePrms);
        storages.push_back(std::move(storage));
    }
    // Put in place once all of them are read; until then DefaultStorage answers as it did before
    // the call, with null on a fresh inventory.
    _storages = std::move(storages);
}

} // namespace game
