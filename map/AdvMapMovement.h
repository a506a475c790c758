#pragma once
#include <functional>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class PathAgent;
} // namespace engine

namespace game {

// The van's drive: a thin layer over its path agent that checks every 0.25 s whether the end of
// the path is reached, runs the journey's arrival action, and only then marks the agent stopped.
class AdvMapMovement : public engine::Component {
public:
    static constexpr double kCheckDestinationTimeRate = 0.25;

    void Setup(float speed, float endReachedDistance, bool canMove);
    // A held van (while a point is entered) keeps its journey but does not move.
    void SetCanMove(bool canMove);
    bool CanMove() const { return _canMove; }
    void SetTarget(engine::Vector3 point, std::function<void()> onTargetReached, bool isMoving);
    void Stop(engine::Transform* lookAtTransform, std::function<void()> onStopped);
    bool IsMoving() const;
    engine::PathAgent* Agent() const { return _ai.Get(); }

    void Reflect(engine::Fields& f) override;

private:
    void ScanMovingPath();
    void SetSpeedParameter(float value);

    engine::Ref<engine::PathAgent> _ai;
    engine::Ref<engine::Animator> _animator;
    std::function<void()> _onTargetReached;
    bool _canMove = true;
    bool _stopped = true;
};

} // namespace game
