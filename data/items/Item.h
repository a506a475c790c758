#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/items/DesignItems.h"
#include "data/items/IItem.h"
#include "data/saves/ISerializer.h"
#include "data/saves/RecordClassNames.h"
#include "data/saves/ServerPlayerItem.h"

namespace game {

// A plain item: resources and everything without a wear value. Also the form of the items inside
// the design data (recipe costs and results, prices, rewards, offer contents), which become
// items of their profile's class when they enter the player's stock (ItemInventory::CreateItem).
//
// Every item gets a new random unique id when it is made, copies included.
class Item : public IItem, public ISerializer<ServerPlayerItem> {
public:
    static constexpr std::string_view kClassName = RecordClassNames::Item;

    // An empty item, to read a record into.
    Item();
    Item(const game::ItemProfile* profile, int amount);
    // The profile and amount of `item` (not its class or wear) under a new unique id.
    explicit Item(const IItem& item);
    Item(const IItem& item, int amount);
    Item(const Item& other);
    Item& operator=(const Item&) = delete;
    ~Item() override = default;

    // IItem
    const std::string& UniqId() const override { return _uniqId; }
    int Amount() const override { return _amount; }
    const game::ItemProfile* ItemProfile() const override { return _itemProfile; }
    // Amounts saturate at the largest 32-bit value.
    bool Add(int amount) override;
    bool Remove(int amount) override;
    bool Equal(const IItem* item, bool ignoreAmount) const override;
    std::string_view GetMyClassName() const override { return kClassName; }
    void RenewUniqId() override;

    // save record
    ServerPlayerItem Serialize() const override;
    // Needs prms.itemProfiles to find the profile; an unknown id leaves the item without one
    // but keeps the id, so the record is written back as it was read.
    void Deserialize(const ServerPlayerItem& record, const SerializerParams& prms) override;

    // The profile id the item was made or read with (the profile's, or the saved text when the
    // design data does not know it).
    const std::string& ItemId() const { return _itemId; }

protected:
    // The value of the named record parameter (first match), or null.
    static const std::string* FindParameter(const ServerPlayerItem& record, std::string_view name);

private:
    int _amount = 0;
    const game::ItemProfile* _itemProfile = nullptr;   // shared design record, never freed here
    std::string _uniqId;
    std::string _itemId;
};

// The profile id of any item: its profile's, or the saved text of an item whose profile the
// design data does not know.
const std::string& ItemIdOf(const IItem& item);

// Items of the player's own, made anew from a list of the design data (a price, a reward); its
// empty entries are passed over.
std::vector<ItemPtr> NewItemsFrom(const DesignItems& items);

} // namespace game
