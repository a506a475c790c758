#pragma once
#include <functional>

#include "engine/async/Task.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// Moves its object along a straight line at a set pace, then calls back.
class ObjectMover : public engine::Component {
public:
    // From `from` to `to` at `speed` seconds per unit of distance; OnOver (may be empty) when it
    // is done. The move ends with the component.
    void MoveNow(engine::Vector3 from, engine::Vector3 to, float speed, std::function<void()> OnOver);

    // engine
    void Reflect(engine::Fields& f) override;

    bool rotateToMoveDirection = true;

private:
    static engine::Task<void> MoveRoutine(engine::Ref<ObjectMover> self, engine::Vector3 from, engine::Vector3 to,
                                          float duration, std::function<void()> onOver);
};

} // namespace game
