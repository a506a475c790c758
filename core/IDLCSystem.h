#pragma once
#include <functional>
#include <memory>
#include <string_view>

namespace engine {
class AssetBundle;
class Component;
} // namespace engine

namespace game {

// Answers one bundle load: (true, the bundle) or (false, null). The caller takes its template
// out with SceneObjectHelper::ExtractTemplateFromAssetBundle.
using BundleLoadHandler = std::function<void(bool ok, std::shared_ptr<const engine::AssetBundle> bundle)>;

// Downloadable content (battle scenes, adventure maps) by bundle, each bundle one item of the
// service. A failed load is retried every 30 s and reports again to the handlers still waiting.
// A handler with an owner is dropped once the owner is destroyed, and a second load from the same
// owner replaces its earlier handler; every other waiting handler is answered.
class IDLCSystem {
public:
    virtual ~IDLCSystem() = default;

    // The first item whose Id is `bundleId` loads; with none, `handler` hears (false, null) at once.
    virtual void LoadBundle(std::string_view bundleId, BundleLoadHandler handler, engine::Component* owner = nullptr) = 0;
    // The same, by the name of the bundle's main object ("Battle", "AdventureMap_03").
    virtual void LoadBundleByMainSceneObjectName(std::string_view name, BundleLoadHandler handler,
                                                 engine::Component* owner = nullptr) = 0;
};

} // namespace game
