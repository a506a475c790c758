#pragma once
#include <cstdint>
#include <functional>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace game {

// A one-off wobble: the object swings +-15 degrees about z, twice per 0.5 of its phase, for
// 0.1 x count / speed seconds, then turns back, calls onOver and removes this component.
class VibrationEffect : public engine::Component {
public:
    void Vibrate(int count, float speed, std::function<void()> onOver = {});

    // engine
    void OnDeactivate() override;
    void OnUpdate() override;

private:
    void Step();

    bool _running = false;
    uint64_t _stepFrame = 0;  // the frame of the last step: a start inside a frame takes that frame's step
    int _count = 0;
    float _speed = 1.f;
    float _t = 0.f;
    engine::Vector3 _initial;  // Euler degrees, each in 0..360
    std::function<void()> _onOver;
};

} // namespace game
