#pragma once
#include <cstdint>
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace game {

// A pulsing scale that draws the eye to an element: it swells to 1 + amplitude of its rest scale,
// shrinks to 1 - amplitude and comes back, count times (or until stopped with count -1).
class PulsationEffect : public engine::Component {
public:
    // pulsing
    // Stops a running pulsation (back to the rest scale) and starts a new one from there.
    void Pulsate(int count, float speed);
    // Pulsate with the fields' values (the automatic start).
    void PulsateAfterTime();
    // Stops a running pulsation and puts the rest scale back.
    void PulsateStop();
    bool IsPulsating() const { return _running; }

    // engine
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    void Step();

    bool autoStart = false;
    float autoStartAfterTime = 0.f;
    float amplitude = 0.1f;
    int count = -1;
    float speed = 1.f;
    engine::Vector3 initScale;

    // the running pulsation
    bool _running = false;
    uint64_t _stepFrame = 0;  // the frame of the last step: a start inside a frame takes that frame's step
    bool _pulsationStarted = false;  // a pulsation was started and not stopped: stopping restores the rest scale
    int _runCount = 0;
    float _runSpeed = 1.f;
    float _t = 0.f;
    int _pulses = 0;
};

} // namespace game
