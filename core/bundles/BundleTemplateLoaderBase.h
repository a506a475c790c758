#pragma once
#include <memory>
#include <string>

#include "core/bundles/BundleLoadSteps.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace engine {
class AssetBundle;
class TemplateAsset;
} // namespace engine

namespace game {

// A scene component that places objects from a bundle by itself: it loads `assetBundlePath` when
// it starts (retrying every 30 s after a failure) and hands the bundle to its kind.
class BundleTemplateLoaderBase : public engine::Component {
public:
    static constexpr double kRetryDelaySeconds = 30.0;
    static constexpr const char* kRetryCallName = "RetryDownload";

    std::string assetBundlePath;

    // what a kind does with the bundle
    virtual void OnLoadedAssetSuccess(std::shared_ptr<const engine::TemplateAsset> /*mainObject*/) {}
    virtual void OnLoadedBundleSuccess(std::shared_ptr<const engine::AssetBundle> /*bundle*/) {}
    virtual void OnLoadedAssetFailed() {}
    // An editing-time hook; the game never calls it.
    virtual void OnLoadInEditor() {}

    void RetryDownload();
    // The bundles every loader loaded this run, by path (apart from the DLC items' own).
    static BundleMap& dictAssetBundles();

    // engine
    void OnStart() override { RetryDownload(); }
    void Reflect(engine::Fields& f) override { f("assetBundlePath", assetBundlePath); }

private:
    void Report(std::shared_ptr<const engine::AssetBundle> bundle);

    uint64_t _loading = 0;  // the running load's id; 0 when none runs
};

} // namespace game
