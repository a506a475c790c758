/*
 * Fills several places in a scene from one bundle, putting a copy of each named template at its
 * destination's origin. An entry that cannot be placed is logged and skipped, and the others go
 * ahead.
 */
#include "core/bundles/BundleTemplateLoaderFromSet.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

void BundleTemplateLoaderFromSet::OnLoadedBundleSuccess(std::shared_ptr<const engine::AssetBundle> bundle) {
    for (const AssetTemplateData& data : templateDatas) {
        auto tpl = bundle->IsTemplate(data.TemplateName) ? bundle->LoadTemplate(data.TemplateName) : nullptr;
        if (!tpl) {
            engine::Log::Error("Failed to load template '" + data.TemplateName + "' from bundle '" + assetBundlePath + "'");
            continue;
        }
        engine::Transform* destination = data.TemplateDestination.Get();
        if (!destination) {
            // Without a parent the copy would land at the scene root, where nothing expects it.
            engine::Log::Error("Template '" + data.TemplateName + "' of bundle '" + assetBundlePath +
                               "' has no destination");
            continue;
        }
        // Clearing comes after both checks, so a failed entry leaves the old children alone, and
        // before Instantiate, so the new copy is not among those destroyed. The walk by index
        // relies on Destroy not shortening the child list meanwhile.
        if (data.ClearIfDestinationIsNotEmpty) {
            for (size_t i = 0; i < destination->childCount(); ++i) scene().Destroy(destination->GetChild(i)->gameObject());
        }
        engine::GameObject* copy = engine::Instantiate(tpl, destination);
        if (!copy) continue;
        copy->SetName(data.TemplateName);
        copy->transform().SetLocalPosition({});
        copy->transform().SetLocalRotation(engine::Quaternion::identity());
    }
    // Reached even when some entries failed.
    if (disableMeAfterLoading) gameObject().SetActive(false);
}

} // namespace game
