/*
 * Passes permission requests to the engine and returns its answer unchanged.
 */
#include "core/PermissionsRoot.h"

#include "engine/platform/Permissions.h"

namespace game {

bool PermissionsRoot::RequestPermission(std::string_view permissionName) {
    return engine::Permissions::RequestPermission(permissionName);
}

} // namespace game
