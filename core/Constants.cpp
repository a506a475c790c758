/*
 * Builds the addresses that depend on the running install, which is why they are functions, worked
 * out on each call, and not constants.
 */
#include "core/Constants.h"

#include "engine/bundles/AssetBundles.h"
#include "engine/platform/Application.h"

namespace game::Constants {

std::string ASSET_BUNDLE_STORAGE_SERVER_URL() {
    return engine::AssetBundles::Current().baseUrl() + std::string(ASSET_BUNDLE_STORAGE_SERVER_PATH);
}

std::string GetSaveProfilesFolder() { return engine::Application::persistentDataPath() + "/saves/"; }

std::string GetPathCachedIcons() { return engine::Application::persistentDataPath() + "/icons/"; }

} // namespace game::Constants
