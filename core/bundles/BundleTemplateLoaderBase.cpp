/*
 * Asks for a bundle until it arrives, then passes it to the virtual hooks, the whole bundle first
 * and its main template second.
 */
#include "core/bundles/BundleTemplateLoaderBase.h"

#include "engine/assets/TemplateAsset.h"
#include "engine/bundles/AssetBundle.h"

namespace game {

BundleMap& BundleTemplateLoaderBase::dictAssetBundles() { return LoadedBundleMaps::Current().loaders; }

void BundleTemplateLoaderBase::RetryDownload() {
    if (_loading != 0) return;
    auto report = [this](std::shared_ptr<const engine::AssetBundle> bundle) { Report(std::move(bundle)); };
    _loading = StartBundleLoad(*this, assetBundlePath, dictAssetBundles(), std::move(report));
}

void BundleTemplateLoaderBase::Report(std::shared_ptr<const engine::AssetBundle> bundle) {
    // Cleared first, or the retry would take this finished load for a running one and return.
    _loading = 0;
    if (!bundle) {
        OnLoadedAssetFailed();
        CallLater(kRetryCallName, kRetryDelaySeconds, [this] { RetryDownload(); });
        return;
    }
    OnLoadedBundleSuccess(bundle);
    const std::string& main = bundle->mainObjectName();
    // A main object that is not a template arrives as null, so overrides must expect that.
    OnLoadedAssetSuccess(bundle->IsTemplate(main) ? bundle->LoadTemplate(main) : nullptr);
}

} // namespace game
