/*
 * Destroys the resources within a radius of this object and takes them out of the caller's list,
 * so that it keeps no pointer to them; other entries stay.
 */
#include "location/ResourcesAroundDestroyer.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "location/ResourceView.h"

namespace game {

void ResourcesAroundDestroyer::Setup(std::vector<engine::GameObject*>& nearestObjects, float radius) {
    const engine::Vector3 centre = transform().position();
    // Erasing invalidates iterators of the caller's list, so the loop walks a copy.
    const std::vector<engine::GameObject*> snapshot = nearestObjects;
    for (engine::GameObject* object : snapshot) {
        if (!object || object->IsDestroyPending()) continue;
        // An object exactly at the radius is still removed.
        if ((object->transform().position() - centre).magnitude() > radius) continue;
        if (!object->GetComponent<ResourceView>()) continue;
        nearestObjects.erase(std::find(nearestObjects.begin(), nearestObjects.end(), object));
        object->scene().Destroy(*object);
    }
}

} // namespace game
