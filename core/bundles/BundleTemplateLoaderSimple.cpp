/*
 * Puts one copy of a bundle's main template into the scene, then switches the loader off if asked.
 */
#include "core/bundles/BundleTemplateLoaderSimple.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"

namespace game {

void BundleTemplateLoaderSimple::OnLoadedAssetSuccess(std::shared_ptr<const engine::TemplateAsset> mainObject) {
    // The base class passes null when the main object is not a template; returning here leaves the
    // loader active, whatever `disableMeAfterLoading` says.
    if (!mainObject) {
        engine::Log::Error("Bundle '" + assetBundlePath + "' has no main object template to place");
        return;
    }
    engine::Transform* parent = moveToChildren ? moveToChildren.Get() : &transform();
    engine::GameObject* copy = engine::Instantiate(mainObject, parent);
    if (copy) {
        copy->SetActive(true);
        copy->transform().SetLocalPosition({});
        copy->transform().SetLocalRotation(engine::Quaternion::identity());
    }
    if (disableMeAfterLoading) gameObject().SetActive(false);
}

} // namespace game
