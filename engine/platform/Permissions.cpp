/*
 * Decides whether a permission is granted by searching a comma-separated setting for its name,
 * reading the setting afresh for each question.
 */
#include "engine/platform/Permissions.h"

#include <string>

#include "engine/platform/Prefs.h"

namespace engine {
namespace {

std::string_view TrimPermissionValue(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

} // namespace

bool Permissions::HasPermission(std::string_view permissionName) {
    std::string denied = Prefs::GetString(kDeniedSetting, "");
    // `rest` and `item` are views into `denied`, which must outlive the loop.
    std::string_view rest = denied;
    while (!rest.empty()) {
        size_t comma = rest.find(',');
        std::string_view item = TrimPermissionValue(rest.substr(0, comma));
        // Names match whole and case-sensitively, after trimming. The empty check stops a gap as
        // in "a,,b" from denying an empty name.
        if (item == "*" || (!item.empty() && item == permissionName)) return false;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return true;
}

bool Permissions::RequestPermission(std::string_view permissionName) { return HasPermission(permissionName); }

} // namespace engine
