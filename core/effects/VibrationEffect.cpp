/*
 * Swings an object about z and removes itself when done. Vibrate takes the first step immediately
 * and OnUpdate the rest, at most one per frame from there; the final Step restores the angles,
 * calls onOver and destroys the component.
 */
#include "core/effects/VibrationEffect.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {

// fmod keeps the sign, so -30 stays -30 and becomes 330 here.
float VibrationWrapDegrees(float a) {
    a = std::fmod(a, 360.f);
    return a < 0.f ? a + 360.f : a;
}

} // namespace

void VibrationEffect::Vibrate(int count, float speed, std::function<void()> onOver) {
    if (!gameObject().activeInHierarchy()) {
        engine::Log::Warning("VibrationEffect on the inactive " + gameObject().GetName() + " does not wobble");
        return;
    }
    const engine::Vector3 e = transform().localEulerAngles();
    // A restart during a wobble keeps the first rest angles, as the current ones include the
    // swing.
    if (!_running) _initial = {VibrationWrapDegrees(e.x), VibrationWrapDegrees(e.y), VibrationWrapDegrees(e.z)};
    _count = count;
    _speed = speed;
    _t = 0.f;
    // Replaces the callback of a wobble still running, which is then not called.
    _onOver = std::move(onOver);
    _running = true;
    Step();
}

void VibrationEffect::OnDeactivate() { _running = false; }

void VibrationEffect::OnUpdate() {
    if (_running && _stepFrame != engine::Time::frameCount()) Step();
}

void VibrationEffect::Step() {
    _stepFrame = engine::Time::frameCount();
    // A count of 10 runs to phase 3, one second at speed 1. A count of 0 ends in the first step,
    // so onOver runs before Vibrate returns.
    if (_t < static_cast<float>(_count) * 0.3f) {
        const float swing = 15.f * std::sin(4.f * std::numbers::pi_v<float> * _t);
        transform().SetLocalEulerAngles({_initial.x, _initial.y, _initial.z + swing});
        _t += engine::Time::deltaTime() * 3.f * _speed;
        return;
    }
    _running = false;
    transform().SetLocalEulerAngles(_initial);
    // Moved out first, so that a callback calling Vibrate does not overwrite the function being
    // executed.
    std::function<void()> onOver = std::move(_onOver);
    _onOver = nullptr;
    if (onOver) onOver();
    DestroySelf();
}

} // namespace game
