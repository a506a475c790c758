#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Rigidbody;
}

namespace game {

// Damps a physics body: every fixed step takes the share Friction off its linear and angular
// velocity (so the damping follows the fixed-step rate).
class FrictionJoint3D : public engine::Component {
public:
    // engine
    void OnCreate() override;
    void OnFixedUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    float Friction = 0.f;
    engine::Ref<engine::Rigidbody> _body;
};

} // namespace game
