#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/items/DesignDataReader.h"
#include "data/items/GameDataTables.h"
#include "data/items/IGameData.h"
#include "data/items/ItemEnums.h"
#include "engine/assets/AssetRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace game {

class EpisodeInfo;

// The design-data service on the scene object "GameData": it reads the tables from the data
// folder when the player service awaits Load, checks them, and answers every lookup on them. The
// episodes are the EpisodeInfo objects under it, in story order.
class GameData : public engine::Component, public IGameData {
public:
    GameData();
    ~GameData() override;

    // IGameData: modules and tables
    const std::vector<std::unique_ptr<GameDataModuleBase>>& Modules() const override { return _tables.modules; }
    const LevelsProfile& PlayerLevelsInfo() const override { return _tables.levels; }
    const game::OffersProfile& OffersProfile() const override { return _tables.offers; }
    const game::ShopDataProfile& ShopDataProfile() const override { return _tables.shop; }
    const game::CastleDataProfile& CastleDataProfile() const override { return _tables.castle; }
    const LocationGeneration2Profile& LocGen2Profile() const override { return _tables.locGen2; }
    const game::StorageDataProfile& StorageDataProfile() const override { return _tables.storage; }
    const std::vector<ItemProfile*>& Items() const override { return _gameItems; }
    const std::vector<const BuildingProfile*>& Buildings() const override { return _gameBuildings; }
    const std::vector<const MobProfile*>& Mobs() const override { return _gameMobs; }
    const std::vector<std::string>& InitialCharacterIds() const override { return _tables.initialCharacterIds; }
    const std::vector<const CharacterProfile*>& Characters() const override { return _gameCharacters; }
    const std::vector<const AnimalProfile*>& Animals() const override { return _gameAnimals; }
    const std::vector<const CraftRecipe*>& CraftRecipes() const { return _gameCraftRecipes; }

    // IGameData: loading
    engine::Task<engine::Result<void>> Load() override;

    // IGameData: lookups
    const ItemProfile* GetItemProfile(std::string_view id) const override;
    const EquipmentItemProfile* GetItemEquipmentProfile(EquipmentType type) const override;
    const CharacterProfile* GetCharacter(std::string_view id) const override;
    const CharacterProfile* GetCharacter(int index) const override;
    const BuildingProfile* GetBuilding(std::string_view id) const override;
    const CraftRecipe* GetCraftRecipe(std::string_view id) const override;
    const MobProfile* GetMob(std::string_view id) const override;
    const AnimalProfile* GetAnimal(std::string_view id) const override;
    const QuestInfo* GetQuest(std::pair<int, int> episodeQuest) const override;

    // IGameData: level table
    LevelInfo GetLevelInfo(int lvl) const override;
    int GetLevelBuildingUnlockedOn(std::string_view buildingId, std::span<const std::string> playerBuildingTypeIds,
                                   std::span<const std::string> buildingsInProcessIds) const override;
    std::optional<UnlockBuildingInfo> GetBuildingUnlockedInfo(std::string_view buildingId, int playerLevel) const override;
    std::optional<int> GetPlayerLevelRequiredForBuildingLevel(std::string_view buildingId, int buildingLevel) const override;

    // IGameData: rules
    float GetDecreaseEnergy(const IOrder2& order, IOrder2Actor& actor, const IPlayerData& pd) const override;
    bool UpdateItemsData(const IPlayerData& playerData) override;

    // reading the tables
    // Reads and checks every table of the data folder now (Load does it once); false when they
    // could not be read, with every problem logged and kept in LoadReport. The tables stay empty
    // then: nothing half-read is ever answered.
    bool LoadTables();
    const DesignDataReport& LoadReport() const { return _loadReport; }
    // assets/data under the asset folder unless the scene names another folder.
    std::string DataFolder() const;
    void SetDataFolder(std::string folder) { _dataFolder = std::move(folder); }

    // filling from outside (tests and tools; the game reads its files). Each replaces a table
    // and forgets the id maps built so far; the records replaced stay alive, since other tables
    // may still point at them.
    void SetTables(GameDataTables tables);
    void SetItems(std::vector<std::unique_ptr<ItemProfile>> items);
    void SetCharacters(std::vector<std::unique_ptr<CharacterProfile>> characters);
    void SetMobs(std::vector<std::unique_ptr<MobProfile>> mobs);
    void SetBuildings(std::vector<std::unique_ptr<BuildingProfile>> buildings);
    void SetCraftRecipes(std::vector<std::unique_ptr<CraftRecipe>> recipes);

    // engine
    void Reflect(engine::Fields& f) override;

private:
    // Looked up by a view of the id, so a lookup builds no string.
    struct IdHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view id) const noexcept { return std::hash<std::string_view>{}(id); }
    };
    template <class T> using IdMap = std::unordered_map<std::string, T*, IdHash, std::equal_to<>>;

    void RebuildViews();
    void ForgetIdMaps();
    template <class T> void Retire(std::vector<std::unique_ptr<T>>& table);
    void CollectEpisodes();
    // Builds the episodes of the quest table under this object (none without the file); false,
    // reported, when the table names what the other tables lack.
    bool LoadQuestTable(const std::unordered_set<std::string>* textIds);

    // scene settings
    std::string _dataFolder;                       // "" is <assets>/data
    engine::TextAssetRef _localizationTable{"Localization/Localization"};   // text ids are checked against it

    // the tables, and the lists handed out over them
    GameDataTables _tables;
    std::vector<ItemProfile*> _gameItems;
    std::vector<const CharacterProfile*> _gameCharacters;
    std::vector<const MobProfile*> _gameMobs;
    std::vector<const AnimalProfile*> _gameAnimals;
    std::vector<const BuildingProfile*> _gameBuildings;
    std::vector<const CraftRecipe*> _gameCraftRecipes;
    std::vector<EpisodeInfo*> _episodes;           // filled by Load; children of this object
    std::vector<engine::Ref<engine::GameObject>> _questTableEpisodes;   // made from the quest table
    std::vector<std::shared_ptr<void>> _retired;   // replaced tables, kept for whoever points at them

    bool _tablesLoaded = false;
    DesignDataReport _loadReport;

    // id -> record maps, each built on its first lookup
    mutable std::unique_ptr<IdMap<ItemProfile>> _gameItemsDict;
    mutable std::unique_ptr<IdMap<const CharacterProfile>> _gameCharactersDict;
    mutable std::unique_ptr<IdMap<const BuildingProfile>> _gameBuildingsDict;
    mutable std::unique_ptr<IdMap<const CraftRecipe>> _gameCraftRecipesDict;
    mutable std::unique_ptr<IdMap<const MobProfile>> _gameMobsDict;
    mutable std::unique_ptr<IdMap<const AnimalProfile>> _gameAnimalsDict;
    // the first equipment profile of each equipment type, in item order; built on its first lookup
    mutable std::unique_ptr<std::array<const EquipmentItemProfile*, kEquipmentSlotCount>> _equipmentByType;
};

} // namespace game
