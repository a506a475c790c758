/*
 * Builds a scenery double of a scene subtree. The subtree is instantiated under an inactive
 * holder, stripped object by object from the root down, then moved to its real parent and switched
 * on. The caller gets the copy's root, or null when instantiation fails.
 */
#include "battle/pvp/PvPCampScenery.h"

#include <algorithm>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Fields.h"
#include "engine/render/RenderComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace game {

void PvPCampBuilding::Reflect(engine::Fields& f) {
    f("_profileId", _profileId);
    f("_craftPoint", _craftPoint);
}

namespace {

// The casts accept subclasses too, so a derived renderer or collider stays.
bool IsSceneryComponent(engine::Component& component) {
    return dynamic_cast<engine::Transform*>(&component) != nullptr || dynamic_cast<engine::RenderComponent*>(&component) != nullptr ||
           dynamic_cast<engine::Collider*>(&component) != nullptr;
}

// Walks the original and its copy side by side (a copy has the original's children in order).
void StripToScenery(const engine::GameObject& original, engine::GameObject& copy,
                    const std::function<void(const engine::GameObject&, engine::GameObject&)>& mark) {
    std::vector<engine::Component*> logic;
    for (engine::Component* component : copy.GetComponents<engine::Component>()) {
        if (!IsSceneryComponent(*component)) logic.push_back(component);
    }
    // Destroyed in a second loop, once the walk over the components is over.
    for (engine::Component* component : logic) copy.scene().DestroyNow(*component);
    // Runs after this object is stripped, or a PvPCampBuilding added here would be destroyed as
    // logic. Children are stripped later, so a marker put on one now would be lost.
    if (mark) mark(original, copy);
    const engine::Transform& from = original.transform();
    engine::Transform& to = copy.transform();
    // With 3 original children and 4 in the copy, the fourth is neither stripped nor marked.
    const size_t n = std::min(from.childCount(), to.childCount());
    for (size_t i = 0; i < n; ++i) StripToScenery(from.GetChild(i)->gameObject(), to.GetChild(i)->gameObject(), mark);
}

} // namespace

engine::GameObject* CopyCampScenery(const engine::GameObject& original, engine::Transform& parent,
                                    const std::function<void(const engine::GameObject&, engine::GameObject&)>& mark) {
    // Made under a sleeping holder: the copy's components do not wake before they are stripped.
    engine::GameObject& holder = parent.gameObject().scene().CreateGameObject("SceneryCopy", &parent.gameObject(), nullptr, false);
    engine::GameObject* copy = engine::Instantiate(original, &holder);
    if (!copy) {
        parent.gameObject().scene().DestroyNow(holder);
        return nullptr;
    }
    StripToScenery(original, *copy, mark);
    // Must come before the holder is destroyed, while the copy is still its child.
    copy->transform().SetParent(&parent, false);
    copy->SetActive(true);
    parent.gameObject().scene().DestroyNow(holder);
    return copy;
}

} // namespace game
