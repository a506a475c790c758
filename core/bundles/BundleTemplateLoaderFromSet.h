#pragma once
#include <string>
#include <vector>

#include "core/bundles/BundleTemplateLoaderBase.h"
#include "engine/scene/Transform.h"

namespace game {

// One template of a set: which bundle asset goes under which parent.
struct AssetTemplateData {
    std::string TemplateName;
    engine::Ref<engine::Transform> TemplateDestination;
    bool ClearIfDestinationIsNotEmpty = true;  // the destination's children go first

    void Reflect(engine::Fields& f) {
        f("TemplateName", TemplateName);
        f("TemplateDestination", TemplateDestination);
        f("ClearIfDestinationIsNotEmpty", ClearIfDestinationIsNotEmpty);
    }
};

// Places several named templates of its bundle, each under its own destination.
class BundleTemplateLoaderFromSet : public BundleTemplateLoaderBase {
public:
    bool disableMeAfterLoading = false;
    std::vector<AssetTemplateData> templateDatas;

    void OnLoadedBundleSuccess(std::shared_ptr<const engine::AssetBundle> bundle) override;

    void Reflect(engine::Fields& f) override {
        BundleTemplateLoaderBase::Reflect(f);
        f("disableMeAfterLoading", disableMeAfterLoading);
        f("templateDatas", templateDatas);
    }
};

} // namespace game
