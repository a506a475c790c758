#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace game {

// A delayed scale-up: the object appears at initScale and, scaleAfterTime seconds after it
// starts, grows (or shrinks) evenly to toScale over toScaleTime seconds.
class ScaleAnimator : public engine::Component {
public:
    void Setup(float afterTime, engine::Vector3 scale, float time);

    // engine
    void OnCreate() override;
    void OnStart() override;
    void OnDeactivate() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Vector3 initScale;
    float scaleAfterTime = 0.f;
    engine::Vector3 toScale;
    float toScaleTime = 0.f;

    bool _waiting = false;  // between the start and the tween, unless deactivated meanwhile
    double _dueAt = 0.0;    // game time at which the tween begins
};

} // namespace game
