#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/camp/IBuilding.h"
#include "data/camp/IMiningOrderTargets.h"
#include "data/orders/IOrder2.h"
#include "data/orders/IOrder2Scheduler.h"
#include "data/orders/IOrderData.h"
#include "data/orders/IOrderTargets.h"
#include "data/saves/IPlayerLogic.h"
#include "data/saves/PlayerData.h"
#include "engine/reflect/Fields.h"
#include "engine/rx/Disposable.h"

namespace game {

class GameController;
class IGameFactory;
class IGameScenarioSystem;
class ICustomObject;
class IOffersController;
class IUISystem;
class LevelInfo;
class NotificationsController;

// The player service: the one component on "PlayerDataAndLogic", the profile (PlayerData) and
// every operation that changes it. Start-up loads the design data and the profile here, or makes
// a new profile when there is none to read.
class PlayerLogic : public PlayerData,
                    public IPlayerLogic,
                    public IOrderData,
                    public IOrderSchedulerHost,
                    public IOrderTargetFinder,
                    public IBuildingViewMaker,
                    public IMiningOrderTargets {
public:
    static constexpr std::string_view kNewPlayerNameTextId = "text-id-profile-popup-new-player";
    static constexpr std::string_view POI_ID_PVP_TUTORIAL = "AdvMap_01_PVP_00_Tutorial";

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
    // Once per id: a renewable resource comes back at every start and may be mined again and again.
    void AddRemovedResourse(std::string resId) override {
        if (std::find(_removedResourceIds.begin(), _removedResourceIds.end(), resId) == _removedResourceIds.end()) {
            _removedResourceIds.push_back(std::move(resId));
        }
    }
    // The scene set-up's share of the camp objects with states: each one (inactive ones too)
    // takes the state of its record, and one without a record gets a record of its state. Records
    // of objects the scene does not have are kept as they are. Saves when it added a record.
    void SetupSceneCustomObjects();
    // The militant stumps stand around their cutscene's centre while the story flag wants them.
    void CreateSuperCustomObjects();
    static constexpr std::string_view SHOW_MILITANT_STUMPS_PARAMETER = "show_militant_stumps";
    static constexpr engine::Vector3 kMilitantStumpsCentre{-12.6f, 0.f, 11.575f};
    static constexpr int kMilitantStumpsCount = 3;
    static constexpr float kMilitantStumpsRadius = 2.5f;

    // characters
    // The character with that profile joins once (a second call keeps the first record).
    void AddCharacter(const CharacterProfile& charProfile) override;
    CharacterData* GetCharacter(std::string_view id) const override;
    // The first character, in list order, with no hit points now or after the last battle.
    CharacterData* GetFirstWoundedCharacter() const override;
    // Characters without a usable weapon (none, not a tool, or worn out): any of them when
    // atLeastOne, else all of them (true without characters).
    bool CharsNoWeapons(bool atLeastOne) const override;
    // The first character whose weapon is worn out, and that weapon's profile.
    const CharacterProfile* GetCharWithBrokenWeapon(const BattleWeaponItemProfile*& weaponProfile) const override;
    void UpdateCharacterPos(std::string_view id, engine::Vector3 newPos) override;
    // One piece of the food (split off a stack) gives the character as much energy as it has
    // portions and the character has room for.
    void FeedCharacter(std::string_view charId, const std::shared_ptr<ItemFood>& foodItem) override;
    // A negative amount spends energy.
    void ActionEnergyDecrement(std::string_view charId, float decEnergy) override;
    void AddEnergy(std::string_view charId, float amount);
    // The tent's healing since the last call, for every character.
    void HealingCharactersRecalcHP();
    void StartHealingCharacter(std::string_view charId, const std::string& buildingId) override;
    void InstantHealCharacter(std::string_view charId) override;
    // Hit points become targetHP, within 0..1000.
    void HealCharacterTo(std::string_view charId, float targetHP) override;
    void DoCharacterDamage(std::string_view charId, float damage) override;
    // The hero "id-character-man" joins in his full battle set (no scene character, no save).
    void AddCharacterRizezevuWithFullEquip() override;
    void RemoveCharacterRizezevuWithFullEquip() override;
    // The hero stays only once the stump attacking the castle is beaten.
    void RemoveRizezevuIfNotFinishedCastleBattle() override;

    // equipment and tools
    // The item goes on the character (the piece it replaces back to the stock unless worn out)
    // and one piece of it leaves the storage. False, and nothing changes, when there is no such
    // character or the item cannot be worn (no equipment, or equipment of no slot).
    bool EquipItem(std::string_view charId, const ItemPtr& item) override;
    ItemPtr UnequipItem(std::string_view charId, EquipmentType equipmentType) override;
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

    // camp resources (PlayerLogicResources.cpp)
    bool ExistRequiredTool(const IResource& resource, const EquipmentItemProfile*& retRequiredTool,
                           bool toolIsBrokenIsToolNotExist) const override;
    bool CharacterHasRequiredTool(std::string_view charId, const IResource& resource,
                                  const EquipmentItemProfile*& retRequiredTool,
                                  bool toolIsBrokenIsToolNotExist) const override;
    void ClearRemovedResources(const std::vector<std::string>& removeResIds) override;

    // offers
    void PrepareOffer(const OfferInfo& offerInfo) override;
    // From preparing (when it was) to active.
    void StartOffer(const OfferInfo& offerInfo) override;
    // From active (when it was) to finished.
    void FinishOffer(const OfferInfo& offerInfo) override;
    // Records the showing of an active special offer; anything else changes nothing.
    void ShowSpecialOffer(const OfferInfo& offerInfo) override;
    void RemoveDiscount(const OfferInfo& offerInfo) override;
    // Grants the content of an active offer and counts the grant; null (nothing granted) when
    // the offer is not active. The record stays valid until the offer lists change.
    OfferData* AddOfferContent(const OfferInfo& offerInfo) override;

    // coins
    // A negative amount takes coins. The balance stops at the largest 32-bit value; a take
    // larger than the balance is refused (logged, nothing changes, no save).
    void AddCoins(int coins) override;
    // The price is the shop record's; false (nothing changes) when the price shown is another
    // one or the balance is below it.
    bool BuyOrderSlot(int coins) override;
    // The price of the next line of slots of that storage: one step more per line bought.
    int GetStorageSlotsLinePrice(int storageIndex) const override;
    // One item of that id into the storage for the price; saved with the next save. A deal of
    // the shop's table costs the table's price: false when the price shown is another one. False
    // (nothing changes) for a negative price, too few coins or a storage without room for it.
    bool BuyResources(std::string_view itemId, int hardCoinsPrice) override;
    // The shop's current free item (coins go to the balance), the queue moves on, and the
    // reminder of the next one is scheduled.
    void BuyFreeItem() override;
    // Copies of the items into the stock (coin and storage-slot entries are skipped), each
    // counted when it is equipment; what the storage has no slot for is kept in the inventory.
    void AddItems(const DesignItems& items, bool needSave) override;
    void AddOrderSlots(int slotsCount) override;
    void AddStorageSlots(int slotsCount) override;

    // buildings, castle and van (PlayerLogicBuildings.cpp)
    static constexpr std::string_view BUILDING_STORAGE_SCENE_OBJECT_NAME = "Building_Storage";
    void AddCreatedBuilding(std::shared_ptr<BuildingData> bData) override;
    // Text that is not a building record adds nothing (logged).
    void AddCreatedBuilding(const std::string& newBuildingInfo) override;
    // The stored record with that building's id goes up a level.
    void UpgradeBuilding(const BuildingData& bData) override;
    void UpgradeBuilding(const std::string& newBuildingInfo) override;
    void UpgradeBuilding(const IBuilding& bView) override;
    void RestoreCreatedBuildings(const std::vector<BuildingData*>& records) override;
    void UpdateBuildingPos(const IBuilding& buildingView) override;
    IBuilding* GetStorageBuilding(const std::vector<ItemPtr>& items = {}) override;
    // The scene set-up's records of the camp: the storage record takes the id and place of the
    // storage building, and each building that stands in the camp without a record gets one, so
    // its moves and upgrades are kept. Saves when it changed anything.
    void FirstPlayerDataSetupPhase2(const std::vector<IBuilding*>& storages);
    using CastleButtonState = game::CastleButtonState;
    // Enabled once the boss was met, disabled once a stump attacking the castle was, else hidden.
    CastleButtonState GetCastleButtonState() const override;
    // Hands `amount` of the active phase's resource `resIndex` from the storage to the castle;
    // false (nothing taken) when that resource is complete or the stock holds too little.
    bool RepairCastleByOneItem(int resIndex, int amount) override;
    void SetVanState(int vanState, int adventureMapIndex) override;
    // The van's next level; the tutorial's opponent is gone from then on.
    void SetVanUpgrade() override;

    // adventure map
    void SetMapPlayerPosRot(engine::Vector3 pos, engine::Vector3 eulerDegrees,
                            const std::vector<std::shared_ptr<TileMapData>>& tilesAround) override;
    void AddAdvMapVisitedPoi(const std::string& poiId, int adventureMapIndex, bool isEnemyPOI) override;
    // Remembers the battle; a boss's remaining hit points (from 0 on) are kept per point.
    void AddBattleInPoi(const std::string& poiId, float bossRemainingHp, int advMapIndex) override;
    // Saves only a point cleared for the first time.
    void AddAdvMapFogOfWarPoint(int pointIndex, int adventureMapIndex) override;
    void AddAdvMapFogOfWarPoints(const std::vector<int>& pointIndexes, int adventureMapIndex) override;
    void SetNextAdventureMap() override;
    void NextAdventureMapSetupComplete() override;
    void IncrementCollectedChestsCount(int addition, int adventureMapIndex) override;
    // "x,y,index,value": the stored tile at (x, y) takes value at that index of its progress
    // values, then the bus is asked for a save. Anything else changes nothing.
    void UpdateMapTileProgressValue(std::string_view prms);
    bool SetUsingMapTile(engine::Vector2Int pos) override;

    // purchases the hints offer
    static constexpr int kHealCharacterPrice = 50;
    void Purchase(int priceCoins, std::function<void()> onSuccess, std::function<void()> onNotEnough) override;
    void BuyHealCharacter(std::string charId, std::function<void()> onSuccess,
                          std::function<void()> onNotEnough) override;
    void BuyStorageSlots(int storageIndex, int slotsToBuy) override;
    void BuyFeedCharacter(std::string charId) override;
    void BuyUpgradeVan(ICustomObject* van, int upgradeNowPrice, bool disableSuccessAction,
                       std::function<void()> onSuccessHandler) override;
    void BuyUpgradeBuilding(IBuilding* building, bool disableSuccessAction,
                            std::function<void()> onSuccessHandler) override;
    // The coin price of the van's next level; none at its last level (or without the van table).
    std::optional<int> VanUpgradeNowPrice() const;

    // services
    void Inject();
    // Tests and tools: the factory Inject would take from the container.
    void SetGameFactory(engine::Ref<IGameFactory> factory) { gameFactory = factory; }

    // local notifications: one scheduled per kind at most, each replacing the previous of its kind
    enum class NotificationType { FinishedOrders = 0, CharacterHealed = 1, TomorrowRemember = 2, FreeItemUnlocked = 3 };
    static constexpr int NOTIFICATION_REMINDER_ORDERS_COMPLETED_MINIMUM_INTERVAL = 3600;
    static constexpr int NOTIFICATION_REMINDER_RETURN_TOMORROW_INTERVAL = 86400;
    static constexpr std::string_view NOTIFICATIONS_CHANNEL_DEFAULT = "default_channel";
    void SendOrderCompleteNotification(int orderTime) override;
    // Nothing when there is nothing to wait for (a character already at full health).
    void SendCharacterHealedNotification(int afterSeconds) override;
    void SendReturnTomorrowNotification();
    void SendFreeItemUnlockedNotification(int afterSeconds);
    void RemoveOrdersCompletedNotification() { CancelNotificationOf(NotificationType::FinishedOrders); }
    void CancelCharacterHealedNotification() override { CancelNotificationOf(NotificationType::CharacterHealed); }
    void CancelTomorrowRememberNotification() { CancelNotificationOf(NotificationType::TomorrowRemember); }
    void CancelFreeItemUnlockedNotification() { CancelNotificationOf(NotificationType::FreeItemUnlocked); }
    void SendNotificationAfterTime(std::string txtTitle, std::string txtDesc, int afterSeconds, NotificationType nType);
    // Seconds from now until a notification of `type` asked for `afterSeconds` from now comes.
    static int NotificationDelaySeconds(int afterSeconds, NotificationType type);

    // save record: the profile with its work orders
    ServerPlayer Serialize() const override;
    void Deserialize(const ServerPlayer& json, const SerializerParams& prms) override;
    // The work orders as they are saved now.
    std::vector<ServerPlayerOrder2> OrderRecords() const { return _orders ? _orders->Serialize() : std::vector<ServerPlayerOrder2>{}; }

    // work orders (PlayerLogicOrders.cpp)
    IOrder2Scheduler& OrderScheduler();
    engine::Event<IOrder2*>& OnStartOrder() override { return OrderScheduler().OnStartOrder; }
    engine::Event<IOrder2*>& OnSelectOrder() override { return OrderScheduler().OnSelectOrder; }
    engine::Event<IOrder2*>& OnCompleteOrder() override { return OrderScheduler().OnCompleteOrder; }
    std::vector<IOrder2*> Orders() const override { return _orders ? _orders->Orders() : std::vector<IOrder2*>{}; }
    std::vector<IOrder2*> SetupCompletedOrders() const override {
        return _orders ? _orders->SetupCompletedOrders() : std::vector<IOrder2*>{};
    }
    IOrder2* CreateOrder(Order2Type type, const std::vector<std::any>& prms) override;
    IOrder2* ObjectInOrder(const engine::Transform* tr) const override { return _orders ? _orders->ObjectInOrder(tr) : nullptr; }
    void SendOrderSelectEvent(IOrder2* order) override { OrderScheduler().SendOrderSelectEvent(order); }
    // Steps the orders (nothing while a refresh rebuilds the camp). What the step changes is saved
    // once, as it ends: a replay of the time away changes the profile at every order's event.
    void UpdateOrders(double timeInterval, bool isSetupProcess);
    void CompleteAllFullStorageOrders() override { OrderScheduler().CompleteAllFullStorageOrders(); }
    void SetupDamageAfterBattle() override;
    engine::Task<engine::Result<bool>> RefreshOrders(int deltaSeconds, int waitAdditionalFramesBefore,
                                                   bool doNotRefreshCharacters) override;
    // IOrderData
    const IItemProfiles* OrderItemProfiles() const override;
    ItemInventory& OrderInventory() override { return Inventory(); }
    const CraftRecipe* GetCraftRecipe(std::string_view id) const override;
    float GetDecreaseEnergy(const IOrder2& order, IOrder2Actor& actor) override;
    void SaveProfile() override { StartSave(); }
    const EquipmentItemProfile* OrderEquipmentProfile(EquipmentType type) const override;
    IOrderTargetFinder* OrderTargetFinder() override { return hasGameObject() ? this : nullptr; }
    IGameFactory* OrderFactory() override { return hasGameObject() ? gameFactory.Get() : nullptr; }
    // IOrderData of the building and upgrade orders
    const IRecordProfiles* OrderRecordProfiles() const override;
    // IOrderSchedulerHost
    int OrderSlotsCount() const override { return OrderSlots().Value(); }
    std::vector<CharacterData*> OrderCharacters() const override { return Characters(); }
    void CountCompletedOrder() override { ++_completedOrdersCount; }
    void ShowOrderPanelIsFull() override;
    void SendOrderEvent(std::string_view eventName, const IOrder2& order) override;
    void RunAfterFrames(int frames, std::function<void()> fn) override;
    // IOrderTargetFinder: the camp scene's resources, buildings and objects
    std::vector<IResourceView*> OrderResources() override;
    ICraftBuildingView* FindCraftBuilding(const std::string& buildingId) override;
    IBuildingOrderView* FindBuildingView(const std::string& buildingId) override;
    ICustomObjectView* FindCustomObjectView(const std::string& objectId) override;
    IBuildingViewMaker* BuildingViewMaker() override { return gameFactory ? this : nullptr; }
    std::vector<const IResourceView*>& ClaimedResources() override { return _claimedResources; }
    // IBuildingViewMaker: the factory's new building, not built yet
    IBuildingOrderView* CreateBuildingForOrder(const BuildingProfile* profile, int level) override;
    // IMiningOrderTargets
    bool IsMiningOrderTarget(const engine::Transform& target) const override;

    // order actors: the camp's characters (PlayerLogicActors.cpp)
    void AddActor(IOrder2Actor* actor, bool replaceIfExist) override { OrderScheduler().AddActor(actor, replaceIfExist); }
    void RemoveActor(IOrder2Actor* actor) override;
    // Every character of the camp scene, in order of its id, becomes the actor of its orders
    // again and takes up the stage it was in.
    void RestoreActorsInActionOrders();
    // The welcome-back popup with the orders that finished while the player was away.
    void OpenPlayerReturnPopup();

    // life cycle
    // Lost: the profile is written before the call returns; regained: the come-back reminder.
    void OnAppFocus(bool focused) override;
    void OnAppQuit() override;
    void EnableLostFocusAction(bool flag) { lostFocusActionIsEnabled = flag; }

    // battles and player-versus-player play
    engine::Event<>& OnBattleEnded() override { return _onBattleEnded; }
    void OnBattleEnd(bool isWin) override;
    void RemovePvPPoint(const PvPDataOpponent* pvpOppData, bool win) override;
    void DropMyPvPLootIntoInventory(const std::string& charId) override;
    engine::Task<bool> FindNewPlayerOpponent() override;
    void UpdatePvPData() override;
    engine::Task<std::shared_ptr<PvPRatingsData>> LoadPvPRatingsTable() override;
    std::shared_ptr<PvPRatingsData> FillFakeRatingsData() override;

    // engine
    void Reflect(engine::Fields& /*f*/) override {}
    void OnDestroyed() override { disp.Dispose(); }

private:
    // The localised name of a player who has not chosen one.
    std::string NewPlayerName() const;
    // Starts a save without waiting for it (the repository logs a failure); while saves are held
    // back, one is started when they are let go.
    void StartSave();
    // Adds to the balance (saturating) or takes from it; false (logged) for a take larger than
    // the balance. Does not save.
    bool ChangeCoins(int coins);
    // The coins the shop's daily deals ask for the item; none when no deal sells it.
    std::optional<int> DealPrice(std::string_view itemId) const;
    CharacterData* FindCharacter(std::string_view charId) const;
    // The camp character of that id re-reads its record (switched off and on again).
    void RefreshCharacterView(std::string_view charId);
    // The first custom-object record with that id, or null.
    CustomObjectData* FindCustomObject(std::string_view id) const;
    // The scene set-up's second phase: the story and the offers start a second or two later.
    void SetupPhaseB();
    // A save that is on disk when the call returns (quit, focus lost); nothing for an empty profile.
    void SaveBeforeLeaving();
    // A new item like `item` (same profile, amount and unique id) granted into the stock: the
    // default storage, or the inventory alone when the storage has no room.
    void CopyIntoDefaultStorage(const IItem& item);
    // Drops the tutorial opponent or the first active opponent at that point.
    void RemovePvPOpponent(std::string_view poiId);
    // The camp character of a record that just joined, from the factory; the record takes its
    // place and the character takes orders.
    void SpawnCharacterView(CharacterData& record, const CharacterProfile& profile);
    // One camp character per record through the factory; the camera rig looks at the first.
    void CreateCharacterObjects(IGameStage* stage);
    // The items, order slots and characters a level row grants when the player leaves that level.
    void GrantLevelReward(const LevelInfo& row);
    // AddExperience without the save.
    void GainExperience(int exp);
    // Re-stacks the inventory when the storage's level changed the stack limits.
    void UpdateItemsAndRegroup();
    // The player-versus-player state of a new player.
    void PvPFirstSetup();
    // The id scheduled last for a kind (kept for this run only), and its cancelling.
    std::optional<int>& NotificationIdOf(NotificationType type);
    void CancelNotificationOf(NotificationType type);

    engine::Ref<IGameFactory> gameFactory;
    engine::Ref<IGameScenarioSystem> gameScenarioSystem;
    engine::Ref<IUISystem> _uiSystem;
    engine::Ref<IOffersController> _offersController;
    engine::Ref<GameController> gameController;
    engine::Ref<NotificationsController> _notificationsController;
    std::optional<int> restoreOrdersNotifId;
    std::optional<int> characterHealedId;
    std::optional<int> tomorrowNotifId;
    std::optional<int> freeItemUnlockedId;
    engine::Event<> _onBattleEnded;
    bool _setupProcess = false;   // true while Setup runs
    int _savesHeld = 0;           // while above 0, StartSave only notes that a save is wanted
    bool _saveWanted = false;
    bool anyHealingNow = false;
    int lostFocusTime = 0;                   // game clock at the last focus loss
    bool lostFocusActionIsEnabled = true;   // a character was below full health at the last recalculation
    engine::Disposable disp;      // the save requests of the message bus
    // work orders
    static constexpr std::string_view kOrderPanelIsFullTextId = "text-id-info-order-panel-is-full";
    static constexpr std::string_view kFullStorageOrdersCall = "FullStorageOrders";
    // From the stage's set-up on, every change of the stock or of the storage's slots lets the
    // orders waiting at a full storage finish once their results fit (a frame later).
    void ListenForStorageRoom();
    void OnStockAddedForOrders(ItemPtr) { CompleteFullStorageOrdersSoon(); }
    void OnStockRemovedForOrders(ItemPtr, int) { CompleteFullStorageOrdersSoon(); }
    void CompleteFullStorageOrdersSoon();
    // Where the camp's storage stands (the walk back of mining and crafting); the origin when
    // the camp has none.
    engine::Vector3 StoragePositionForOrders() const;
    // The steps of RefreshOrders, over the frames it waits.
    static engine::Task<engine::Result<bool>> RefreshOrdersRoutine(engine::Ref<PlayerLogic> self, int deltaSeconds,
                                                                 int waitAdditionalFramesBefore, bool doNotRefreshCharacters);
    // Away from the camp longer than this, the orders catch up when the game has focus again.
    static constexpr int kRefreshOrdersAfterSeconds = 30;
    // A refresh started by the game itself (focus regained), nobody waiting for it.
    static engine::Task<void> RefreshOrdersUnattended(engine::Ref<PlayerLogic> self, int deltaSeconds);
    std::unique_ptr<IOrder2Scheduler> _orders;
    engine::Ref<IBuilding> _storageBuilding;   // found on first use
    std::vector<const IResourceView*> _claimedResources;
};

} // namespace game
