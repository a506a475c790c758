#pragma once
#include <vector>

#include "engine/assets/TemplateAsset.h"

namespace engine {

class GameObject;
class Scene;

// Turns a TemplateAsset's nodes into objects (used by Instantiate and the scene loader). Building
// wakes nothing; the caller activates the result in the order it needs.
class TemplateBuilder {
public:
    TemplateBuilder(const TemplateAsset& source, Scene& scene);

    // Creates the subtree of `node` under `parent` (null: a scene root). The subtree's root is
    // created inactive; with `allInactive` every object is, and Activate restores the flags.
    GameObject* Build(int32_t node, GameObject* parent, bool allInactive);
    // Sets every built component's fields (after all objects exist, so references resolve).
    void ApplyFields();
    // Gives every object built with `allInactive` its own active flag, in hierarchy order, so
    // callbacks run in the same order as a normal activation.
    void Activate(int32_t node);

    GameObject* ObjectAt(int32_t node) const { return node >= 0 && size_t(node) < _objects.size() ? _objects[node] : nullptr; }
    Object* Resolve(int32_t node, int32_t component) const;

private:
    friend class TemplateReader;
    void Apply(void* field, const FieldType& type, const TemplateValue& value);

    const TemplateAsset& _source;
    Scene& _scene;
    std::vector<GameObject*> _objects;
    std::vector<int32_t> _built;
    bool _reportedMismatch = false;
};

} // namespace engine
