/*
 * Schedules and cancels the game's local notifications through the engine's manager and logs what
 * comes back. OnCreate takes the manager pointer, OnStart hands over the channel list, and the
 * listeners are attached from OnActivate to OnDeactivate. Without a manager a send returns nothing
 * and a cancel only writes its log line.
 */
#include "core/notifications/NotificationsController.h"

#include "core/SaveFailureNotice.h"
#include "engine/platform/Log.h"

namespace game {

void NotificationsController::OnCreate() { notifManager = &engine::NotificationManager::Current(); }

void NotificationsController::OnStart() {
    if (!notifManager) return;
    std::vector<engine::NotificationChannel> registered;
    registered.reserve(channels.size());
    // Copied, not moved: SendNotification still reads the first channel's id as its default.
    for (const ChannelInfo& c : channels) registered.push_back({c.Id, c.Name, c.Description});
    notifManager->Initialize(std::move(registered));
    // Whatever is scheduled before this runs is cancelled with the rest, so a notification meant
    // to last must be sent after these two frames.
    CallAfterFrames("CancelAllNotifications", 2, [this] { CancelAllNotifications(); });
}

void NotificationsController::OnActivate() {
    if (!notifManager) return;
    notifManager->LocalNotificationDelivered.Add(this, &NotificationsController::OnLocalNotificationDelivered);
    notifManager->LocalNotificationExpired.Add(this, &NotificationsController::OnLocalNotificationExpired);
    notifManager->SaveFailing.Add(this, &NotificationsController::OnSaveFailing);
}

void NotificationsController::OnDeactivate() {
    if (!notifManager) return;
    // The same three pairs as in OnActivate; one left out here would stay subscribed while the
    // component is inactive.
    notifManager->LocalNotificationDelivered.Remove(this, &NotificationsController::OnLocalNotificationDelivered);
    notifManager->LocalNotificationExpired.Remove(this, &NotificationsController::OnLocalNotificationExpired);
    notifManager->SaveFailing.Remove(this, &NotificationsController::OnSaveFailing);
}

void NotificationsController::OnSaveFailing(const std::string&) { SaveFailureNotice::Tell("the notifications schedule"); }

std::optional<engine::Notification> NotificationsController::SendNotification(
    std::string title, std::string body, std::chrono::system_clock::time_point deliveryTime,
    std::optional<int> badgeNumber, bool reschedule, std::string channelId, std::string smallIcon,
    std::string largeIcon) {
    if (!notifManager) return std::nullopt;
    std::optional<engine::Notification> notification = notifManager->CreateNotification();
    if (!notification) return std::nullopt;
    notification->Title = std::move(title);
    notification->Body = std::move(body);
    // With channels "a" and "b" an empty id becomes "a"; with no channels it stays empty.
    if (channelId.empty() && !channels.empty()) channelId = channels.front().Id;
    notification->Group = std::move(channelId);
    // Milliseconds since the clock's epoch. The cast truncates: 1500.9 ms is stored as 1500.
    notification->DeliveryTime =
        std::chrono::duration_cast<std::chrono::milliseconds>(deliveryTime.time_since_epoch()).count();
    notification->SmallIcon = std::move(smallIcon);
    notification->LargeIcon = std::move(largeIcon);
    if (badgeNumber) notification->BadgeNumber = badgeNumber;
    std::optional<engine::PendingNotification> pending = notifManager->ScheduleNotification(*notification, reschedule);
    if (!pending) return std::nullopt;
    // The manager's own record is returned, not the local one filled in above.
    return pending->Notification;
}

void NotificationsController::CancelNotification(int notifId) {
    if (notifManager) notifManager->CancelNotification(notifId);
    engine::Log::Info("Cancel event with ID \"" + std::to_string(notifId) + "\".");
}

void NotificationsController::CancelAllNotifications() {
    if (notifManager) notifManager->CancelAllNotifications();
    engine::Log::Info("Cancel all events.");
}

void NotificationsController::OnLocalNotificationDelivered(const engine::PendingNotification& pending) {
    // The id is copied out because the log line is written a frame later, when the reference may
    // no longer be valid.
    const int id = pending.Notification.Id;
    CallAfterFrames("NotificationShown", 1, [id] {
        engine::Log::Info("Notification with ID \"" + std::to_string(id) + "\" shown in foreground.");
    });
}

void NotificationsController::OnLocalNotificationExpired(const engine::PendingNotification& pending) {
    engine::Log::Info("Notification with title \"" + pending.Notification.Title + "\" expired and was not displayed.");
}

} // namespace game
