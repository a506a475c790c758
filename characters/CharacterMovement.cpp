/*
 * Walks a character to a point or a transform through the path agent, keeping its walking
 * animation and avoidance in step. SetTarget stores the callback, aims the agent and starts
 * repeating calls: ScanMovingPath watches for the arrival, and ResetPathForMovingTarget follows a
 * target that moves. On arrival or on Stop the walk is wound down, the character may be turned,
 * and only then does the callback run. The target's collider, if it has an enabled one, decides
 * where the walk ends and how the character turns.
 */
#include "characters/CharacterMovement.h"

#include <cmath>
#include <vector>

#include "characters/IAnimationController.h"
#include "characters/IPushableCharacter.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathfindingSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

namespace game {

namespace {

constexpr const char* kScanMovingPath = "ScanMovingPath";
constexpr const char* kResetPathForMovingTarget = "ResetPathForMovingTarget";
constexpr float kStepAsideRayLength = 1000.f;
constexpr float kSamePlaceDistance = 0.01f;

engine::Collider* FirstEnabledCollider(engine::Transform& target) {
    for (engine::Collider* collider : target.gameObject().GetComponents<engine::Collider>()) {
        if (collider->enabled()) return collider;
    }
    return nullptr;
}

// The upright rotation that faces `point` from `from`; none when the point is straight above or below.
std::optional<engine::Quaternion> FacingRotation(engine::Vector3 from, engine::Vector3 point) {
    engine::Vector3 d = point - from;
    d.y = 0.f;
    // 1e-8 is a squared length, so points less than 0.0001 apart on the ground count as having no
    // direction.
    if (d.sqrMagnitude() < 1e-8f) return std::nullopt;
    return engine::Quaternion::LookRotation(d);
}

// A miss gives 0, so open ground can't be told from a hit at no distance; the caller only compares
// two sides.
float HitDistance(engine::Vector3 origin, engine::Vector3 direction, int layerMask) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, direction, hit, kStepAsideRayLength, layerMask)) return 0.f;
    return hit.distance;
}

} // namespace

// walking

bool CharacterMovement::IsStopped() const { return _ai ? _ai->isStopped() : true; }

// The speed and the distance go to the path agent, so they are kept only if there is one by now.
void CharacterMovement::Setup(IAnimationController* animationController, float speed, float endReachedDistance) {
    SetAnimationController(animationController);
    SetMaxSpeed(speed);
    SetEndReachedDistance(endReachedDistance);
}

void CharacterMovement::SetAnimationController(IAnimationController* controller) { _animationController = controller; }

void CharacterMovement::SetMaxSpeed(float speed) {
    if (_ai) _ai->SetSpeed(speed);
}

void CharacterMovement::SetEndReachedDistance(float distance) {
    if (_ai) _ai->SetStoppingDistance(distance);
}

// A new target replaces the old walk and its callback, which is not called. As _target is empty
// here, the moving-target call finds nothing to follow even when isMoving is set.
void CharacterMovement::SetTarget(engine::Vector3 point, std::function<void()> onReached, bool isMoving) {
    CancelRepeats();
    _target.Reset();
    _targetCollider.Reset();
    _onTargetReached = std::move(onReached);
    if (!_ai) {
        engine::Log::Error("CharacterMovement: " + GetName() + " has no path agent to walk with");
        return;
    }
    _ai->SetStopped(false);
    _ai->SetDestination(point);
    StartWalking(isMoving);
}

void CharacterMovement::SetTarget(engine::Transform* target, std::function<void()> onReached, bool isMoving) {
    // A null target leaves the current walk as it is.
    if (!target) return;
    CancelRepeats();
    _target = target;
    // Both references have to be set before AimAtTarget, which reads them to choose the
    // destination.
    _targetCollider = FirstEnabledCollider(*target);
    _targetPrevPos = target->position();
    _onTargetReached = std::move(onReached);
    if (!_ai) {
        engine::Log::Error("CharacterMovement: " + GetName() + " has no path agent to walk with");
        return;
    }
    _ai->SetStopped(false);
    AimAtTarget();
    StartWalking(isMoving);
}

