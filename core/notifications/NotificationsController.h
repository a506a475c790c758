#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Notifications.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace game {

// One notification channel as the scene lists it.
struct ChannelInfo {
    std::string Id;
    std::string Name;
    std::string Description;

    void Reflect(engine::Fields& f) {
        f("Id", Id);
        f("Name", Name);
        f("Description", Description);
    }
};

// The local-notifications service of the scene ("NotificationsManager"): it registers the
// channels, schedules and cancels the game's notifications on the device, and logs what the
// device reports back. Nothing a past run scheduled survives a start: two frames after the
// service starts, every scheduled notification is cancelled.
class NotificationsController : public engine::Component {
public:
    // scheduling
    // Schedules a notification for `deliveryTime`; an empty channel id means the first channel.
    // The notification with its id, or none when the device could not make one.
    std::optional<engine::Notification> SendNotification(std::string title, std::string body,
                                                         std::chrono::system_clock::time_point deliveryTime,
                                                         std::optional<int> badgeNumber = std::nullopt,
                                                         bool reschedule = false, std::string channelId = {},
                                                         std::string smallIcon = {}, std::string largeIcon = {});
    void CancelNotification(int notifId);
    void CancelAllNotifications();

    // engine
    void OnCreate() override;
    void OnStart() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Reflect(engine::Fields& f) override {
        f("channels", channels);
        f("clearSheduledNotificationsOnStart", clearSheduledNotificationsOnStart);
    }

private:
    void OnLocalNotificationDelivered(const engine::PendingNotification& pending);
    void OnLocalNotificationExpired(const engine::PendingNotification& pending);
    void OnSaveFailing(const std::string& reason);

    std::vector<ChannelInfo> channels;
    // Kept for the scene files; the start-up clears the schedule whatever it says.
    bool clearSheduledNotificationsOnStart = true;
    engine::NotificationManager* notifManager = nullptr;  // the device's, owned by the engine
};

} // namespace game
