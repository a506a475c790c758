/*
 * Passes each bundle request to the first item whose id or main object name matches, and that item
 * loads and reports. At start every item restores its stored status, which may resume a load.
 */
#include "core/bundles/DLCSystem.h"

#include <optional>

#include "engine/bundles/BundleManifest.h"
#include "engine/net/Http.h"
#include "engine/platform/Log.h"

namespace game {

void DLCSystem::OnStart() {
    for (const engine::Ref<DLCItem>& item : dlcItems) {
        if (item) item->Init();
    }
}

void DLCSystem::LoadBundle(std::string_view bundleId, BundleLoadHandler handler, engine::Component* owner) {
    for (const engine::Ref<DLCItem>& item : dlcItems) {
        if (item && item->Id == bundleId) {
            item->Load(std::move(handler), owner);
            // Must stop here: the handler has been moved into the item, so a second match would
            // get an empty one.
            return;
        }
    }
    Refuse(handler, "with id '" + std::string(bundleId) + "'");
}

void DLCSystem::LoadBundleByMainSceneObjectName(std::string_view name, BundleLoadHandler handler,
                                                engine::Component* owner) {
    for (const engine::Ref<DLCItem>& item : dlcItems) {
        if (item && item->MainSceneObjectName == name) {
            item->Load(std::move(handler), owner);
            return;
        }
    }
    Refuse(handler, "whose main object is '" + std::string(name) + "'");
}

// Answers inside the caller's own call, while a real load answers in a later frame, so a caller
// must be ready for its handler to run before the request returns.
void DLCSystem::Refuse(const BundleLoadHandler& handler, std::string_view what) {
    engine::Log::Warning("DLCSystem: there is no bundle " + std::string(what));
    if (handler) handler(false, nullptr);
}

std::string DLCSystem::GetRequestHash(const engine::HttpResponse& manifestRequest) {
    if (!manifestRequest.ok()) return {};
    std::string why;
    std::optional<engine::BundleManifest> manifest = engine::BundleManifest::Parse(manifestRequest.body, why);
    return manifest ? manifest->version : std::string();
}

} // namespace game
