#pragma once
#include <memory>
#include <optional>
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
class NotificationsController;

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

    // services
    void Inject();

    // local notifications: one scheduled per kind at most, each replacing the previous of its kind
    enum class NotificationType { FinishedOrders = 0, CharacterHealed = 1, TomorrowRemember = 2, FreeItemUnlocked = 3 };
    static constexpr int NOTIFICATION_REMINDER_ORDERS_COMPLETED_MINIMUM_INTERVAL = 3600;
    static constexpr int NOTIFICATION_REMINDER_RETURN_TOMORROW_INTERVAL = 86400;
    static constexpr std::string_view NOTIFICATIONS_CHANNEL_DEFAULT = "default_channel";
    void SendOrderCompleteNotification(int orderTime);
    void SendCharacterHealedNotification(int afterSeconds);
    void SendReturnTomorrowNotification();
    void SendFreeItemUnlockedNotification(int afterSeconds);
    void RemoveOrdersCompletedNotification() { CancelNotificationOf(NotificationType::FinishedOrders); }
    void CancelCharacterHealedNotification() { CancelNotificationOf(NotificationType::CharacterHealed); }
    void CancelTomorrowRememberNotification() { CancelNotificationOf(NotificationType::TomorrowRemember); }
    void CancelFreeItemUnlockedNotification() { CancelNotificationOf(NotificationType::FreeItemUnlocked); }
    void SendNotificationAfterTime(std::string txtTitle, std::string txtDesc, int afterSeconds, NotificationType nType);
    // Seconds from now until a notification of `type` asked for `afterSeconds` from now comes.
    static int NotificationDelaySeconds(int afterSeconds, NotificationType type);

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
    bool _setupProcess = false;   // true while Setup runs
    engine::Disposable disp;      // the save requests of the message bus
    std::vector<ServerPlayerOrder2> _orderRecords;
};

} // namespace game
