/*
 * Sets an animator trigger now and then, provided layer 0 is in a chosen state when the delay runs
 * out. OnStart schedules the first call, and DoAnimationTrigger schedules the next each time it
 * runs, with a newly drawn delay.
 */
#include "characters/AnimationRandomActionTrigger.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

namespace game {

void AnimationRandomActionTrigger::OnCreate() {
    if (!_animator) _animator = GetComponent<engine::Animator>();
}

void AnimationRandomActionTrigger::OnStart() { ScheduleNext(); }

void AnimationRandomActionTrigger::ScheduleNext() {
    CallLater("DoAnimationTrigger", engine::Random::Shared().Range(_intervalMin, _intervalMax),
              [this] { DoAnimationTrigger(); });
}

void AnimationRandomActionTrigger::DoAnimationTrigger() {
    // In another state the turn is skipped, not saved up for later.
    if (_animator && _animator->GetCurrentStateInfo(0).IsName(_stateName)) _animator->SetTrigger(_triggerName);
    ScheduleNext();
}

void AnimationRandomActionTrigger::Reflect(engine::Fields& f) {
    f("_triggerName", _triggerName);
    f("_stateName", _stateName);
    f("_intervalMin", _intervalMin);
    f("_intervalMax", _intervalMax);
    f("_animator", _animator);
    f.Method("DoAnimationTrigger", &AnimationRandomActionTrigger::DoAnimationTrigger);
}

} // namespace game
