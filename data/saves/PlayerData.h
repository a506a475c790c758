#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/analytics/AnalyticsEvent.h"
#include "core/analytics/IClickHouseServerParameterSetter.h"
#include "data/items/ItemEnums.h"
#include "data/records/AdventureMapData.h"
#include "data/records/CastleData.h"
#include "data/records/CharacterData.h"
#include "data/records/CustomObjectData.h"
#include "data/records/OffersData.h"
#include "data/records/ShopData.h"
#include "data/records/StorageData.h"
#include "data/records/VanData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IRepository.h"
#include "data/saves/ISerializer.h"
#include "data/saves/PvPData.h"
#include "data/saves/ServerPlayer.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class FPSController;
class IGameData;

// The player's profile in memory, and its mapping to the save record tree. The player service
// (PlayerLogic) derives from it and makes every change; this class holds the state, reads and
// writes the profile file through the local repository, and fills the common parameters of the
// game's analytics events.
class PlayerData : public engine::Component,
                   public IPlayerData,
                   public ISerializer<ServerPlayer>,
                   public IClickHouseServerParameterSetter {
public:
    // Key of the run counter in the key-value settings.
    static constexpr std::string_view SESSION_ID_TOKEN = "SessionId";
    static constexpr std::string_view kProfileIsEmpty = "Profile is empty.";
    // The building profile of the camp's storage, which every profile holds once.
    static constexpr std::string_view kStorageBuildingTypeId = "id-building-storage";

    PlayerData();
    ~PlayerData() override;

    // services
    void Inject();
    // Tests and tools: the repository and design data that Inject would take from the container.
    void SetRepository(engine::Ref<IRepository<ServerPlayer>> repository) { localRepo = repository; }
    void SetGameData(engine::Ref<IGameData> gameData) { _gameData = gameData; }

    // IPlayerData: identity
    const std::string& PlayerId() const override { return _playerId; }
    int LastSavedTime() const override { return lastSavedTime; }
    bool IsFirstStart() const override { return _isFirstStart; }

    // IPlayerData: observable values
    const engine::IReadOnlyReactiveProperty<std::string>& PlayerName() const override { return _playerName; }
    const engine::IReadOnlyReactiveProperty<int>& Coins() const override { return _coins; }
    const engine::IReadOnlyReactiveProperty<int>& Level() const override { return _level; }
    const engine::IReadOnlyReactiveProperty<int>& Experience() const override { return _experience; }
    const engine::IReadOnlyReactiveProperty<int>& BattlePower() const override { return _battlePower; }
    const engine::IReadOnlyReactiveProperty<int>& OrderSlots() const override { return _orderSlots; }
    const engine::IReadOnlyReactiveProperty<int>& GameScenarioStep() const override { return _gameScenarioStep; }
    const engine::IReadOnlyReactiveProperty<EpisodeQuestPair>& EpisodeQuest() const override { return _episodeQuest; }

    // IPlayerData: camp
    std::vector<CharacterData*> Characters() const override;
    std::vector<StorageData*> Storages() const override;
    std::vector<BuildingData*> Buildings() const override;
    std::vector<CustomObjectData*> CustomObjects() const override;
    std::vector<std::string> RemovedResourceIds() const override { return _removedResourceIds; }
    ItemInventory& Inventory() const override { return *_inventory; }
    // The characters, in list order, that wear something in that equipment slot; Nothing: all.
    virtual std::vector<CharacterData*> GetCharacterHasEquipment(EquipmentType equipmentType) const;

    // IPlayerData: counters
    int BattlesCount() const override { return _battlesCount; }
    int CompletedOrdersCount() const override { return _completedOrdersCount; }
    std::vector<int> CreatedToolsCounts() const override { return GetCreatedToolsCounts(); }
    // A missing or empty list becomes 20 zeros (and stays so); a copy.
    std::vector<int> GetCreatedToolsCounts() const;
    // The player's named parameters (story flags, "location_index", ...), in the order they
    // were first set.
    const StringMap& NamedParameters() const { return _dictParams; }

    // IPlayerData: state objects
    AdventureMapData& AdventureMapsData() const override { return *_adventureMapsData; }
    game::OffersData& OffersData() const override { return *_offersData; }
    game::ShopData& ShopData() const override { return *_shopData; }
    game::CastleData& CastleData() const override { return *_castleData; }
    game::VanData& VanData() const override { return *_vanData; }
    game::PvPData& PvPData() const override { return *_pvpData; }
    // The player-versus-player state as the profile file holds it.
    ServerPlayerPvPInfo PvPRecord() const { return _pvpData->Serialize(); }

    // IPlayerData: the file
    // Reads the profile file; on success the profile becomes what it holds. A failure (the
    // repository's error text) leaves the profile untouched.
    engine::Task<engine::Result<void>> Load() override;
    // Takes the record now and hands it to the repository, whose answer the task passes on.
    engine::Task<engine::Result<void>> Save() override;

    // save record
    ServerPlayer Serialize() const override;
    // `prms` is not used: the design data of the profile is the context of every part.
    void Deserialize(const ServerPlayer& json, const SerializerParams& prms) override;

    // analytics
    // Fills the player's part of an analytics event; the first call of a run counts the run.
    void SetCommonParams(CommonParameters& commonParameters) override;
    // Events of the game's own analytics carry nothing more of the player.
    void SetCommonParams(std::string_view /*evName*/, StringMap& /*prms*/) override {}
    // "MM-dd-yyyy HH:mm:ss.ff" of a local time (milliseconds with at least two digits).
    static std::string FormatClientTimestamp(int month, int day, int year, int hour, int minute, int second,
                                             int millisecond);

protected:
    // The context the parts of the profile read their records with.
    SerializerParams ReadContext() const;

    engine::Ref<IRepository<ServerPlayer>> localRepo;
    engine::Ref<IGameData> _gameData;
    std::string _playerId;
    int _sessionId = 0;   // 0 until the run's first analytics event
    bool _isFirstStart = true;
    engine::ReactiveProperty<std::string> _playerName{std::string()};
    engine::ReactiveProperty<int> _coins{0};
    std::unique_ptr<ItemInventory> _inventory;
    engine::ReactiveProperty<int> _level{0};   // 0: no profile yet
    engine::ReactiveProperty<int> _experience{0};
    engine::ReactiveProperty<int> _battlePower{0};
    engine::ReactiveProperty<int> _orderSlots{0};
    engine::ReactiveProperty<EpisodeQuestPair> _episodeQuest{EpisodeQuestPair(0, 0)};
    engine::ReactiveProperty<int> _gameScenarioStep{0};
    std::vector<std::unique_ptr<CharacterData>> _characters;
    // The storage building is in both lists (one object in a new profile; after a load each list
    // holds its own record, and the one under Buildings is authoritative).
    std::vector<std::shared_ptr<StorageData>> _storages;
    std::vector<std::shared_ptr<BuildingData>> _buildings;
    std::vector<std::unique_ptr<CustomObjectData>> _customObjects;
    std::vector<std::string> _removedResourceIds;
    StringMap _dictParams;
    int _battlesCount = 0;
    int _completedOrdersCount = 0;
    std::unique_ptr<AdventureMapData> _adventureMapsData;
    std::unique_ptr<game::OffersData> _offersData;
    std::unique_ptr<game::ShopData> _shopData;
    std::unique_ptr<game::CastleData> _castleData;
    std::unique_ptr<game::VanData> _vanData;
    std::unique_ptr<game::PvPData> _pvpData;
    mutable std::vector<int> _createdToolsCounts;   // filled with 20 zeros on first read
    engine::Ref<FPSController> fpsController;       // the scene's frame-rate meter, looked up when first needed
    int lastSavedTime = 0;
};

} // namespace game
