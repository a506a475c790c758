#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"

namespace engine {
class AssetBundle;
class Component;
} // namespace engine

namespace game {

// Bundles by path, as loaded this run. A bundle stays for the whole run once loaded, so a path
// answers with the same bundle object for as long as the game runs, even when a later request
// fails.
using BundleMap = std::map<std::string, std::shared_ptr<const engine::AssetBundle>, std::less<>>;

// The two run-long maps of one engine: the DLC items share one, the template loaders another.
// They outlive scene reloads and end with the engine, so tests never see each other's bundles.
class LoadedBundleMaps final : public engine::EngineSystem {
public:
    static LoadedBundleMaps& Current();
    BundleMap items;
    BundleMap loaders;
};

// The settings key that remembers the last verified version of bundle `path`.
std::string AssetBundleHashKey(std::string_view path);

// One load of the bundle at `path`, the steps the DLC items and the template loaders share:
// the manifest gives the current version (without one, the version remembered under
// AssetBundleHashKey is used, so a cached bundle keeps working offline); the bundle comes from
// this run's map, else the cache, else a download that is checked against the manifest before
// anything uses or keeps it. A bundle that loads has its version remembered and joins `map`.
// `done` hears the bundle, or null, in a later frame; not at all once `owner` is destroyed.
// Returns the load's id (never 0).
uint64_t StartBundleLoad(engine::Component& owner, std::string path, BundleMap& map,
                         std::function<void(std::shared_ptr<const engine::AssetBundle>)> done);

} // namespace game
