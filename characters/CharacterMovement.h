#pragma once
#include <functional>
#include <optional>

#include "characters/IAnimationController.h"
#include "engine/math/Vector.h"
#include "engine/nav/PathAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace game {

// The walking of everything that walks on the camp's or the battle's ground: follows a path agent
// to a point or to a transform (the nearest walkable point by its collider), re-aims at a moving
// target, notices the arrival by polling, turns to face the target, and steps idle characters
// out of the way. The walk animation follows the agent's speed.
class CharacterMovement : public engine::Component {
public:
    static constexpr float kTurnDuration = 0.3f;
    static constexpr float kSnapDistance = 0.5f;

    // walking
    bool IsStopped() const;
    void Setup(IAnimationController* animationController, float speed, float endReachedDistance);
    void SetTarget(engine::Vector3 point, std::function<void()> onReached, bool isMoving);
    void SetTarget(engine::Transform* target, std::function<void()> onReached, bool isMoving);
    void Stop(engine::Transform* lookAt, std::function<void()> onStopped);
    // Steps the idle character of `other` aside; the point it walks to, or none when it stays.
    std::optional<engine::Vector3> LitleStepBackNow(engine::Collider* other);

    // settings the owner may change directly
    engine::PathAgent* ai() const { return _ai.Get(); }
    void SetAnimationController(IAnimationController* controller);
    IAnimationController* animationController() const { return _animationController.Get(); }
    void SetMaxSpeed(float speed);
    void SetEndReachedDistance(float distance);
    engine::Transform* target() const { return _target.Get(); }

    // repeating calls
    void ScanMovingPath();
    void ResetPathForMovingTarget();

    // engine
    void OnCreate() override;
    void Reflect(engine::Fields& f) override;

private:
    void StartWalking(bool isMoving);
    void CancelRepeats();
    void SetAvoidance(bool on);
    void SetAnimationSpeed(float speed);
    void AimAtTarget();
    // Slides onto a near target and turns to its rotation, then calls back.
    void FaceTargetPose(engine::Transform& target, std::function<void()> done);
    void LookAtPoint(engine::Vector3 point, std::function<void()> done);

    engine::Ref<engine::PathAgent> _ai;
    engine::Ref<engine::Component> _rvo;             // optional local avoidance, on while walking
    float _checkDestinationTimeRate = 0.25f;
    float _checkMovingTargetTimeRate = 0.1f;
    bool _faceTargetAtEnd = true;
    engine::LayerMask _layerMask;
    engine::Ref<IAnimationController> _animationController;
    engine::Ref<engine::Transform> _target;
    std::function<void()> _onTargetReached;
    engine::Vector3 _targetPrevPos;
    engine::Ref<engine::Collider> _targetCollider;
};

} // namespace game
