#pragma once
#include <vector>

namespace game {

class BuildingData;
class CharacterData;
class CustomObjectData;

// The read side of the player's profile. The one player service answers it together with
// IPlayerLogic, so a change made through either is seen at once through the other. Its queries
// join here as the profile is built.
class IPlayerData {
public:
    virtual ~IPlayerData() = default;

    // characters
    // The live records, in list order (a fresh list each call).
    virtual std::vector<CharacterData*> Characters() const = 0;

    // camp objects
    // The live records, in list order (a fresh list each call).
    virtual std::vector<BuildingData*> Buildings() const = 0;
    virtual std::vector<CustomObjectData*> CustomObjects() const = 0;

    // counters
    virtual int BattlesCount() const = 0;
    virtual int CompletedOrdersCount() const = 0;
};

} // namespace game
