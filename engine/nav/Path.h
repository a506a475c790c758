#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

// How a path search ended. A partial path ends at the node closest to the goal that the start
// can reach (the goal is blocked, outside the graph or cut off); callers treat its end as the
// place to go.
enum class PathStatus : uint8_t { Complete, Partial, Failed };

// The answer to one path query: world waypoints from the start position to the end, and the
// graph nodes they pass.
struct Path {
    PathStatus status = PathStatus::Failed;
    int graphIndex = -1;
    // The start position, the centres of the cells between, then the goal (complete) or the
    // centre of the closest reachable cell (partial).
    std::vector<Vector3> points;
    std::vector<int> nodes;     // node indices, start first
    float length = 0.f;         // along the points, on the ground plane
    std::string error;          // why a failed search failed

    bool complete() const noexcept { return status == PathStatus::Complete; }
    bool partial() const noexcept { return status == PathStatus::Partial; }
    bool failed() const noexcept { return status == PathStatus::Failed; }
    // The last waypoint (the start position of a failed path is not kept: zero then).
    Vector3 end() const { return points.empty() ? Vector3{} : points.back(); }
};

} // namespace engine
