#pragma once

namespace game {

// The steering both arrow joysticks share: left or right turns, forward at speed v, and both
// together back up.
struct SteeringAxes {
    float horizontal = 0.f;
    float vertical = 0.f;

    static SteeringAxes From(bool left, bool right, float v) {
        if (left && right) return {0.f, -v};
        if (left) return {-1.f, v};
        if (right) return {1.f, v};
        return {0.f, v};
    }
};

} // namespace game
