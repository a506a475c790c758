#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace game {

class ItemProfile;

// One stack of one kind of thing: an amount of an item profile under a unique id. The stock,
// worn equipment, order results and the item lists of the design data all hold items through
// this view. Two items are one stack when they are Equal ignoring the amount.
class IItem {
public:
    virtual ~IItem() = default;

    // identity
    virtual const std::string& UniqId() const = 0;
    virtual int Amount() const = 0;
    // The shared design record; null when the design data does not know the saved id.
    virtual const game::ItemProfile* ItemProfile() const = 0;

    // amount: a negative amount is refused (logged, false); Remove floors at 0
    virtual bool Add(int amount) = 0;
    virtual bool Remove(int amount) = 0;

    // Same profile id, same class, same wear; and the same amount unless it is ignored.
    virtual bool Equal(const IItem* item, bool ignoreAmount) const = 0;
    // The class name written in the item's save record.
    virtual std::string_view GetMyClassName() const = 0;
    virtual void RenewUniqId() = 0;
};

// Items are shared: the inventory keeps an added object as its entry, and the events hand the
// same object to their listeners.
using ItemPtr = std::shared_ptr<IItem>;

} // namespace game
