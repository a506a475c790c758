#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/IPlayerSession.h"
#include "data/items/DesignItems.h"
#include "data/items/IItem.h"
#include "data/items/ItemEnums.h"
#include "data/orders/Order2Type.h"
#include "engine/async/Result.h"
#include "engine/async/Task.h"
#include "engine/math/Vector.h"
#include "engine/platform/Log.h"
#include "engine/rx/Event.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}

namespace game {

class ActionParameter;
class BattleWeaponItemProfile;
class BuildingData;
class CharacterData;
class CharacterProfile;
class ItemFood;
class OfferData;
class PvPDataOpponent;
class PvPRatingsData;
class TileMapData;
struct OfferInfo;
class EquipmentItemProfile;
class IBuilding;
class IOrder2;
class IOrder2Actor;
class IResource;
class ItemProfile;
class GameLoadingOperation;
class IBuilding;
class IGameStage;
class ICustomObject;
class IOrder2Actor;

// The castle's button on the adventure-map screen.
enum class CastleButtonState { Hided = 0, Disabled = 1, Enabled = 2 };

// Every change of the player's profile goes through this service; the start-up, the stage and the
// named parameters are the shell's part of it (IPlayerSession).
class IPlayerLogic : public IPlayerSession {
public:
    // The flag of the camp's first look at its broken bridge: a new profile is made with it at
    // "0" (still to be shown), and the look sets it to "1".
    static constexpr std::string_view kShowBridgeParameter = "NeedShowBridgeFlag";

    // start-up
    // Makes the profile in memory a new player's; it does not save.
    virtual void ResetPlayerProfile() = 0;

    // characters
    // The profile's battle power from its characters' (those healing count 0).
    virtual void RecalculateBattlePower() = 0;

    // progress
    // Experience from a finished quest: levels gained carry the rest over; the row of every level
    // left, in order, grants its reward and order slots. Below 1: nothing at all.
    virtual void AddExperience(int exp) = 0;
    virtual void SetScenarioStep(int step) = 0;
    virtual void StartQuest(int epIndex, int qIndex) = 0;
    // The quest's experience; saved with the scenario step that follows (SetScenarioStep).
    virtual void ApplyQuest(int epIndex, int qIndex) = 0;
    // Every target of the quest is there and met (a quest without targets is met); no such
    // quest: false.
    virtual bool QuestCompleted(int epIndex, int qIndex) = 0;
    virtual void SetPlayerName(std::string name) = 0;

    // named parameters and custom objects
    // A finished order's story effects, in order, then one save; null: nothing.
    virtual void ProcessingActionParameters(const std::vector<ActionParameter>* parameters) = 0;
    // An id without a record changes nothing.
    virtual void ChangeCustomObjectState(std::string_view id, int newState) = 0;
    // -1 when there is no record with that id.
    virtual int GetCustomObjectState(std::string_view id) const = 0;
    virtual void AddRemovedResourse(std::string resId) = 0;

    // characters
    virtual void AddCharacter(const CharacterProfile& charProfile) = 0;
    virtual CharacterData* GetCharacter(std::string_view id) const = 0;
    virtual CharacterData* GetFirstWoundedCharacter() const = 0;
    virtual bool CharsNoWeapons(bool atLeastOne) const = 0;
    virtual const CharacterProfile* GetCharWithBrokenWeapon(const BattleWeaponItemProfile*& weaponProfile) const = 0;
    virtual void UpdateCharacterPos(std::string_view id, engine::Vector3 newPos) = 0;
    virtual void FeedCharacter(std::string_view charId, const std::shared_ptr<ItemFood>& foodItem) = 0;
    virtual void ActionEnergyDecrement(std::string_view charId, float decEnergy) = 0;
    virtual void StartHealingCharacter(std::string_view charId, const std::string& buildingId) = 0;
    virtual void InstantHealCharacter(std::string_view charId) = 0;
    virtual void HealCharacterTo(std::string_view charId, float targetHP) = 0;
    virtual void DoCharacterDamage(std::string_view charId, float damage) = 0;
    virtual void AddCharacterRizezevuWithFullEquip() = 0;
    virtual void RemoveCharacterRizezevuWithFullEquip() = 0;
    virtual void RemoveRizezevuIfNotFinishedCastleBattle() = 0;

