#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/RecordFields.h"
#include "data/saves/RecordClassNames.h"

namespace game {

// One name/value pair: the parameters of items, orders, stages and the player's named parameters.
struct ServerPlayerParameter {
    std::string Name;
    std::string Value;

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("Name", s.Name);
        v("Value", s.Value);
    }
    bool operator==(const ServerPlayerParameter&) const = default;
};

// One item the player owns (or wears, or is given). `Class` names the item class that wrote it.
struct ServerPlayerItem {
    std::string Class;
    std::string Id;        // item profile id, "id-item-..."
    std::string UniqId;
    int Amount = 0;
    std::vector<ServerPlayerParameter> Parameters;  // class-specific: durability, portions, ...

    // The whole record as it was read when its class is not one this build knows; written back
    // as it was so a newer game's items survive this one. Empty for known classes.
    std::string UnknownClassJson;

    static bool IsKnownClass(std::string_view name) {
        return RecordClassNames::IsKnownOrEmpty(name, RecordClassNames::kItemClasses);
    }
    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("Class", s.Class);
        v("Id", s.Id);
        v("UniqId", s.UniqId);
        v("Amount", s.Amount);
        v("Parameters", s.Parameters);
    }
    bool operator==(const ServerPlayerItem&) const = default;
};

// A file writes "no item" as an item record of defaults: an empty class means none.
inline bool HoldsItem(const std::optional<ServerPlayerItem>& item) { return item && !item->Class.empty(); }

} // namespace game
