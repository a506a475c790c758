/*
 * Holds at most one hint pointer for a tagged object and finds the first object in the scene with
 * a given tag, or null.
 */
#include "map/HintableObject.h"

#include "core/worldui/HintPointer.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Scene.h"

namespace game {

void HintableObject::SetHintPointer(HintPointer* pointer) {
    if (!_hintPointer) _hintPointer = pointer;
}

void HintableObject::RemoveHintPointer() {
    if (!_hintPointer) return;
    HintPointer* pointer = _hintPointer;
    // Cleared before Close, so a call back into this method while the pointer closes returns at
    // once.
    _hintPointer = nullptr;
    pointer->Close();
}

HintableObject* HintableObject::FindWithTag(engine::Scene& scene, std::string_view tag) {
    for (HintableObject* object : scene.FindAll<HintableObject>()) {
        if (object->ObjectTag() == tag) return object;
    }
    return nullptr;
}

void HintableObject::Reflect(engine::Fields& f) {
    f("_objectTag", _objectTag);
    f("ShowInteractionHint", _showInteractionHint);
}

} // namespace game