// Expects a path agent; both SetTarget versions return before this when there is none. The calls
// first run after one full interval, not at once.
void CharacterMovement::StartWalking(bool isMoving) {
    SetAvoidance(true);
    SetAnimationSpeed(_ai->speed());
    CallRepeating(kScanMovingPath, _checkDestinationTimeRate, _checkDestinationTimeRate, [this] { ScanMovingPath(); });
    if (isMoving) {
        CallRepeating(kResetPathForMovingTarget, _checkMovingTargetTimeRate, _checkMovingTargetTimeRate,
                      [this] { ResetPathForMovingTarget(); });
    }
}

void CharacterMovement::Stop(engine::Transform* lookAt, std::function<void()> onStopped) {
    // A stopped walk must not report an arrival later, nor keep re-aiming at its old target.
    CancelRepeats();
    if (_ai) {
        _ai->SetStopped(true);
        _ai->Stop();
    }
    SetAnimationSpeed(0.f);
    SetAvoidance(false);
    if (lookAt) {
        LookAtPoint(lookAt->position(), std::move(onStopped));
    } else if (_target && !_targetCollider) {
        FaceTargetPose(*_target, std::move(onStopped));
    } else if (onStopped) {
        onStopped();
    }
}

// repeating calls

void CharacterMovement::ResetPathForMovingTarget() {
    if (!_target) return;
    const engine::Vector3 position = _target->position();
    // The path is asked for again only when the target has moved since the last look, which spares
    // a search on each tick.
    if (position != _targetPrevPos) {
        _targetPrevPos = position;
        AimAtTarget();
    }
}

void CharacterMovement::ScanMovingPath() {
    if (!_ai || !_ai->reachedEndOfPath()) return;
    // The callback, the target and the collider's presence are copied out first, because the lines
    // below clear the members and the turn still needs them.
    auto callback = std::move(_onTargetReached);
    _onTargetReached = nullptr;
    const engine::Ref<engine::Transform> target = _target;
    const bool hasCollider = static_cast<bool>(_targetCollider);
    // Wind the walk down before anyone hears of the arrival: a callback that sends the walker
    // straight on to its next target must not have that walk stopped under it.
    _target.Reset();
    _targetCollider.Reset();
    _ai->SetStopped(true);
    _ai->Stop();
    SetAvoidance(false);
    SetAnimationSpeed(0.f);
    CancelRepeats();
    if (_faceTargetAtEnd && target) {
        // A target without a collider is a spot to stand on, so its pose is taken over. One with a
        // collider is a thing to stand beside, so the character only turns towards it.
        if (!hasCollider) FaceTargetPose(*target, std::move(callback));
        else LookAtPoint(target->position(), std::move(callback));
    } else if (callback) {
        callback();
    }
}

// stepping aside

std::optional<engine::Vector3> CharacterMovement::LitleStepBackNow(engine::Collider* other) {
    if (!other) return std::nullopt;
    auto* character = other->GetComponentInParent<IPushableCharacter>(true);
    auto* movement = other->GetComponentInParent<CharacterMovement>(true);
    if (!character || !movement || movement == this) return std::nullopt;
    if (!character->IsCarryingPvPLoot() && !character->IsWaitingForWork()) return std::nullopt;
    if (!movement->IsStopped()) return std::nullopt;

    const engine::Vector3 otherPosition = movement->transform().position();
    engine::Vector3 d = otherPosition - transform().position();
    // Two characters on the same spot give no usable direction, and the cross product below would
    // be zero; a fixed one stands in.
    if (d.magnitude() < kSamePlaceDistance) d = engine::Vector3::left() * 0.5f;
    // With the other at (5,0,0) and this walker at (3,0,0), d is (2,0,0) and the side is (0,0,1).
    // An obstacle on one side only makes a and b differ and sends it to (5,0,1); two misses give 0
    // and 0, and it goes to (5,0,-1).
    const engine::Vector3 side = engine::Vector3::Cross(d, engine::Vector3::up()).normalized();
    const float a = HitDistance(otherPosition, side, _layerMask.value);
    const float b = HitDistance(otherPosition, side * -1.f, _layerMask.value);
    // One unit along the side vector when the two sides differ, against it when they look alike
    // (open ground both ways included).
    const engine::Vector3 newPosition = a != b ? otherPosition + side : otherPosition - side;
    // The step has no callback and replaces whatever target the other had before.
    movement->SetTarget(newPosition, nullptr, false);
    return newPosition;
}

