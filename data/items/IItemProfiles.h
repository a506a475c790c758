#pragma once
#include <string_view>

namespace game {

class ItemProfile;

// The item table of the design data, as the items, storages and inventory need it: turning a
// saved profile id back into its profile. The game data service implements it.
class IItemProfiles {
public:
    virtual ~IItemProfiles() = default;

    // The profile with that id (exact text), or null when the tables hold none.
    virtual const ItemProfile* GetItemProfile(std::string_view id) const = 0;
};

} // namespace game
