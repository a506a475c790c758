#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class RectTransform;
}

namespace game {

// Spins a UI element about its own z axis (a loading wheel), speed degrees a second.
class UIRotator : public engine::Component {
public:
    // engine
    void OnCreate() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    float speed = 30.f;
    engine::Ref<engine::RectTransform> _rect;
};

} // namespace game
