#pragma once
#include "engine/math/Vector.h"

namespace engine {

// A half-line from an origin along a unit direction (normalised on construction; a zero
// direction stays zero and hits nothing).
struct Ray {
    Vector3 origin;
    Vector3 direction;

    constexpr Ray() = default;
    Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
