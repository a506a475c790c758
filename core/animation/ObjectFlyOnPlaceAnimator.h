#pragma once
#include "engine/core/Random.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace game {

// Makes its object hover round the place it started at, the swing growing in over one second.
class ObjectFlyOnPlaceAnimator : public engine::Component {
public:
    engine::Vector2 AngleK() const { return angleK; }

    // engine
    void OnStart() override;
    void OnFixedUpdate() override;
    void Reflect(engine::Fields& f) override;

    engine::Vector2 radius;
    float speed = 0.f;

private:
    engine::Vector3 initPos;
    float k = 0.f;  // seconds since it started
    engine::Vector2 angleK;
    // Its own generator: seeding the shared one would replay every later random draw of the game.
    engine::Random _random;
};

} // namespace game
