#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class RectTransform;
}

namespace game {

// Keeps the picture inside a screen pointer's arrow upright while the arrow turns.
class ScreenPointerIcon : public engine::Component {
public:
    // engine
    void OnCreate() override;
    void OnLateUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::RectTransform> _parent;  // the rotating arrow
    engine::Ref<engine::RectTransform> _rt;
};

} // namespace game
