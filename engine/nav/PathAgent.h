#pragma once
#include <cstdint>
#include <vector>

#include "engine/nav/Path.h"
#include "engine/scene/Component.h"

namespace engine {

// Walks its object along paths of one grid graph at a fixed speed, turning toward where it
// goes. A destination is answered on the next frame; the agent then follows the path in the
// animation phase and stops `stoppingDistance` short of its end. It reports the end reached for
// partial paths too (the goal was blocked or cut off: the closest reachable cell is the end), and
// asks for a new path when its graph changes under it.
class PathAgent : public Component {
public:
    // settings
    float speed() const noexcept { return _speed; }
    void SetSpeed(float metresPerSecond) { _speed = metresPerSecond; }
    float rotationSpeed() const noexcept { return _rotationSpeed; }
    void SetRotationSpeed(float degreesPerSecond) { _rotationSpeed = degreesPerSecond; }
    float stoppingDistance() const noexcept { return _stoppingDistance; }
    void SetStoppingDistance(float distance) { _stoppingDistance = distance; }
    int graphIndex() const noexcept { return _graphIndex; }
    void SetGraphIndex(int index);

    // moving
    // Asks for a path from here to `destination`; the old path is followed until it comes.
    void SetDestination(Vector3 destination);
    Vector3 destination() const noexcept { return _destination; }
    bool hasDestination() const noexcept { return _hasDestination; }
    // Drops the destination and the path; the agent stands where it is.
    void Stop();
    // A stopped agent keeps its path but does not move along it.
    bool isStopped() const noexcept { return _stopped; }
    void SetStopped(bool stopped) { _stopped = stopped; }

    // state
    // At the end of the current path (complete or partial), or nowhere to go after a failed search.
    bool reachedEndOfPath() const noexcept { return _reached && !_pendingId; }
    // Along the path from here to its end; 0 without a path.
    float remainingDistance() const;
    bool hasPath() const noexcept { return _hasPath; }
    bool pathPending() const noexcept { return _pendingId != 0; }
    const Path& path() const noexcept { return _path; }
    // The waypoints still ahead, the agent's own position first.
    void GetRemainingPath(std::vector<Vector3>& out) const;
    Vector3 velocity() const noexcept { return _velocity; }

    // engine
    void OnActivate() override;
    void OnDeactivate() override;
    void Reflect(Fields& f) override;
    // One frame of movement; the path-finding system calls it in the animation phase.
    void Step(float dt);

private:
    void RequestPath();
    void OnPath(const Path& path);
    void Follow(float dt);

    float _speed = 3.5f;
    float _rotationSpeed = 360.f;     // degrees a second; 0 keeps the rotation
    float _stoppingDistance = 0.5f;
    int _graphIndex = 0;

    Vector3 _destination;
    bool _hasDestination = false;
    bool _stopped = false;
    uint64_t _pendingId = 0;
    Path _path;
    std::vector<float> _lengthAfter;  // path length from each waypoint to the end
    size_t _next = 0;                 // the waypoint walked toward
    bool _hasPath = false;
    bool _reached = false;
    uint64_t _pathVersion = 0;        // graph version the path was found on
    Vector3 _velocity;
};

} // namespace engine
