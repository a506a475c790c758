#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/saves/IPlayerLogic.h"
#include "data/saves/PlayerData.h"
#include "engine/rx/Disposable.h"
#include "engine/reflect/Fields.h"

namespace game {

class GameController;
class IGameFactory;
class IGameScenarioSystem;
class IOffersController;
class IUISystem;
class LevelInfo;

// The player service: the one component on "PlayerDataAndLogic", the profile (PlayerData) and
// every operation that changes it. Start-up loads the design data and the profile here, or makes
// a new profile when there is none to read.
class PlayerLogic : public PlayerData, public IPlayerLogic {
public:
    static constexpr std::string_view kNewPlayerNameTextId = "text-id-profile-popup-new-player";
    static constexpr std::string_view kTutorialOpponentPoiId = "AdvMap_01_PVP_00_Tutorial";

    // start-up
    bool SetupProcessingNow() const override { return _setupProcess; }
    // Always succeeds: whatever it finds, the game starts with a profile.
    engine::Task<engine::Result<void>> Setup(std::shared_ptr<GameLoadingOperation> loadingOperation) override;
    void UpdateAfterChangingStage(engine::Ref<IGameStage> stage) override;
    void ResetPlayerProfile() override;

    // battle power
    // BattlePower = the sum of the characters' battle power, but for those in a healing building.
    void RecalculateBattlePower() override;

    // progress
    void AddExperience(int exp) override;
    void SetScenarioStep(int step) override;
    void StartQuest(int epIndex, int qIndex) override;
    void ApplyQuest(int epIndex, int qIndex) override;
    bool QuestCompleted(int epIndex, int qIndex) override;
    void SetPlayerName(std::string name) override;
    // The tutorial asks for a save when it pauses.
    void TutorialStopNow() { StartSave(); }
    void SetNextTutorialStep() {}

    // named parameters and custom objects
    static constexpr std::string_view MAP_TILE_DESC_TOKEN = "map-tile-desc";
    std::string GetParameterValue(std::string_view name) const override;
    int GetParameterValueInt(std::string_view name) const override;
    void SetParameter(std::string_view name, std::string value, bool saveNow) override;
    void ProcessingActionParameters(const std::vector<ActionParameter>* parameters) override;
    void ChangeCustomObjectState(std::string_view id, int newState) override;
    int GetCustomObjectState(std::string_view id) const override;
    void AddRemovedResourse(std::string resId) override { _removedResourceIds.push_back(std::move(resId)); }

    // equipment and tools
    // The item goes on the character (the piece it replaces back to the storage unless worn out)
    // and one piece of it leaves the storage. False when there is no such character.
    bool EquipItem(std::string_view charId, const ItemPtr& item) override;
    // Wears the tool in that slot; anything else there, or nothing, is left alone.
    void SetDamageForTool(std::string_view charId, EquipmentType equipmentType, float damageValue) override;
    // Whether a character wears such equipment or the stock holds it; when not, `retRequiredTool`
    // is the design data's equipment of that type.
    bool ExistRequiredTool(EquipmentType equipmentType, const EquipmentItemProfile*& retRequiredTool,
                           bool toolIsBrokenIsToolNotExist) const override;
    // Counts a crafted piece of equipment by its type; other items are not counted.
    void IncrementCreatedToolCount(const ItemProfile* createdItemProfile) override;
    // The character a shop's character item stands for; "" for any other item.
    std::string GetCharacterIdFromCharacterItem(std::string_view charItemId) const override;

    // adventure map
    // "x,y,index,value": the stored tile at (x, y) takes value at that index of its progress
    // values, then the bus is asked for a save. Anything else changes nothing.
    void UpdateMapTileProgressValue(std::string_view prms);
    bool SetUsingMapTile(engine::Vector2Int pos) override;

    // services
    void Inject();

    // save record: the profile with its work orders
    ServerPlayer Serialize() const override;
    void Deserialize(const ServerPlayer& json, const SerializerParams& prms) override;
    // The work orders as saved, kept and written back until the orders join the service.
    const std::vector<ServerPlayerOrder2>& OrderRecords() const { return _orderRecords; }

    // engine
    void Reflect(engine::Fields& /*f*/) override {}
    void OnDestroyed() override { disp.Dispose(); }

private:
    // The localised name of a player who has not chosen one.
    std::string NewPlayerName() const;
    // Starts a save without waiting for it (the repository logs a failure).
    void StartSave();
    CharacterData* FindCharacter(std::string_view charId) const;
    // The items and characters a level row grants when the player leaves that level.
    void GrantLevelReward(const LevelInfo& row);
    // Re-stacks the inventory when the storage's level changed the stack limits.
    void UpdateItemsAndRegroup();
    // The player-versus-player state of a new player.
    void PvPFirstSetup();

    engine::Ref<IGameFactory> gameFactory;
    engine::Ref<IGameScenarioSystem> gameScenarioSystem;
    engine::Ref<IUISystem> _uiSystem;
    engine::Ref<IOffersController> _offersController;
    engine::Ref<GameController> gameController;
    bool _setupProcess = false;   // true while Setup runs
    engine::Disposable disp;      // the save requests of the message bus
    std::vector<ServerPlayerOrder2> _orderRecords;
};

} // namespace game
