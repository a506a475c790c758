#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}

namespace game {

// Keeps its object over a target in x and y (its own depth kept), and optionally turns with the
// target about the view axis. Runs at the fixed step, where the targets it follows move.
class CameraFollowSimple : public engine::Component {
public:
    void SetTarget(engine::Transform* target);
    // Recorded for the scene's authors; the follow step does not use them.
    void SetLimits(engine::Transform* topLeft, engine::Transform* bottomRight);

    // engine
    void OnFixedUpdate() override;
    void Reflect(engine::Fields& f) override;

    bool followX = true;
    bool followY = true;
    bool followRotation = true;

private:
    engine::Ref<engine::Transform> trTarget;
    engine::Ref<engine::Transform> topLeftlimit, bottomRightlimit;
    engine::Vector3 offset;
};

} // namespace game
