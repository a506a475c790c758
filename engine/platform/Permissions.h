#pragma once
#include <string_view>

namespace engine {

// Runtime permissions. A desktop has no permission dialogs, so every permission is granted,
// unless the setting "DeniedPermissions" names it (a comma-separated list of permission names,
// or "*" for all): that is how a developer plays through a refusal.
class Permissions {
public:
    static constexpr const char* kDeniedSetting = "DeniedPermissions";

    // True when the permission is granted; a denial is a plain false and nothing is logged.
    static bool RequestPermission(std::string_view permissionName);
    static bool HasPermission(std::string_view permissionName);
};

} // namespace engine
