#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/items/IItemProfiles.h"
#include "data/items/ItemEnums.h"
#include "data/items/LevelsProfile.h"
#include "data/records/IRecordProfiles.h"
#include "engine/async/Result.h"
#include "engine/async/Task.h"

namespace game {

class AnimalProfile;
class BuildingProfile;
class CharacterProfile;
class CraftRecipe;
class EquipmentItemProfile;
class GameDataModuleBase;
class IOrder2;
class IOrder2Actor;
class IPlayerData;
class ItemProfile;
class LocationGeneration2Profile;
class MobProfile;
class OffersProfile;
class QuestInfo;
struct CastleDataProfile;
struct ShopDataProfile;
struct StorageDataProfile;

// The design data: every table the game's authors set up, and the lookups and rules on them.
// Read-only but for the item stack limits, which follow the storage level. The player service
// awaits Load before it reads the profile, and every other part of the game reaches the tables
// only through this interface (the profile's records through the two narrower ones it answers).
class IGameData : public IItemProfiles, public IRecordProfiles {
public:
    // data modules
    virtual const std::vector<std::unique_ptr<GameDataModuleBase>>& Modules() const = 0;
    // The first module of that kind, in module order; null when there is none.
    template <class T> const T* GetModule() const {
        for (const auto& module : Modules()) {
            if (const T* found = dynamic_cast<const T*>(module.get())) return found;
        }
        return nullptr;
    }

    // tables
    virtual const LevelsProfile& PlayerLevelsInfo() const = 0;
    virtual const game::OffersProfile& OffersProfile() const = 0;
    const game::ShopDataProfile& ShopDataProfile() const override = 0;
    const game::CastleDataProfile& CastleDataProfile() const override = 0;
    virtual const LocationGeneration2Profile& LocGen2Profile() const = 0;
    virtual const game::StorageDataProfile& StorageDataProfile() const = 0;
    // Item profiles are not const: their stack limits follow the storage level.
    virtual const std::vector<ItemProfile*>& Items() const = 0;
    virtual const std::vector<const BuildingProfile*>& Buildings() const = 0;
    virtual const std::vector<const MobProfile*>& Mobs() const = 0;
    // The characters a new profile starts with.
    virtual const std::vector<std::string>& InitialCharacterIds() const = 0;
    // In design order: level-up units are taken from it by index.
    virtual const std::vector<const CharacterProfile*>& Characters() const = 0;
    // The camp animals (the animal spawners name them by id).
    virtual const std::vector<const AnimalProfile*>& Animals() const = 0;

    // loading
    // Reads and checks the tables and collects the episodes; fails, naming the file and the key,
    // when a table cannot be read.
    virtual engine::Task<engine::Result<void>> Load() = 0;

    // lookups: none for an id the tables do not hold (ids are exact texts; a repeated id names its
    // last record)
    const ItemProfile* GetItemProfile(std::string_view id) const override = 0;
    // The first equipment profile (of any equipment kind) in item order with that type.
    virtual const EquipmentItemProfile* GetItemEquipmentProfile(EquipmentType type) const = 0;
    const CharacterProfile* GetCharacter(std::string_view id) const override = 0;
    // The character at that index of the list; none outside it.
    virtual const CharacterProfile* GetCharacter(int index) const = 0;
    const BuildingProfile* GetBuilding(std::string_view id) const override = 0;
    // Logs "Cannot find recipe: " and the id on every miss.
    virtual const CraftRecipe* GetCraftRecipe(std::string_view id) const = 0;
    virtual const MobProfile* GetMob(std::string_view id) const = 0;
    virtual const AnimalProfile* GetAnimal(std::string_view id) const = 0;
    // The quest at (episode index, quest index); none outside the episodes or their quests.
    virtual const QuestInfo* GetQuest(std::pair<int, int> episodeQuest) const = 0;

    // level table
    // A fresh copy of the row of player level `lvl` (levels count from 1); beyond the table a row
    // with an experience limit of 10000 and nothing else.
    virtual LevelInfo GetLevelInfo(int lvl) const = 0;
    // The player level from which the build menu offers the building: 15 when the player owns
    // one (the type ids of the player's buildings) or builds one (the profile ids of those under
    // construction), else the level of the first row that unlocks it, else 15.
    virtual int GetLevelBuildingUnlockedOn(std::string_view buildingId, std::span<const std::string> playerBuildingTypeIds,
                                           std::span<const std::string> buildingsInProcessIds) const = 0;
    // The unlock entry of that building found first from the row of playerLevel down to row 0:
    // the highest building level unlocked at that player level.
    virtual std::optional<UnlockBuildingInfo> GetBuildingUnlockedInfo(std::string_view buildingId, int playerLevel) const = 0;
    // The level of the first row that unlocks that (0-based) building level.
    virtual std::optional<int> GetPlayerLevelRequiredForBuildingLevel(std::string_view buildingId, int buildingLevel) const = 0;

    // rules
    // The energy an order costs the actor, as a factor: the EnergyConsumption effect of the tool
    // the actor's character wears for the order (1 without one), after the actor's own dividers.
    virtual float GetDecreaseEnergy(const IOrder2& order, IOrder2Actor& actor, const IPlayerData& pd) const = 0;
    // Gives the item profiles the stack limits of the player's storage level; true when a limit
    // changed.
    virtual bool UpdateItemsData(const IPlayerData& playerData) = 0;
};

} // namespace game
