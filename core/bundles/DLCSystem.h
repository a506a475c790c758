#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/IDLCSystem.h"
#include "core/bundles/DLCItem.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace engine {
struct HttpResponse;
}

namespace game {

// The downloadable-content service ("DLCSystem"): its items, one per bundle, loaded by id or by
// the name of the bundle's main object.
class DLCSystem : public engine::Component, public IDLCSystem {
public:
    // IDLCSystem
    void LoadBundle(std::string_view bundleId, BundleLoadHandler handler, engine::Component* owner = nullptr) override;
    void LoadBundleByMainSceneObjectName(std::string_view name, BundleLoadHandler handler,
                                         engine::Component* owner = nullptr) override;

    // The version a finished manifest request names: "" (no valid version) when the request
    // failed or its manifest is not one the loader would accept.
    static std::string GetRequestHash(const engine::HttpResponse& manifestRequest);

    const std::vector<engine::Ref<DLCItem>>& items() const { return dlcItems; }

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override { f("dlcItems", dlcItems); }

private:
    static void Refuse(const BundleLoadHandler& handler, std::string_view what);

    std::vector<engine::Ref<DLCItem>> dlcItems;  // in scene order
};

} // namespace game
