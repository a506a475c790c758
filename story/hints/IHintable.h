#pragma once

namespace engine {
class Transform;
}

namespace game {

class HintPointer;

// Something a hint pointer can stand over: a character, a building, a resource, a camp object or a
// marker of the adventure map. A target keeps at most one pointer.
class IHintable {
public:
    virtual ~IHintable() = default;

    // The transform the pointer follows (a character's pointer point; the object itself otherwise).
    virtual engine::Transform* PointerPoint() = 0;
    // Set by hints that point at a camp object: its next interaction popup is highlighted.
    virtual bool ShowInteractionHint() const = 0;
    virtual void SetShowInteractionHint(bool value) = 0;
    // Keeps the pointer unless the target already holds one.
    virtual void SetHintPointer(HintPointer* hintPointer) = 0;
    // Closes the held pointer, if any, and forgets it.
    virtual void RemoveHintPointer() = 0;
};

} // namespace game
