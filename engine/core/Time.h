#pragma once
#include <cstdint>

namespace engine {

// Frame time of the current engine. Kept in double so long sessions do not drift; a wait is due
// when due <= now + kTimeEpsilon.
inline constexpr double kTimeEpsilon = 1e-6;

struct TimeState {
    double time = 0.0;               // scaled seconds since start
    double unscaledTime = 0.0;
    double deltaTime = 0.0;          // scaled; the fixed step while fixed updates run
    double unscaledDeltaTime = 0.0;
    double fixedTime = 0.0;
    double fixedDeltaTime = 0.02;
    double timeScale = 1.0;
    double realtimeSinceStartup = 0.0;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static double time();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static uint64_t frameCount();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static const TimeState& State();
};

} // namespace engine
