#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/async/Result.h"
#include "engine/async/Task.h"
#include "engine/rx/ReactiveProperty.h"

namespace game {

class AdventureMapData;
class BuildingData;
class CastleData;
class CharacterData;
class CustomObjectData;
class ItemInventory;
class OffersData;
class PvPData;
class ShopData;
class StorageData;
class VanData;

// The read side of the player's profile. The one player service answers it together with
// IPlayerLogic, so a change made through either is seen at once through the other.
class IPlayerData {
public:
    // (episode index, quest index); a quest of -1 means none started in the episode yet.
    using EpisodeQuestPair = std::pair<int, int>;

    virtual ~IPlayerData() = default;

    // identity
    // The device's unique identifier once start-up has set it; empty before.
    virtual const std::string& PlayerId() const = 0;
    // The game clock of the save that was loaded (0 for a new profile); later saves leave it.
    virtual int LastSavedTime() const = 0;
    // True unless this run loaded the profile from the file.
    virtual bool IsFirstStart() const = 0;

    // observable values: each a view over the profile's own value, with every later change
    virtual const engine::IReadOnlyReactiveProperty<std::string>& PlayerName() const = 0;
    virtual const engine::IReadOnlyReactiveProperty<int>& Coins() const = 0;
    // 0 until start-up has loaded or made a profile.
    virtual const engine::IReadOnlyReactiveProperty<int>& Level() const = 0;
    virtual const engine::IReadOnlyReactiveProperty<int>& Experience() const = 0;
    // Computed by the player service, never saved.
    virtual const engine::IReadOnlyReactiveProperty<int>& BattlePower() const = 0;
    virtual const engine::IReadOnlyReactiveProperty<int>& OrderSlots() const = 0;
    virtual const engine::IReadOnlyReactiveProperty<int>& GameScenarioStep() const = 0;
    virtual const engine::IReadOnlyReactiveProperty<EpisodeQuestPair>& EpisodeQuest() const = 0;

    // camp: the live records, in list order (a fresh list each call: changing the list does not
    // change the profile)
    virtual std::vector<CharacterData*> Characters() const = 0;
    virtual std::vector<StorageData*> Storages() const = 0;
    // Every building, the storage included; this list is the one upgrades change.
    virtual std::vector<BuildingData*> Buildings() const = 0;
    virtual std::vector<CustomObjectData*> CustomObjects() const = 0;
    virtual std::vector<std::string> RemovedResourceIds() const = 0;
    // The inventory itself.
    virtual ItemInventory& Inventory() const = 0;

    // counters
    virtual int BattlesCount() const = 0;
    virtual int CompletedOrdersCount() const = 0;
    // Tools made, one count per equipment type (20 entries).
    virtual std::vector<int> CreatedToolsCounts() const = 0;

    // state of the map, offers, shop, castle and van: the objects themselves
    virtual AdventureMapData& AdventureMapsData() const = 0;
    virtual game::OffersData& OffersData() const = 0;
    virtual game::ShopData& ShopData() const = 0;
    virtual game::CastleData& CastleData() const = 0;
    virtual game::VanData& VanData() const = 0;
    virtual game::PvPData& PvPData() const = 0;

    // the file
    virtual engine::Task<engine::Result<void>> Load() = 0;
    // The record is taken at the call; a profile of level 0 is refused with "Profile is empty.".
    virtual engine::Task<engine::Result<void>> Save() = 0;
};

} // namespace game
