#pragma once
#include "core/bundles/BundleTemplateLoaderBase.h"
#include "engine/scene/Transform.h"

namespace game {

// Places a copy of its bundle's main object under `moveToChildren` (or under itself), at the
// parent's origin.
class BundleTemplateLoaderSimple : public BundleTemplateLoaderBase {
public:
    bool disableMeAfterLoading = false;
    engine::Ref<engine::Transform> moveToChildren;  // empty: under the loader's own object

    void OnLoadedAssetSuccess(std::shared_ptr<const engine::TemplateAsset> mainObject) override;

    void Reflect(engine::Fields& f) override {
        BundleTemplateLoaderBase::Reflect(f);
        f("disableMeAfterLoading", disableMeAfterLoading);
        f("moveToChildren", moveToChildren);
    }
};

} // namespace game