    // notifications
    // The "character healed" notification, due in that many seconds.
    virtual void SendCharacterHealedNotification(int seconds) = 0;
    virtual void CancelCharacterHealedNotification() = 0;

    // equipment and tools
    // Puts a piece of the stock on the character (the piece worn until then goes back, unless
    // worn out); false, and nothing moved, for an item that is no equipment or not in the stock.
    virtual bool EquipItem(std::string_view charId, const ItemPtr& item) = 0;
    // Takes off what the character wears in that slot and puts it back into the stock; the item
    // taken off, or null when the slot was empty.
    virtual ItemPtr UnequipItem(std::string_view charId, EquipmentType equipmentType) = 0;
    virtual void SetDamageForTool(std::string_view charId, EquipmentType equipmentType, float damageValue) = 0;
    // True when a character wears such equipment (Nothing: any character) or the stock holds it;
    // otherwise false with the design data's equipment of that type in `retRequiredTool`.
    virtual bool ExistRequiredTool(EquipmentType equipmentType, const EquipmentItemProfile*& retRequiredTool,
                                   bool toolIsBrokenIsToolNotExist) const = 0;
    virtual void IncrementCreatedToolCount(const ItemProfile* createdItemProfile) = 0;
    virtual std::string GetCharacterIdFromCharacterItem(std::string_view charItemId) const = 0;

    // camp resources
    // True (no tool returned) when the resource needs no tool or some character or the stock has
    // one of the tools that work it; otherwise false with the first option's tool.
    virtual bool ExistRequiredTool(const IResource& resource, const EquipmentItemProfile*& retRequiredTool,
                                   bool toolIsBrokenIsToolNotExist) const = 0;
    // As above, asking only that character's equipment.
    virtual bool CharacterHasRequiredTool(std::string_view charId, const IResource& resource,
                                          const EquipmentItemProfile*& retRequiredTool,
                                          bool toolIsBrokenIsToolNotExist) const = 0;
    // Destroys every resource of the scene that is not renewable and whose id is listed.
    virtual void ClearRemovedResources(const std::vector<std::string>& removeResIds) = 0;

    // offers
    virtual void PrepareOffer(const OfferInfo& offerInfo) = 0;
    virtual void StartOffer(const OfferInfo& offerInfo) = 0;
    virtual void FinishOffer(const OfferInfo& offerInfo) = 0;
    virtual void ShowSpecialOffer(const OfferInfo& offerInfo) = 0;
    virtual void RemoveDiscount(const OfferInfo& offerInfo) = 0;
    virtual OfferData* AddOfferContent(const OfferInfo& offerInfo) = 0;

    // coins
    virtual void AddCoins(int coins) = 0;
    virtual bool BuyOrderSlot(int coins) = 0;
    virtual int GetStorageSlotsLinePrice(int storageIndex) const = 0;
    virtual bool BuyResources(std::string_view itemId, int hardCoinsPrice) = 0;
    virtual void BuyFreeItem() = 0;
    virtual void AddItems(const DesignItems& items, bool needSave) = 0;
    virtual void AddOrderSlots(int slotsCount) = 0;
    virtual void AddStorageSlots(int slotsCount) = 0;

