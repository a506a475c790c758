#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "data/items/ItemEnums.h"

namespace game {

class CustomObjectData;
class IItem;

// The read side of the player's profile. The one player service answers it together with
// IPlayerLogic, so a change made through either is seen at once through the other. Its queries
// join here as the profile is built.
class IPlayerData {
public:
    virtual ~IPlayerData() = default;

    // camp objects
    // The live records, in list order (a fresh list each call).
    virtual std::vector<CustomObjectData*> CustomObjects() const = 0;

    // counters
    virtual int BattlesCount() const = 0;
    virtual int CompletedOrdersCount() const = 0;

    // what the design data's rules read of the profile (a profile without characters or
    // buildings answers none)
    // The item that the player's character with that profile id wears in that slot, null when it
    // wears nothing there; false when the player has no character with that id.
    virtual bool FindCharacterEquipment(std::string_view /*characterId*/, EquipmentType /*type*/, const IItem*& worn) const {
        worn = nullptr;
        return false;
    }
    // The level of the player's first building of type "id-building-storage"; none without one.
    virtual std::optional<int> GetStorageBuildingLevel() const { return std::nullopt; }
};

} // namespace game
