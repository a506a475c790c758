#include "core/effects/ScaleAnimator.h"

#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

namespace game {

void ScaleAnimator::Setup(float afterTime, engine::Vector3 scale, float time) {
    scaleAfterTime = afterTime;
    toScale = scale;
    toScaleTime = time;
}

void ScaleAnimator::OnCreate() { transform().SetLocalScale(initScale); }

void ScaleAnimator::OnStart() {
    _waiting = true;
    _waited = 0.f;
    OnUpdate();
}

void ScaleAnimator::OnDeactivate() { _waiting = false; }

void ScaleAnimator::OnUpdate() {
    if (!_waiting) return;
    if (_waited < scaleAfterTime) {
        _waited += engine::Time::deltaTime();
        if (_waited < scaleAfterTime) return;
    }
    _waiting = false;
    engine::Tween::Scale(transform(), toScale, toScaleTime).SetEase(engine::Ease::Linear);
}

void ScaleAnimator::Reflect(engine::Fields& f) {
    f("initScale", initScale);
    f("scaleAfterTime", scaleAfterTime);
    f("toScale", toScale);
    f("toScaleTime", toScaleTime);
}

} // namespace game
