// The player service's local notifications: which texts, when, and one per kind at most.
#include <algorithm>
#include <chrono>

#include "core/LocalizationManager.h"
#include "core/notifications/NotificationsController.h"
#include "data/saves/PlayerLogic.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"

namespace game {
namespace {

// One of the five variants of a kind's texts; the same one for the title and the body.
std::string VariantId(std::string_view prefix, int n, std::string_view suffix) {
    return std::string(prefix) + std::to_string(n) + std::string(suffix);
}

std::string Text(std::string_view id) {
    const LocalizationManager* localization = LocalizationManager::instance();  // logs when missing
    return localization ? localization->GetText(id) : std::string(id);
}

} // namespace

int PlayerLogic::NotificationDelaySeconds(int afterSeconds, NotificationType type) {
    // Reminders come somewhat early (never sooner than 2057 s) so the player returns while they
    // still care...
    const int early = static_cast<int>(
        static_cast<float>(std::max(afterSeconds, NOTIFICATION_REMINDER_ORDERS_COMPLETED_MINIMUM_INTERVAL)) / 1.75f);
    if (type == NotificationType::TomorrowRemember) return early;
    // ...but one that announces something done never comes before it is done.
    return std::max(afterSeconds, early);
}

std::optional<int>& PlayerLogic::NotificationIdOf(NotificationType type) {
    switch (type) {
        case NotificationType::FinishedOrders: return restoreOrdersNotifId;
        case NotificationType::CharacterHealed: return characterHealedId;
        case NotificationType::TomorrowRemember: return tomorrowNotifId;
        case NotificationType::FreeItemUnlocked: break;
    }
    return freeItemUnlockedId;
}

void PlayerLogic::CancelNotificationOf(NotificationType type) {
    std::optional<int>& id = NotificationIdOf(type);
    if (!id) return;
    if (_notificationsController) _notificationsController->CancelNotification(*id);
    id.reset();
}

void PlayerLogic::SendOrderCompleteNotification(int orderTime) {
    Inject();
    RemoveOrdersCompletedNotification();
    const int n = engine::Engine::Current().random().Range(1, 6);
    SendNotificationAfterTime(Text(VariantId("text-id-push-notification-order-done-", n, "-title")),
                              Text(VariantId("text-id-push-notification-order-done-", n, "")), orderTime,
                              NotificationType::FinishedOrders);
}

void PlayerLogic::SendCharacterHealedNotification(int afterSeconds) {
    // A healing that ends at once (a character at full health) has nothing to announce later.
    if (afterSeconds <= 0) return;
    CancelCharacterHealedNotification();
    SendNotificationAfterTime(Text("text-id-push-notification-character-healed-title"),
                              Text("text-id-push-notification-character-healed"), afterSeconds,
                              NotificationType::CharacterHealed);
}

void PlayerLogic::SendReturnTomorrowNotification() {
    Inject();
    CancelTomorrowRememberNotification();
    const int n = engine::Engine::Current().random().Range(1, 6);
    SendNotificationAfterTime(Text(VariantId("text-id-push-notification-one-day-later-", n, "-title")),
                              Text(VariantId("text-id-push-notification-one-day-later-", n, "")),
                              NOTIFICATION_REMINDER_RETURN_TOMORROW_INTERVAL, NotificationType::TomorrowRemember);
}

void PlayerLogic::SendFreeItemUnlockedNotification(int afterSeconds) {
    CancelFreeItemUnlockedNotification();
    SendNotificationAfterTime(Text("text-id-push-notification-free-item-unlocked-title"),
                              Text("text-id-push-notification-free-item-unlocked"), afterSeconds,
                              NotificationType::FreeItemUnlocked);
}

void PlayerLogic::SendNotificationAfterTime(std::string txtTitle, std::string txtDesc, int afterSeconds,
                                            NotificationType nType) {
    if (!_notificationsController) return;
    const int64_t nowMs = engine::Engine::Current().clock().NowUnixMs();
    const auto delivery = std::chrono::system_clock::time_point(
        std::chrono::milliseconds(nowMs) + std::chrono::seconds(NotificationDelaySeconds(afterSeconds, nType)));
    std::optional<engine::Notification> sent = _notificationsController->SendNotification(
        std::move(txtTitle), std::move(txtDesc), delivery, std::nullopt, false,
        std::string(NOTIFICATIONS_CHANNEL_DEFAULT), {}, {});
    if (sent) NotificationIdOf(nType) = sent->Id;
}

} // namespace game
