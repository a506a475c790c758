#include "engine/nav/PathAgent.h"

#include <cmath>

#include "engine/nav/PathfindingSystem.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

float AgentGroundDistance(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Close enough to the stopping point to call it reached (float steps never land exactly).
constexpr float kAgentArrivalSlack = 1e-4f;

} // namespace

void PathAgent::SetGraphIndex(int index) {
    if (index == _graphIndex) return;
    _graphIndex = index;
    if (_hasDestination) RequestPath();
}

// --- moving -------------------------------------------------------------------------------

void PathAgent::SetDestination(Vector3 destination) {
    _destination = destination;
    _hasDestination = true;
    _reached = false;
    RequestPath();
}

void PathAgent::Stop() {
    if (_pendingId) {
        if (auto* system = scene().engine().FindSystem<PathfindingSystem>()) system->CancelRequest(_pendingId);
    }
    _pendingId = 0;
    _hasDestination = false;
    _hasPath = false;
    _reached = false;
    _path = {};
    _lengthAfter.clear();
    _next = 0;
    _velocity = {};
}

void PathAgent::RequestPath() {
    if (!isActiveAndEnabled()) return;  // asked again when it wakes
    auto& system = scene().engine().GetSystem<PathfindingSystem>();
    if (_pendingId) system.CancelRequest(_pendingId);
    // A request replaced or cancelled is never answered, and none is answered once this agent
    // is gone (it owns the request): the answer that comes is the one for the latest ask.
    _pendingId = system.RequestPath(
        _graphIndex, transform().position(), _destination, [this](const Path& p) { OnPath(p); }, this);
}

void PathAgent::OnPath(const Path& path) {
    _pendingId = 0;
    _path = path;
    _pathVersion = scene().engine().GetSystem<PathfindingSystem>().graphVersion(_graphIndex);
    _hasPath = !path.failed();
    // A failed search leaves nowhere to go: the agent has arrived where it stands, so whoever
    // waits for it is not left waiting.
    _reached = path.failed();
    _next = path.points.size() > 1 ? 1 : path.points.size();
    _lengthAfter.assign(path.points.size(), 0.f);
    for (size_t i = path.points.size(); i-- > 1;) {
        _lengthAfter[i - 1] = _lengthAfter[i] + AgentGroundDistance(path.points[i - 1], path.points[i]);
    }
}

// --- state --------------------------------------------------------------------------------

float PathAgent::remainingDistance() const {
    if (!_hasPath || _next >= _path.points.size()) return 0.f;
    return AgentGroundDistance(transform().position(), _path.points[_next]) + _lengthAfter[_next];
}

void PathAgent::GetRemainingPath(std::vector<Vector3>& out) const {
    out.clear();
    if (!_hasPath) return;
    out.push_back(transform().position());
    for (size_t i = _next; i < _path.points.size(); ++i) out.push_back(_path.points[i]);
}

// --- engine -------------------------------------------------------------------------------

void PathAgent::OnActivate() {
    auto& system = scene().engine().GetSystem<PathfindingSystem>();
    system.AddAgent(*this);
    // A walk cut short by deactivation goes on from where the agent now is.
    if (_hasDestination && !_reached) RequestPath();
}

void PathAgent::OnDeactivate() {
    auto* system = scene().engine().FindSystem<PathfindingSystem>();
    if (!system) return;
    system->RemoveAgent(*this);
    if (_pendingId) system->CancelRequest(_pendingId);
    _pendingId = 0;
    _velocity = {};
}

void PathAgent::Reflect(Fields& f) {
    f("_speed", _speed);
    f("_rotationSpeed", _rotationSpeed);
    f("_stoppingDistance", _stoppingDistance);
    f("_graphIndex", _graphIndex);
}

void PathAgent::Step(float dt) {
    _velocity = {};
    // The graph changed under the path (a rescan, an obstacle): look again, unless the walk is
    // over at the real goal.
    if (_hasDestination && !_pendingId && !(_reached && _path.complete()) &&
        scene().engine().GetSystem<PathfindingSystem>().graphVersion(_graphIndex) != _pathVersion) {
        RequestPath();
    }
    if (_stopped || !_hasPath || _reached || !(dt > 0.f)) return;
    Follow(dt);
}

void PathAgent::Follow(float dt) {
    Transform& t = transform();
    const Vector3 start = t.position();
    Vector3 pos = start;
    const float remaining = remainingDistance();
    float move = std::min(std::max(_speed, 0.f) * dt, std::max(remaining - _stoppingDistance, 0.f));
    float moved = 0.f;
    while (move > 0.f && _next < _path.points.size()) {
        Vector3 target = _path.points[_next];
        target.y = pos.y;  // agents walk on the ground plane at their own height
        const float d = AgentGroundDistance(pos, target);
        if (d <= move) {
            pos = target;
            move -= d;
            moved += d;
            ++_next;
        } else {
            pos = pos + (target - pos) * (move / d);
            moved += move;
            move = 0.f;
        }
    }
    if (_next >= _path.points.size() || remaining - moved <= _stoppingDistance + kAgentArrivalSlack) _reached = true;
    if (moved <= 0.f) return;
    t.SetPosition(pos);
    const Vector3 delta = pos - start;
    _velocity = delta / dt;
    if (_rotationSpeed > 0.f) {
        const Vector3 flat{delta.x, 0.f, delta.z};
        if (flat.sqrMagnitude() > 1e-12f) {
            const Quaternion want = Quaternion::LookRotation(flat);
            t.SetRotation(Quaternion::RotateTowards(t.rotation(), want, _rotationSpeed * dt));
        }
    }
}

} // namespace engine
