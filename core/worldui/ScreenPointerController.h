#pragma once
#include <cstdint>
#include <map>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}

namespace game {

class ScreenPointer;

// Keeps at most one screen pointer per world object: a new pointer for an object replaces the
// one it had. Pointers are copies of a template that sits, inactive, in the screen's UI.
class ScreenPointerController : public engine::Component {
public:
    // pointers
    ScreenPointer* GetPointer(const engine::Transform& target) const;
    // A pointer from the default template.
    ScreenPointer* ShowScreenPointer(engine::Transform& target);
    // A pointer from the given template, placed beside the default one's copies.
    ScreenPointer* AddCustomScreenPointer(const ScreenPointer& screenPointer, engine::Transform& target);
    void RemoveScreenPointer(const engine::Transform& target);

    // engine
    void Reflect(engine::Fields& f) override;

private:
    ScreenPointer* CreatePointer(const ScreenPointer& screenPointerTemplate, engine::Transform& target);

    engine::Ref<ScreenPointer> _screenPointerTemplate;
    // by the target's instance id: the last pointer made for it
    std::map<uint64_t, engine::Ref<ScreenPointer>> _pointersDict;
};

} // namespace game
