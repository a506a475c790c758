#pragma once

namespace engine {
class Transform;
}

namespace game {

class HintPointer;

// Makes a hint pointer over a world object: a copy of the pointer template on the UI's default
// layer that follows the object on screen. The game factory offers it; the hint system asks for it
// through this interface.
class IHintPointerFactory {
public:
    virtual ~IHintPointerFactory() = default;
    virtual HintPointer* CreateHintPointer(engine::Transform& objectTransform) = 0;
};

} // namespace game
