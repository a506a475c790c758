#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace game {

// An endless scrolling row: it moves steadily along its own axes and jumps back by a fixed
// distance whenever it passes a mark, so a row whose jump equals its length never ends.
class GroundRowMover : public engine::Component {
public:
    // engine
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Vector2 offsetSpeed;  // units per second
    bool forY = true;
    float afterPosY = 0.f;
    float translateForY = 0.f;
    bool forX = false;
    float afterPosX = 0.f;
    float translateForX = 0.f;
    bool offsetForLocalPos = true;  // marks in local coordinates; otherwise world, passed going down/left
};

} // namespace game
