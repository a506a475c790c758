#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/rx/Event.h"

namespace engine {

// A channel notifications are grouped in (the game's texts use "default_channel").
struct NotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;
};

// One local notification. `Id` is given when it is scheduled (or kept when the caller set one).
struct Notification {
    int Id = 0;
    std::string Title;
    std::string Body;
    std::string Group;  // the channel id
    std::optional<int64_t> DeliveryTime;  // milliseconds since the Unix epoch (UTC); none: at once
    std::string SmallIcon;
    std::string LargeIcon;
    std::optional<int> BadgeNumber;
};

// A scheduled notification as the manager keeps it.
struct PendingNotification {
    engine::Notification Notification;
    bool Reschedule = false;
};

// The device's local notifications for one engine. Scheduled notifications are kept in
// `notifications.json` in the data folder (written whole and atomically at the end of the frame
// that changed them), so they outlive the run. A desktop cannot wake a closed game, so:
//   - a notification that comes due while the game runs is delivered: written to the log,
//     shown through notify-send where it exists, and raised as LocalNotificationDelivered;
//   - one that came due while the game was closed is raised as LocalNotificationExpired at the
//     first frame and dropped, as it was never shown.
// Events are raised in FramePhase::NetPoll, on the main loop, in due order.
class NotificationManager final : public EngineSystem {
public:
    static constexpr const char* kFileName = "notifications.json";

    NotificationManager() = default;
    ~NotificationManager() override;

    // The current engine's manager.
    static NotificationManager& Current();

    // channels
    void Initialize(std::vector<NotificationChannel> channels);
    bool initialized() const noexcept { return _initialized; }
    const std::vector<NotificationChannel>& channels() const noexcept { return _channels; }

    // scheduling
    // A new, unscheduled notification; none before Initialize.
    std::optional<Notification> CreateNotification() const;
    // Schedules it (replacing a pending one with the same Id); none (logged) before Initialize.
    std::optional<PendingNotification> ScheduleNotification(Notification notification, bool reschedule = false);
    // False when no notification with that id was pending.
    bool CancelNotification(int id);
    void CancelAllNotifications();
    // In delivery order.
    std::vector<PendingNotification> pending();

    // events
    Event<const PendingNotification&> LocalNotificationDelivered;
    Event<const PendingNotification&> LocalNotificationExpired;
    // Raised once when the file stops being written (a full disk, a folder gone read-only), with
    // the reason, so the game can tell the player; again only after a write has worked since.
    Event<const std::string&> SaveFailing;

    // the desktop
    // Whether due notifications are also shown on the desktop (notify-send); the log always has them.
    void SetDesktopPopups(bool enabled) { _desktopPopups = enabled; }
    // The argument vector that shows `n` on the desktop.
    static std::vector<std::string> DesktopCommand(const Notification& n);

    // the file
    const std::string& filePath() const noexcept { return _path; }
    // Writes pending changes now; false when they could not be written. After a failure the
    // flush of each frame waits before trying again, longer each time (up to a minute).
    bool Save();
    bool saveFailing() const noexcept { return _saveFailing; }

    void RunPhase(FramePhase phase) override;

private:
    void EnsureLoaded();
    bool LoadFrom(const std::string& path);
    void Deliver(const PendingNotification& p);
    int64_t Now();

    std::vector<NotificationChannel> _channels;
    std::vector<PendingNotification> _pending;
    std::vector<PendingNotification> _expired;  // found overdue on loading: raised at the next poll
    std::string _path;
    int _nextId = 1;
    bool _initialized = false;
    bool _loaded = false;
    bool _dirty = false;
    bool _writeBlocked = false;  // an unreadable file could not be kept aside: never overwrite it
    bool _desktopPopups = true;
    double _lastCheck = -1.0;    // unscaled time of the last due check
    bool _saveFailing = false;   // the last write failed
    double _retryDelay = 0.0;    // seconds until the next try after a failure
    double _retryAt = 0.0;       // unscaled time of that try
    double _flushTime = 0.0;     // unscaled time of the latest flush phase
};

} // namespace engine
