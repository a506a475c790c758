#include "core/bundles/BundleLoadSteps.h"

#include "engine/bundles/AssetBundles.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Component.h"

namespace game {

LoadedBundleMaps& LoadedBundleMaps::Current() { return engine::Engine::Current().GetSystem<LoadedBundleMaps>(); }

std::string AssetBundleHashKey(std::string_view path) { return "AssetBundleHash-" + std::string(path); }

uint64_t StartBundleLoad(engine::Component& owner, std::string path, BundleMap& map,
                         std::function<void(std::shared_ptr<const engine::AssetBundle>)> done) {
    const std::string key = AssetBundleHashKey(path);
    std::string known = engine::Prefs::GetString(key);
    if (!known.empty() && !engine::IsVersionHash(known)) {
        // Only 32 hex digits ever name a cached file; anything else in the settings is ignored.
        engine::Log::Warning("Ignored the remembered version of bundle '" + path + "': not 32 hex digits");
        known.clear();
    }
    // The map belongs to an engine system that outlives every component, so it may be held here.
    BundleMap* bundles = &map;
    auto answer = [bundles, path, key, done = std::move(done)](const engine::BundleLoadResult& result) {
        std::shared_ptr<const engine::AssetBundle> bundle;
        if (auto held = bundles->find(path); held != bundles->end()) bundle = held->second;
        if (result.success && result.value) {
            engine::Prefs::SetString(key, result.value->versionHash());
            if (!bundle) {
                bundle = result.value;
                bundles->emplace(path, bundle);
            }
        }
        if (done) done(bundle);
    };
    return engine::AssetBundles::Current().Load(std::move(path), &owner, std::move(answer), std::move(known));
}

} // namespace game
