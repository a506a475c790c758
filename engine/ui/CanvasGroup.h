#pragma once
#include "engine/scene/Component.h"

namespace engine {

class GameObject;

// Alpha and input flags for a whole subtree. Nested groups multiply their alphas and AND their
// flags, unless a group ignores its parents.
class CanvasGroup : public Component {
public:
    uint8_t ComponentKinds() const noexcept override { return kKindCanvasGroup; }
    float alpha() const { return _alpha; }
    void SetAlpha(float value);
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void Reflect(Fields& f) override;

private:
    float _alpha = 1.f;
};

// What the canvas groups above an element (itself included) make of it.
struct CanvasGroupState {
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // A visible group (alpha above 0 and interactable) is hittable even when it is marked not to
    // block; an invisible one that does not block is neither hittable nor interactable.
    bool hittable() const { return blocksRaycasts || (alpha > 0.f && interactable); }
    bool allowsInteraction() const { return interactable && hittable(); }

    // The state below `group`, given the state above it.
    CanvasGroupState Under(const CanvasGroup& group) const;
};

CanvasGroupState EvaluateCanvasGroups(const GameObject& object);

} // namespace engine
