/*
 * Swells and shrinks an object's scale along a sine wave, one Step per frame. Pulsate records the
 * rest scale and takes the first step at once; OnUpdate takes the later ones, skipping a frame
 * already stepped. PulsateStop must run before the rest scale is recorded again, or a half-swollen
 * scale would become the new rest.
 */
#include "core/effects/PulsationEffect.h"

#include <numbers>

#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

void PulsationEffect::OnActivate() {
    if (!autoStart) return;
    if (autoStartAfterTime > 0.f) CallLater("PulsateAfterTime", autoStartAfterTime, [this] { PulsateAfterTime(); });
    else PulsateAfterTime();
}

void PulsationEffect::OnDeactivate() {
    // The pulsation stops where it is; the next one restores the rest scale first.
    _running = false;
}

void PulsationEffect::PulsateAfterTime() { Pulsate(count, speed); }

void PulsationEffect::Pulsate(int pulseCount, float pulseSpeed) {
    PulsateStop();
    if (!gameObject().activeInHierarchy()) {
        engine::Log::Warning("PulsationEffect on the inactive " + gameObject().GetName() + " does not pulse");
        return;
    }
    // Recorded even for a count of 0, which then leaves the object at rest.
    initScale = transform().localScale();
    _t = 0.f;
    _pulses = 0;
    if (pulseCount == 0) return;
    _runCount = pulseCount;
    _runSpeed = pulseSpeed;
    _running = true;
    _pulsationStarted = true;
    Step();
}

void PulsationEffect::PulsateStop() {
    if (!_pulsationStarted) return;
    _pulsationStarted = false;
    _running = false;
    transform().SetLocalScale(initScale);
}

void PulsationEffect::OnUpdate() {
    if (_running && _stepFrame != engine::Time::frameCount()) Step();
}

void PulsationEffect::Step() {
    _stepFrame = engine::Time::frameCount();
    // A full wave is done: the exact rest scale is restored and any overshoot of the phase is
    // dropped.
    if (_t >= 1.f) {
        transform().SetLocalScale(initScale);
        ++_pulses;
        // -1 never ends; any other count ends once that many waves are complete.
        if (_runCount != -1 && _pulses >= _runCount) {
            _running = false;
            return;
        }
        _t = 0.f;
    }
    // With amplitude 0.1 the scale is 1.1 times rest at phase 0.25 and 0.9 times at 0.75.
    const float swell = 1.f + amplitude * std::sin(2.f * std::numbers::pi_v<float> * _t);
    transform().SetLocalScale(initScale * swell);
    // Advanced after drawing, so a pulsation begins at the rest scale. At speed 1 a wave takes
    // about a third of a second.
    _t += engine::Time::deltaTime() * 3.f * _runSpeed;
}

void PulsationEffect::Reflect(engine::Fields& f) {
    f("autoStart", autoStart);
    f("autoStartAfterTime", autoStartAfterTime);
    f("amplitude", amplitude);
    f("count", count);
    f("speed", speed);
    f("initScale", initScale);
    f.Method("PulsateAfterTime", &PulsationEffect::PulsateAfterTime);
    f.Method("PulsateStop", &PulsationEffect::PulsateStop);
}

} // namespace game
