#pragma once
#include <string_view>

namespace game {

// The runtime permissions the game asks the platform for, by their platform names.
class PermissionsRoot {
public:
    static constexpr std::string_view kPostNotifications = "android.permission.POST_NOTIFICATIONS";
    static constexpr std::string_view kWriteExternalStorage = "android.permission.WRITE_EXTERNAL_STORAGE";

    // True only when granted; a refusal is a plain false, neither logged nor asked again.
    static bool RequestPermission(std::string_view permissionName);
    static bool RequestNotificationsPermission() { return RequestPermission(kPostNotifications); }
    static bool RequestAccessToFilesPermission() { return RequestPermission(kWriteExternalStorage); }
};

} // namespace game
