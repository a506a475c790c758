/*
 * Keeps an item's amount, profile pointer, profile id text and unique id, and moves them to and
 * from a save record. Class names are asked for through the virtual GetMyClassName, so a subclass
 * that calls the base Equal or Serialize is compared and saved under its own class. The id text is
 * held beside the profile pointer because the pointer is null for an id the design data does not
 * know, and the text must still reach the next save.
 */
#include "data/items/Item.h"

#include <algorithm>
#include <climits>

#include "data/items/IItemProfiles.h"
#include "data/items/ItemProfile.h"
#include "engine/core/Random.h"
#include "engine/platform/Log.h"
#include "engine/text/Uuid.h"

namespace game {

namespace {

std::string NewUniqId() { return engine::NewUuidV4(engine::Random::Shared()); }

} // namespace

const std::string& ItemIdOf(const IItem& item) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string kNone;
    // Item and its subclasses answer with their stored text, which is there even when the profile
    // is null.
    if (auto* plain = dynamic_cast<const Item*>(&item)) return plain->ItemId();
    return item.ItemProfile() ? item.ItemProfile()->Id() : kNone;
}

Item::Item() : _uniqId(NewUniqId()) {}

Item::Item(const game::ItemProfile* profile, int amount)
    : _amount(amount), _itemProfile(profile), _uniqId(NewUniqId()), _itemId(profile ? profile->Id() : std::string()) {}

Item::Item(const IItem& item) : Item(item, item.Amount()) {}

Item::Item(const IItem& item, int amount)
    : _amount(amount), _itemProfile(item.ItemProfile()), _uniqId(NewUniqId()), _itemId(ItemIdOf(item)) {}

// The cast selects the IItem constructor; without it this constructor would delegate to itself.
Item::Item(const Item& other) : Item(static_cast<const IItem&>(other)) {}

bool Item::Add(int amount) {
    if (amount < 0) {
        engine::Log::Error("Cannot add a negative amount (" + std::to_string(amount) + ") to item " + _itemId);
        return false;
    }
    // Summed in 64 bits, so the clamp sees the true total: 2147483000 + 1000 becomes 2147483647
    // instead of overflowing.
    _amount = static_cast<int>(std::min<long long>(static_cast<long long>(_amount) + amount, INT_MAX));
    return true;
}

bool Item::Remove(int amount) {
    if (amount < 0) {
        engine::Log::Error("Cannot remove a negative amount (" + std::to_string(amount) + ") from item " + _itemId);
        return false;
    }
    // Removing 5 from 3 leaves 0 and still returns true, so a caller that needs the amount really
    // taken must work it out beforehand.
    _amount = _amount > amount ? _amount - amount : 0;
    return true;
}

bool Item::Equal(const IItem* item, bool ignoreAmount) const {
    // An item without a profile equals nothing, not even itself, so unknown items do not merge.
    if (!item || !item->ItemProfile() || !_itemProfile) return false;
    if (item->ItemProfile()->Id() != _itemProfile->Id()) return false;
    if (item->GetMyClassName() != GetMyClassName()) return false;
    return ignoreAmount || item->Amount() == _amount;
}

void Item::RenewUniqId() { _uniqId = NewUniqId(); }

ServerPlayerItem Item::Serialize() const {
    ServerPlayerItem record;
    record.Class = std::string(GetMyClassName());
    record.Id = _itemProfile ? _itemProfile->Id() : _itemId;
    record.UniqId = _uniqId;
    record.Amount = _amount;
    return record;
}

void Item::Deserialize(const ServerPlayerItem& record, const SerializerParams& prms) {
    // The constructor has already given this object an id, so an empty saved one just leaves that
    // in place.
    if (record.UniqId.empty()) {
        engine::Log::Warning("Item " + record.Id + " was saved without a unique id; it gets a new one");
    } else {
        _uniqId = record.UniqId;
    }
    if (record.Amount < 0) {
        engine::Log::Warning("Item " + record.Id + " was saved with a negative amount; it reads as 0");
        _amount = 0;
    } else {
        _amount = record.Amount;
    }
    // Stored ahead of the profile lookup, so the id survives both ways of ending without a
    // profile.
    _itemId = record.Id;
    if (!prms.itemProfiles) {
        engine::Log::Error("Item " + record.Id + " is read without the design data; it has no profile");
        _itemProfile = nullptr;
        return;
    }
    _itemProfile = prms.itemProfiles->GetItemProfile(record.Id);
    if (!_itemProfile) engine::Log::Warning("Item " + record.Id + " is not in the design data; it is kept as saved");
}

const std::string* Item::FindParameter(const ServerPlayerItem& record, std::string_view name) {
    for (const ServerPlayerParameter& parameter : record.Parameters) {
        if (parameter.Name == name) return &parameter.Value;
    }
    return nullptr;
}

std::vector<ItemPtr> NewItemsFrom(const DesignItems& items) {
    std::vector<ItemPtr> out;
    for (const auto& item : items) {
        if (item) out.push_back(std::make_shared<Item>(*item));
    }
    return out;
}

} // namespace game
