/*
 * Drives a path agent to a point and reports the arrival. SetTarget starts a repeating scan that
 * polls the agent; the scan ends itself on arrival, and Stop ends it early. Movement needs both
 * _stopped to be false and _canMove to be true, and the animator's Speed parameter switches
 * between 1 and 0 along with the trip.
 */
#include "map/AdvMapMovement.h"

#include "engine/anim/Animator.h"
#include "engine/nav/PathAgent.h"
#include "engine/reflect/Fields.h"

namespace game {

namespace {
constexpr std::string_view kScanCall = "ScanMovingPath";
}

void AdvMapMovement::Setup(float speed, float endReachedDistance, bool canMove) {
    if (engine::PathAgent* ai = _ai.Get()) {
        ai->SetSpeed(speed);
        ai->SetStoppingDistance(endReachedDistance);
    }
    SetCanMove(canMove);
}

void AdvMapMovement::SetCanMove(bool canMove) {
    _canMove = canMove;
    // Allowing movement does not restart a finished trip, since _stopped still holds the agent.
    if (engine::PathAgent* ai = _ai.Get()) ai->SetStopped(_stopped || !_canMove);
}

// A new target replaces the old one, whose arrival action is dropped without being called.
void AdvMapMovement::SetTarget(engine::Vector3 point, std::function<void()> onTargetReached, bool /*isMoving*/) {
    CancelCalls(kScanCall);
    _onTargetReached = std::move(onTargetReached);
    _stopped = false;
    if (engine::PathAgent* ai = _ai.Get()) {
        ai->SetStopped(!_canMove);
        ai->SetDestination(point);
    }
    CallRepeating(kScanCall, kCheckDestinationTimeRate, kCheckDestinationTimeRate, [this] { ScanMovingPath(); });
    SetSpeedParameter(1.f);
}

void AdvMapMovement::ScanMovingPath() {
    engine::PathAgent* ai = _ai.Get();
    // A path still being computed does not count as reached. Without an agent the first scan
    // counts as arrival.
    if (ai && (ai->pathPending() || !ai->reachedEndOfPath())) return;
    // The arrival action first: it saves the van where it stopped, before the agent is stopped.
    std::function<void()> reached = std::move(_onTargetReached);
    // Cleared explicitly, since a moved-from std::function has no guaranteed state.
    _onTargetReached = nullptr;
    if (reached) reached();
    _stopped = true;
    if (ai) ai->SetStopped(true);
    CancelCalls(kScanCall);
    SetSpeedParameter(0.f);
}

// Drops the arrival action, so only onStopped runs.
void AdvMapMovement::Stop(engine::Transform* /*lookAtTransform*/, std::function<void()> onStopped) {
    _stopped = true;
    CancelCalls(kScanCall);
    _onTargetReached = nullptr;
    if (engine::PathAgent* ai = _ai.Get()) ai->Stop();
    if (onStopped) onStopped();
    SetSpeedParameter(0.f);
}

// Stays true while SetCanMove(false) holds the agent in mid-trip.
bool AdvMapMovement::IsMoving() const { return !_stopped; }

void AdvMapMovement::SetSpeedParameter(float value) {
    if (engine::Animator* animator = _animator.Get()) animator->SetFloat("Speed", value);
}

void AdvMapMovement::Reflect(engine::Fields& f) {
    f("_ai", _ai);
    f("_animator", _animator);
}

} // namespace game
