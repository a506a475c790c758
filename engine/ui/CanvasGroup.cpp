/*
 * Combines the canvas groups on an object and its ancestors into one state, by collecting the
 * enabled ones and folding them with Under from the top down.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/reflect/Fields.h"

namespace engine {

void CanvasGroup::SetAlpha(float value) { _alpha = Mathf::Clamp01(value); }

CanvasGroupState CanvasGroupState::Under(const CanvasGroup& group) const {
    // Starting from a default state drops whatever the groups above contributed.
    CanvasGroupState s = group.ignoreParentGroups ? CanvasGroupState{} : *this;
    s.alpha *= group.alpha();
    s.interactable = s.interactable && group.interactable;
    s.blocksRaycasts = s.blocksRaycasts && group.blocksRaycasts;
    return s;
}

CanvasGroupState EvaluateCanvasGroups(const GameObject& object) {
    // Collected bottom-up, applied top-down, stopping at a group that ignores its parents.
    std::vector<const CanvasGroup*> groups;
    for (const GameObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        std::vector<CanvasGroup*> here = o->GetComponents<CanvasGroup>();
        // Components are taken in reverse because the whole list is reversed again below, which
        // restores their order on the object.
        for (auto it = here.rbegin(); it != here.rend(); ++it) {
            if (!(*it)->enabled()) continue;
            groups.push_back(*it);
            if ((*it)->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    CanvasGroupState s;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) s = s.Under(**it);
    return s;
}

void CanvasGroup::Reflect(Fields& f) {
    f("alpha", _alpha);
    f("interactable", interactable);
    f("blocksRaycasts", blocksRaycasts);
    f("ignoreParentGroups", ignoreParentGroups);
    // Loading writes the field directly and bypasses SetAlpha, so the 0 to 1 range is restored
    // here.
    if (f.GetMode() == Fields::Mode::Read) _alpha = Mathf::Clamp01(_alpha);
}

} // namespace engine
