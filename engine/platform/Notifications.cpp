/*
 * Keeps notifications sorted by due time, stores them as JSON and raises them when the wall clock
 * reaches their time. Scheduling, cancelling and listing load the file first through EnsureLoaded,
 * then work on _pending; changes set _dirty. RunPhase does the rest: NetPoll raises entries found
 * overdue at loading and delivers those now due, and SettingsFlush writes the file. Due times are
 * wall-clock milliseconds, while the check period and the write retries run on unscaled engine
 * time.
 */
#include "engine/platform/Notifications.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Process.h"

namespace engine {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// How often due times are compared with the wall clock (seconds of unscaled time).
constexpr double kCheckPeriod = 0.25;

// A notification without a delivery time counts as the earliest possible, so it sorts to the front
// and the due check meets it first.
bool DueBefore(const PendingNotification& a, const PendingNotification& b) {
    int64_t da = a.Notification.DeliveryTime.value_or(std::numeric_limits<int64_t>::min());
    int64_t db = b.Notification.DeliveryTime.value_or(std::numeric_limits<int64_t>::min());
    return da < db;
}

// notify-send reads the body as markup: the game's texts (a player's name among them) are plain.
std::string EscapeMarkup(std::string_view text) {
    std::string out;
    for (char c : text) {
        // One pass over the input, so the ampersand of a replacement is not escaped again: "a < b"
        // becomes "a &lt; b".
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// The keys must match those FromJson reads. Absent optionals are left out, which FromJson reads
// back as none.
ordered_json ToJson(const PendingNotification& p) {
    const Notification& n = p.Notification;
    ordered_json j;
    j["Id"] = n.Id;
    j["Title"] = n.Title;
    j["Body"] = n.Body;
    j["Group"] = n.Group;
    if (n.DeliveryTime) j["DeliveryTime"] = *n.DeliveryTime;
    j["SmallIcon"] = n.SmallIcon;
    j["LargeIcon"] = n.LargeIcon;
    if (n.BadgeNumber) j["BadgeNumber"] = *n.BadgeNumber;
    j["Reschedule"] = p.Reschedule;
    return j;
}

// Rebuilds one stored entry. A missing text becomes an empty string, but a value of the wrong type
// rejects the whole entry, and the caller drops it. A Reschedule that is not a boolean is the
// exception: it is ignored and stays false.
std::optional<PendingNotification> FromJson(const json& j) {
    if (!j.is_object()) return std::nullopt;
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = j.find(key);
        if (it == j.end()) return std::string();
        if (!it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    PendingNotification p;
    Notification& n = p.Notification;
    auto id = j.find("Id");
    // Ids run from 1 to the largest int. Zero and below are refused because ScheduleNotification
    // takes them to mean "no id yet".
    if (id == j.end() || !id->is_number_integer() || id->get<int64_t>() <= 0 ||
        id->get<int64_t>() > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    n.Id = id->get<int>();
    auto title = text("Title"), body = text("Body"), group = text("Group"), small = text("SmallIcon"),
         large = text("LargeIcon");
    if (!title || !body || !group || !small || !large) return std::nullopt;
    n.Title = *title;
    n.Body = *body;
    n.Group = *group;
    n.SmallIcon = *small;
    n.LargeIcon = *large;
    if (auto t = j.find("DeliveryTime"); t != j.end() && !t->is_null()) {
        if (!t->is_number_integer()) return std::nullopt;
        n.DeliveryTime = t->get<int64_t>();
    }
    if (auto b = j.find("BadgeNumber"); b != j.end() && !b->is_null()) {
        if (!b->is_number_integer()) return std::nullopt;
        n.BadgeNumber = b->get<int>();
    }
    if (auto r = j.find("Reschedule"); r != j.end() && r->is_boolean()) p.Reschedule = r->get<bool>();
    return p;
}

} // namespace

NotificationManager::~NotificationManager() {
    // The game is closing: what it scheduled must still be there next time.
    try {
        // Tried even while the flush is still waiting for its retry time, as no later flush will
        // come. An exception leaving a destructor would end the program, hence the catch.
        if (_dirty) Save();
    } catch (const std::exception& e) {
        Log::Error(std::string("Cannot save the scheduled notifications on exit: ") + e.what());
    }
}

NotificationManager& NotificationManager::Current() { return Engine::Current().GetSystem<NotificationManager>(); }

void NotificationManager::Initialize(std::vector<NotificationChannel> channels) {
    // Loading here brings in what earlier runs scheduled. A second call replaces the channels but
    // leaves the pending list alone.
    EnsureLoaded();
    _channels = std::move(channels);
    _initialized = true;
}

std::optional<Notification> NotificationManager::CreateNotification() const {
    if (!_initialized) return std::nullopt;
    return Notification{};
}

std::optional<PendingNotification> NotificationManager::ScheduleNotification(Notification notification,
                                                                             bool reschedule) {
    // Must come before anything touches _pending or _nextId: a later load would overwrite both.
    EnsureLoaded();
    if (!_initialized) {
        Log::Error("Cannot schedule the notification '" + notification.Title + "': notifications are not initialised");
        return std::nullopt;
    }
    // With _nextId at 5, a notification without an id gets 5 and the counter moves to 6. A
    // caller's own Id 9 moves it to 10, while Id 3 leaves it at 5.
    if (notification.Id <= 0) {
        notification.Id = _nextId;
    } else {
        CancelNotification(notification.Id);
    }
    // Ids only grow; after the largest one they start again at 1.
    _nextId = notification.Id < std::numeric_limits<int>::max() ? std::max(_nextId, notification.Id + 1) : 1;
    PendingNotification p{std::move(notification), reschedule};
    // upper_bound finds the place after entries with the same time, so equal times are delivered
    // in the order they were scheduled: a new 200 goes last in 100, 200, 200. RunPhase relies on
    // this order.
    auto at = std::upper_bound(_pending.begin(), _pending.end(), p, DueBefore);
    _pending.insert(at, p);
    _dirty = true;
    _lastCheck = -1.0;  // one due at once is delivered at the next poll
    return p;
}

bool NotificationManager::CancelNotification(int id) {
    EnsureLoaded();
    auto it = std::find_if(_pending.begin(), _pending.end(),
                           [id](const PendingNotification& p) { return p.Notification.Id == id; });
    // Nothing found leaves _dirty alone, so the file is not rewritten for nothing.
    if (it == _pending.end()) return false;
    _pending.erase(it);
    _dirty = true;
    return true;
}

void NotificationManager::CancelAllNotifications() {
    EnsureLoaded();
    if (_pending.empty()) return;
    _pending.clear();
    _dirty = true;
}

std::vector<PendingNotification> NotificationManager::pending() {
    EnsureLoaded();
    // A copy, so the caller can cancel or schedule while walking through it.
    return _pending;
}

std::vector<std::string> NotificationManager::DesktopCommand(const Notification& n) {
    // "--" ends the options: a title that starts with a dash stays a title.
    return {"notify-send", "--app-name=Brambleholt", "--", n.Title, EscapeMarkup(n.Body)};
}

int64_t NotificationManager::Now() { return engine().clock().NowUnixMs(); }

// `p` must not refer into _pending, because a handler of the event may schedule or cancel and so
// move the list's elements. The log line comes first, and a popup that cannot be started does not
// hold back the event.
void NotificationManager::Deliver(const PendingNotification& p) {
    const Notification& n = p.Notification;
    Log::Info("Notification " + std::to_string(n.Id) + ": " + n.Title + (n.Body.empty() ? "" : " - " + n.Body));
    if (_desktopPopups) {
        auto& launcher = engine().GetSystem<ProcessLauncher>();
        if (launcher.ProgramExists("notify-send")) launcher.Launch(DesktopCommand(n));
    }
    LocalNotificationDelivered.Invoke(p);
}

void NotificationManager::RunPhase(FramePhase phase) {
    if (phase == FramePhase::SettingsFlush) {
        // A write that failed is not retried every frame: a full disk would be hammered (and the
        // log flooded) sixty times a second.
        _flushTime = engine().time().unscaledTime;
        // While writes fail, _dirty stays set and _retryAt decides when the next attempt is due.
        if (_dirty && (!_saveFailing || _flushTime >= _retryAt - kTimeEpsilon)) Save();
        return;
    }
    if (phase != FramePhase::NetPoll) return;
    EnsureLoaded();
    if (!_expired.empty()) {
        // The list is moved to a local before the handlers run, so entries are raised once and a
        // handler that calls back into the manager does not disturb the loop.
        std::vector<PendingNotification> expired = std::move(_expired);
        _expired.clear();
        for (const PendingNotification& p : expired) LocalNotificationExpired.Invoke(p);
    }
    if (_pending.empty()) return;
    const double now = engine().time().unscaledTime;
    // A negative _lastCheck forces a check now: it is the starting value, and scheduling sets it
    // again. Otherwise the wall clock is read about four times a second.
    if (_lastCheck >= 0.0 && now - _lastCheck < kCheckPeriod - kTimeEpsilon) return;
    _lastCheck = now;
    const int64_t wall = Now();
    std::vector<PendingNotification> due;
    // The list is sorted, so the first entry not yet due ends the search. No delivery time counts
    // as `wall` itself and is due at once: at wall 1000, entries with none, 900, 1000 and 1500
    // leave just 1500 pending.
    while (!_pending.empty() && _pending.front().Notification.DeliveryTime.value_or(wall) <= wall) {
        due.push_back(std::move(_pending.front()));
        _pending.erase(_pending.begin());
    }
    if (due.empty()) return;
    // Set before the handlers run, so a handler that calls Save writes the list without the
    // entries being delivered.
    _dirty = true;
    for (const PendingNotification& p : due) Deliver(p);
}

void NotificationManager::EnsureLoaded() {
    if (_loaded) return;
    // Set before reading, so the file is tried once per manager even when the load fails.
    _loaded = true;
    _path = JoinPath(engine().GetSystem<ApplicationState>().folders().data, kFileName);
    if (!LoadFrom(_path)) {
        const std::string backup = BackupPath(_path);
        if (FileExists(backup) && LoadFrom(backup)) {
            Log::Warning("Scheduled notifications read from the backup " + backup);
            _dirty = true;
        }
    }
    // What came due while the game was closed was never shown.
    if (_pending.empty()) return;
    const int64_t wall = Now();
    // The strict comparison keeps an entry without a delivery time in _pending, where the next
    // poll delivers it instead of reporting it as expired.
    while (!_pending.empty() && _pending.front().Notification.DeliveryTime.value_or(wall) < wall) {
        _expired.push_back(std::move(_pending.front()));
        _pending.erase(_pending.begin());
        _dirty = true;
    }
}

// Replaces _pending and _nextId only after the whole file has been read; on failure both keep
// their values. A missing file is normal on a first run and is not logged, while an unreadable one
// is moved out of the way so that a later save does not destroy it.
bool NotificationManager::LoadFrom(const std::string& path) {
    ReadResult read = ReadFile(path);
    if (read.missing()) return false;
    std::string problem = read.error;
    if (read.ok()) {
        // With exceptions switched off, a syntax error comes back as a discarded value, tested on
        // the next line.
        json parsed = json::parse(read.bytes, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            problem = "not a JSON object";
        } else {
            std::vector<PendingNotification> loaded;
            int nextId = 1;
            if (auto n = parsed.find("nextId"); n != parsed.end() && n->is_number_integer()) {
                nextId = static_cast<int>(std::clamp<int64_t>(n->get<int64_t>(), 1, std::numeric_limits<int>::max()));
            }
            auto list = parsed.find("pending");
            if (list != parsed.end() && list->is_array()) {
                for (const json& entry : *list) {
                    if (auto p = FromJson(entry)) {
                        // Keeps new ids above the loaded ones: a stored nextId of 3 beside a
                        // pending Id 7 gives 8. The largest int is skipped because adding 1 would
                        // overflow.
                        if (p->Notification.Id < std::numeric_limits<int>::max()) {
                            nextId = std::max(nextId, p->Notification.Id + 1);
                        }
                        loaded.push_back(std::move(*p));
                    } else {
                        Log::Warning("A scheduled notification in " + path + " is malformed and was dropped");
                    }
                }
                // Files edited by hand may be out of order, and the due check needs them sorted. A
                // stable sort keeps entries with equal times in file order.
                std::stable_sort(loaded.begin(), loaded.end(), DueBefore);
                _pending = std::move(loaded);
                _nextId = nextId;
                return true;
            }
            problem = "no list of pending notifications";
        }
    }
    Log::Error("The scheduled notifications in " + path + " cannot be read (" + problem + ")");
    KeepAsideResult kept = KeepAside(path);
    if (kept) {
        Log::Warning("Kept the unreadable notifications file as " + kept.keptPath);
    } else {
        Log::Error(kept.error);
        // From here on Save refuses to write, even if the backup then loads.
        _writeBlocked = true;
    }
    return false;
}

bool NotificationManager::Save() {
    // Nothing was loaded, so nothing can have changed, and writing now would replace the stored
    // list with an empty one.
    if (!_loaded) return true;
    if (_writeBlocked) return false;
    ordered_json root;
    root["nextId"] = _nextId;
    ordered_json list = ordered_json::array();
    for (const PendingNotification& p : _pending) list.push_back(ToJson(p));
    for (const PendingNotification& p : _expired) list.push_back(ToJson(p));  // not raised yet: kept for next time
    root["pending"] = std::move(list);
    FileResult written = WriteFileAtomic(_path, root.dump(2) + "\n");
    constexpr double kFirstRetrySeconds = 1.0, kLongestRetrySeconds = 60.0;
    if (!written) {
        // The wait doubles from one second up to the limit: 1, 2, 4, 8, 16, 32, then 60. It counts
        // from _flushTime, the time of the last flush phase, so a Save called elsewhere needs no
        // clock.
        _retryDelay = _saveFailing ? std::min(_retryDelay * 2.0, kLongestRetrySeconds) : kFirstRetrySeconds;
        _retryAt = _flushTime + _retryDelay;
        // Log and event come with the first failure of a run; later ones just lengthen the wait
        // until a write succeeds and clears _saveFailing.
        if (!_saveFailing) {
            _saveFailing = true;
            Log::Error("Cannot save the scheduled notifications (trying again now and then): " + written.error);
            SaveFailing.Invoke(written.error);
        }
        return false;
    }
    if (_saveFailing) Log::Info("The scheduled notifications are saved again");
    _saveFailing = false;
    _retryDelay = 0.0;
    _dirty = false;
    return true;
}

} // namespace engine
