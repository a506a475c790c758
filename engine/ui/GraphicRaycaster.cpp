/*
 * Picks out the scene's raycasters that are active, enabled and share their object with a Canvas,
 * keeping the order of the search.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"

namespace engine {

std::vector<GraphicRaycaster*> GraphicRaycaster::FindActive(const Scene& scene) {
    std::vector<GraphicRaycaster*> out;
    for (auto* r : scene.FindAll<GraphicRaycaster>()) {
        if (r->isActiveAndEnabled() && r->GetComponent<Canvas>()) out.push_back(r);
    }
    return out;
}

} // namespace engine
