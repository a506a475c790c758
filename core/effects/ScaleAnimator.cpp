/*
 * Sets the starting scale on creation, waits in game time from OnStart, then hands the change to a
 * linear tween.
 */
#include "core/effects/ScaleAnimator.h"

#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

namespace game {

// The delay counts only if set before OnStart, while the target and duration are read when the
// tween begins.
void ScaleAnimator::Setup(float afterTime, engine::Vector3 scale, float time) {
    scaleAfterTime = afterTime;
    toScale = scale;
    toScaleTime = time;
}

void ScaleAnimator::OnCreate() { transform().SetLocalScale(initScale); }

void ScaleAnimator::OnStart() {
    _waiting = true;
    _dueAt = engine::Time::time() + scaleAfterTime;
    // Checked at once, so a zero delay starts the tween in this same frame.
    OnUpdate();
}

void ScaleAnimator::OnDeactivate() { _waiting = false; }

void ScaleAnimator::OnUpdate() {
    if (!_waiting || engine::Time::time() + 1e-6 < _dueAt) return;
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