// helpers

void CharacterMovement::AimAtTarget() {
    if (!_target || !_ai) return;
    if (!_targetCollider) {
        _ai->SetDestination(_target->position());
        return;
    }
    // The collider's centre may lie where nobody can walk, so the walk aims at its point nearest
    // to the walker, moved to the nearest walkable place. If none is found, the raw point is used.
    const engine::Vector3 closest = _targetCollider->ClosestPoint(transform().position());
    const auto walkable = engine::PathfindingSystem::Current().GetNearest(_ai->graphIndex(), closest);
    _ai->SetDestination(walkable ? *walkable : closest);
}

void CharacterMovement::FaceTargetPose(engine::Transform& target, std::function<void()> done) {
    const engine::Vector3 position = target.position();
    // Slides onto the exact spot only from close by; from farther off the character just turns.
    if (engine::Vector3::Distance(transform().position(), position) < kSnapDistance) {
        engine::Tween::Move(transform(), position, kTurnDuration);
    }
    // The move and the turn last equally long, so done is tied to the turn, which takes place in
    // both cases.
    auto turn = engine::Tween::Rotate(transform(), target.rotation(), kTurnDuration);
    if (done) turn.OnComplete(this, std::move(done));
}

void CharacterMovement::LookAtPoint(engine::Vector3 point, std::function<void()> done) {
    const auto facing = FacingRotation(transform().position(), point);
    if (!facing) {
        // With no direction to turn to there is no tween to wait for, so done runs at once.
        if (done) done();
        return;
    }
    auto turn = engine::Tween::Rotate(transform(), *facing, kTurnDuration);
    if (done) turn.OnComplete(this, std::move(done));
}

// Cancelling by name lets this run when nothing is pending, as on the first SetTarget.
void CharacterMovement::CancelRepeats() {
    CancelCalls(kScanMovingPath);
    CancelCalls(kResetPathForMovingTarget);
}

void CharacterMovement::SetAvoidance(bool on) {
    if (_rvo) _rvo->SetEnabled(on);
}

void CharacterMovement::SetAnimationSpeed(float speed) {
    if (_animationController) _animationController->SetSpeed(speed);
}

// engine

void CharacterMovement::OnCreate() {
    // Fills in the agent only if none was set. If there is still none, SetTarget logs an error and
    // IsStopped answers true.
    if (!_ai) _ai = GetComponent<engine::PathAgent>();
}

void CharacterMovement::Reflect(engine::Fields& f) {
    f("_ai", _ai);
    f("_rvo", _rvo);
    f("_checkDestinationTimeRate", _checkDestinationTimeRate);
    f("_checkMovingTargetTimeRate", _checkMovingTargetTimeRate);
    f("_faceTargetAtEnd", _faceTargetAtEnd);
    f("_layerMask", _layerMask);
    f("_animationController", _animationController);
    f.Method("ScanMovingPath", &CharacterMovement::ScanMovingPath);
    f.Method("ResetPathForMovingTarget", &CharacterMovement::ResetPathForMovingTarget);
}

} // namespace game
