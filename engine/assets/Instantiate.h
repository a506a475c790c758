#pragma once
#include <memory>
#include <optional>
#include <type_traits>

#include "engine/assets/TemplateAsset.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

// Where a new copy goes.
struct Placement {
    GameObject* parent = nullptr;        // null: a root of the current scene
    std::optional<Vector3> position = std::nullopt;     // world position; without it the template's local one
    std::optional<Quaternion> rotation = std::nullopt;  // world rotation; likewise
    int siblingIndex = -1;               // -1: after the parent's last child
};

// Copies a template (or a live object tree) into the scene. The copy is built inactive, its fields
// are set (references inside the copy point into the copy; references to anything else stay as
// they are), then it is activated: OnCreate/OnActivate of its active objects run inside this call
// in hierarchy order, OnStart at the next frame's start flush, so a caller's Setup(...) after this
// call comes first. The copy keeps the template's name. Null (logged) when there is nothing to copy.
GameObject* Instantiate(const TemplateAsset& source, const Placement& at = {});
GameObject* Instantiate(const std::shared_ptr<const TemplateAsset>& source, const Placement& at = {});
// A live object and everything under it, inactive children included. Without a parent the copy
// is a root at the original's world pose.
GameObject* Instantiate(const GameObject& original, const Placement& at = {});

inline GameObject* Instantiate(const TemplateAsset& s, GameObject* parent) { return Instantiate(s, Placement{parent}); }
inline GameObject* Instantiate(const TemplateAsset& s, Transform* parent) {
    return Instantiate(s, Placement{parent ? &parent->gameObject() : nullptr});
}
inline GameObject* Instantiate(const std::shared_ptr<const TemplateAsset>& s, GameObject* parent) {
    return Instantiate(s, Placement{parent});
}
inline GameObject* Instantiate(const std::shared_ptr<const TemplateAsset>& s, Transform* parent) {
    return Instantiate(s, Placement{parent ? &parent->gameObject() : nullptr});
}
inline GameObject* Instantiate(const std::shared_ptr<const TemplateAsset>& s, Vector3 position, Quaternion rotation,
                               GameObject* parent = nullptr) {
    return Instantiate(s, Placement{parent, position, rotation});
}
inline GameObject* Instantiate(const GameObject& original, GameObject* parent) {
    return Instantiate(original, Placement{parent});
}
inline GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return Instantiate(original, Placement{parent ? &parent->gameObject() : nullptr});
}

// Clones the object of `original` and returns the copy's matching component.
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T& original, const Placement& at = {}) {
    const GameObject& source = original.gameObject();
    size_t nth = 0;
    for (T* c : source.GetComponents<T>()) {
        if (c == &original) break;
        ++nth;
    }
    GameObject* copy = Instantiate(source, at);
    if (!copy) return nullptr;
    auto found = copy->GetComponents<T>();
    return nth < found.size() ? found[nth] : nullptr;
}

// Instantiates a template and returns the component of class T on the copy's root; null (logged,
// and the copy destroyed) when the root has none.
template <class T>
T* InstantiateAs(const std::shared_ptr<const TemplateAsset>& source, const Placement& at = {}) {
    GameObject* copy = Instantiate(source, at);
    if (!copy) return nullptr;
    if (T* t = copy->GetComponent<T>()) return t;
    Log::Error("Template '" + source->path() + "' has no component of the expected class on its root");
    copy->scene().Destroy(*copy);
    return nullptr;
}

} // namespace engine
