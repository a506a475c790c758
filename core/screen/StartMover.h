#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace game {

// An element that enters the screen: when it starts it jumps to startAnchoredPos, and after
// moveAfterTime seconds it glides back to where the scene placed it, over moveTime seconds.
class StartMover : public engine::Component {
public:
    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    void MoveAfter();

    engine::Vector2 startAnchoredPos;
    float moveAfterTime = 1.f;
    float moveTime = 2.f;
    engine::Vector3 toPos;  // the world position the scene gave it
};

} // namespace game