    // buildings, castle and van
    virtual void AddCreatedBuilding(std::shared_ptr<BuildingData> bData) = 0;
    // A record in the engine's JSON text (the save file's form of one building).
    virtual void AddCreatedBuilding(const std::string& newBuildingInfo) = 0;
    virtual void UpgradeBuilding(const BuildingData& bData) = 0;
    virtual void UpgradeBuilding(const std::string& newBuildingInfo) = 0;
    virtual void UpgradeBuilding(const IBuilding& bView) = 0;
    // The camp's buildings as the records say: a scene building with the record's id is set up
    // from it, a missing one is made by the factory. Records shown another way are left alone.
    virtual void RestoreCreatedBuildings(const std::vector<BuildingData*>& records) = 0;
    // The building's record (a new one when it has none) takes its place in the camp; saves.
    virtual void UpdateBuildingPos(const IBuilding& buildingView) = 0;
    // The camp's storage building (the scene object "Building_Storage"), found once and kept;
    // null when the camp has none. The items are not looked at.
    virtual IBuilding* GetStorageBuilding(const std::vector<ItemPtr>& items = {}) = 0;
    virtual CastleButtonState GetCastleButtonState() const = 0;
    virtual bool RepairCastleByOneItem(int resIndex, int amount) = 0;
    virtual void SetVanState(int vanState, int adventureMapIndex) = 0;
    virtual void SetVanUpgrade() = 0;

    // adventure map
    // The van's place on the map (its rotation as Euler angles in degrees, each put in 0..360) and
    // the tile records of the camp area around it; saves.
    virtual void SetMapPlayerPosRot(engine::Vector3 pos, engine::Vector3 eulerDegrees,
                                    const std::vector<std::shared_ptr<TileMapData>>& tilesAround) = 0;
    virtual void AddAdvMapVisitedPoi(const std::string& poiId, int adventureMapIndex, bool isEnemyPOI) = 0;
    virtual void AddBattleInPoi(const std::string& poiId, float bossRemainingHp, int advMapIndex) = 0;
    virtual void AddAdvMapFogOfWarPoint(int pointIndex, int adventureMapIndex) = 0;
    // Several cleared fog points at once: the new ones are kept, with one save when there is any.
    virtual void AddAdvMapFogOfWarPoints(const std::vector<int>& pointIndexes, int adventureMapIndex) = 0;
    virtual void SetNextAdventureMap() = 0;
    virtual void NextAdventureMapSetupComplete() = 0;
    virtual void IncrementCollectedChestsCount(int addition, int adventureMapIndex) = 0;
    // Marks the stored tile at pos as used by the camp; false when no tile is stored there.
    virtual bool SetUsingMapTile(engine::Vector2Int pos) = 0;

    // battles and player-versus-player play
    // Raised after every mob battle (the offers re-evaluate on it).
    virtual engine::Event<>& OnBattleEnded() = 0;
    // Counts the battle, raises OnBattleEnded, applies the hit points the battle left, saves.
    virtual void OnBattleEnd(bool isWin) = 0;
    // The rating after a fight against that opponent, whose camp then leaves the map.
    virtual void RemovePvPPoint(const PvPDataOpponent* pvpOppData, bool win) = 0;
    // The loot that character carried home goes into the default storage.
    virtual void DropMyPvPLootIntoInventory(const std::string& charId) = 0;
    // Uses a scan for a new opponent; false when none is left.
    virtual engine::Task<bool> FindNewPlayerOpponent() = 0;
    // The one-second tick's scan restore.
    virtual void UpdatePvPData() = 0;
    virtual engine::Task<std::shared_ptr<PvPRatingsData>> LoadPvPRatingsTable() = 0;
    virtual std::shared_ptr<PvPRatingsData> FillFakeRatingsData() = 0;

