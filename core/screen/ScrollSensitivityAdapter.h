#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ScrollRect;
}

namespace game {

// Kept for the scenes that carry it: the mouse wheel's scroll speed is the scroll view's own, so
// this finds its scroll view and changes nothing.
class ScrollSensitivityAdapter : public engine::Component {
public:
    // engine
    void OnCreate() override;
    void Reflect(engine::Fields& f) override;

private:
    float scrollSpeedForWeb = 20.f;
    engine::Ref<engine::ScrollRect> _scrollRect;
};

} // namespace game
