/*
 * Builds item profiles in memory and serves them through the lookup interface that item loading
 * reads. Each builder makes one profile, fills in the fields its kind needs and passes it to a
 * shared store that owns it, then returns a reference the caller may go on changing. The same
 * table is handed to deserialization as a plain pointer. It therefore has to outlive the
 * references, the lookup results and the items built on them.
 */
#pragma once
// A small item table for the item, storage and inventory tests, standing in for the game data.
#include <memory>
#include <string>
#include <vector>

#include "data/items/EquipmentItemProfile.h"
#include "data/items/FoodItemProfile.h"
#include "data/items/IItemProfiles.h"
#include "data/items/ItemProfile.h"
#include "data/saves/ISerializer.h"
#include "data/saves/RecordClassNames.h"

namespace itemtest {

class ItemTable : public game::IItemProfiles {
public:
    // No class name is set here, unlike in the other builders, so the profile keeps the one it was
    // constructed with.
    game::ItemProfile& Resource(std::string id, int maxAmountInSlot = 20) {
        auto profile = std::make_unique<game::ItemProfile>();
        profile->SetId(std::move(id));
        profile->SetType(game::ItemType::Resource);
        profile->SetMaxAmountInSlot(maxAmountInSlot);
        return Keep(std::move(profile));
    }
    game::EquipmentItemProfile& Tool(std::string id, int maxUsingLimit = 100,
                                     game::EquipmentType slot = game::EquipmentType::Axe) {
        auto profile = std::make_unique<game::EquipmentItemProfile>(game::ItemType::Tool);
        profile->SetId(std::move(id));
        profile->SetClass(std::string(game::RecordClassNames::ItemTool));
        profile->SetEquipmentType(slot);
        profile->SetMaxUsingLimit(maxUsingLimit);
        return Keep(std::move(profile));
    }
    game::SpeedupItemProfile& Speedup(std::string id) {
        auto profile = std::make_unique<game::SpeedupItemProfile>();
        profile->SetId(std::move(id));
        profile->SetClass(std::string(game::RecordClassNames::ItemSpeedup));
        profile->SetMaxAmountInSlot(10);
        return Keep(std::move(profile));
    }
    game::FoodItemProfile& Food(std::string id, int maxUsingLimit = 50, int maxAmountInSlot = 10) {
        auto profile = std::make_unique<game::FoodItemProfile>();
        profile->SetId(std::move(id));
        profile->SetType(game::ItemType::Food);
        profile->SetClass(std::string(game::RecordClassNames::ItemFood));
        profile->SetMaxUsingLimit(maxUsingLimit);
        profile->SetMaxAmountInSlot(maxAmountInSlot);
        return Keep(std::move(profile));
    }

    // Scans in order of insertion, so the first of two equal ids wins. An unknown id gives null,
    // which the tests use to load records without a profile.
    const game::ItemProfile* GetItemProfile(std::string_view id) const override {
        for (const auto& profile : _profiles) {
            if (profile->Id() == id) return profile.get();
        }
        return nullptr;
    }

    // Stores the address of this table, so the result must not be used after the table is gone.
    game::SerializerParams Params() const {
        game::SerializerParams prms;
        prms.itemProfiles = this;
        return prms;
    }

private:
    template <class P> P& Keep(std::unique_ptr<P> profile) {
        // The reference is taken before the move empties the pointer. It stays valid when the
        // vector grows, because only the owning pointers move, not the profiles.
        P& ref = *profile;
        _profiles.push_back(std::move(profile));
        return ref;
    }

    std::vector<std::unique_ptr<game::ItemProfile>> _profiles;
};

} // namespace itemtest