    // work orders
    // A new order of that kind was made, a tapped object already has one, an order is done.
    virtual engine::Event<IOrder2*>& OnStartOrder() = 0;
    virtual engine::Event<IOrder2*>& OnSelectOrder() = 0;
    virtual engine::Event<IOrder2*>& OnCompleteOrder() = 0;
    // The waiting and running orders, in list order.
    virtual std::vector<IOrder2*> Orders() const = 0;
    // The orders that were completed while the time away was replayed (the return popup's).
    virtual std::vector<IOrder2*> SetupCompletedOrders() const = 0;
    // A new order of that kind on the camp object the parameters name, each parameter a pointer
    // to what it is (or to the camp object's component): mining [resource]; building and
    // upgrade [building, price as std::vector<ItemPtr>]; crafting [building, recipe]; custom
    // animation [object, state]; van upgrade [van, items, time as float, icon as SpriteRef].
    // Null, with the info popup, when every order slot is busy; null (logged) when the
    // parameters name nothing to work on or the stock does not hold the items the work takes.
    virtual IOrder2* CreateOrder(Order2Type type, const std::vector<std::any>& prms) = 0;
    // The first order whose target is that node; null when none.
    virtual IOrder2* ObjectInOrder(const engine::Transform* tr) const = 0;
    // Raises OnSelectOrder for an order (nothing for none).
    virtual void SendOrderSelectEvent(IOrder2* order) = 0;
    // The scheduler offers orders to the actor from now on; one actor per character id, a second
    // one with the same id replaces the first (in every order too) only when asked to.
    virtual void AddActor(IOrder2Actor* actor, bool replaceIfExist) = 0;
    // The actor is offered no more orders; orders it still holds keep their character through a
    // stand-in, so none of them points at an actor that is gone.
    virtual void RemoveActor(IOrder2Actor* actor) = 0;
    // After a battle: a dead character's order waits for another, a living one's takes the damage;
    // a character without an order takes its after-battle hit points at once.
    virtual void SetupDamageAfterBattle() = 0;
    // Orders whose character waits at a full storage complete once their items fit.
    virtual void CompleteAllFullStorageOrders() = 0;
    // Catches the orders up with a pause of that many seconds and rebuilds the camp's characters
    // (unless told not to) over the next frames; false at once when there are no orders.
    virtual engine::Task<engine::Result<bool>> RefreshOrders(int deltaSeconds, int waitAdditionalFramesBefore,
                                                           bool doNotRefreshCharacters) = 0;

    // purchases the hints offer (either callback may be empty)
    // Enough coins: they are taken and onSuccess runs at once. Too few: the shop is offered, and
    // when it closes the coins are taken and onSuccess runs if there are enough by then, else
    // onNotEnough. A negative price is refused (onNotEnough).
    virtual void Purchase(int priceCoins, std::function<void()> onSuccess, std::function<void()> onNotEnough) = 0;
    // Heals the character at once for 50 coins and saves; too few coins: the not-enough notice,
    // then onNotEnough.
    virtual void BuyHealCharacter(std::string charId, std::function<void()> onSuccess,
                                  std::function<void()> onNotEnough) = 0;
    // A line of slots for the storage at that index, at its line price; too few coins: the
    // not-enough notice. A storage that is not there, or no slots, buys nothing.
    virtual void BuyStorageSlots(int storageIndex, int slotsToBuy) = 0;
    // 50 energy to the character for 50 coins, then a save; too few coins: the not-enough notice.
    // A character the player does not have is not fed and costs nothing.
    virtual void BuyFeedCharacter(std::string charId) = 0;
    // The van's next level at once for the price of that level's row, which the caller must have
    // shown; unless disableSuccessAction the van goes up and shows it, then a save. The handler
    // runs after every paid purchase. A van at its last level, or another price, buys nothing.
    virtual void BuyUpgradeVan(ICustomObject* van, int upgradeNowPrice, bool disableSuccessAction,
                               std::function<void()> onSuccessHandler) = 0;
    // The building's next level at once for 250 coins: unless disableSuccessAction the building
    // shows it with its upgrade effect and its record goes up, then a save. The handler runs after
    // every paid purchase. A building that cannot go up a level buys nothing.
    virtual void BuyUpgradeBuilding(IBuilding* building, bool disableSuccessAction,
                                    std::function<void()> onSuccessHandler) = 0;
};

} // namespace game
