#pragma once

namespace engine {
class Transform;
}

namespace game {

class HintPointer;

// Everything a hint can point at. A target holds at most one pointer.
class IHintable {
public:
    virtual ~IHintable() = default;

    // The transform the pointer follows.
    virtual engine::Transform* PointerPoint() = 0;
    // Set by hints that point at a camp object: the camp stage highlights the object's next
    // interaction bubble, then clears it.
    virtual bool ShowInteractionHint() const = 0;
    virtual void SetShowInteractionHint(bool value) = 0;
    // Keeps the pointer unless the target already holds one.
    virtual void SetHintPointer(HintPointer* pointer) = 0;
    // Closes the held pointer, if any, and forgets it.
    virtual void RemoveHintPointer() = 0;
};

} // namespace game
