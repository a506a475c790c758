/*
 * Plays an extra idle animation when the animator has stayed in one state for a random time. The
 * state hooks drive it: entering starts IdleRoutine and leaving stops it. The routine fires one
 * trigger and ends, so the next one needs the state to be entered again.
 */
#include "characters/CharacterIdleAnimationState.h"

#include "engine/anim/Animator.h"
#include "engine/async/Task.h"
#include "engine/core/Random.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

namespace game {

// CharacterIdleAnimationState

void CharacterIdleAnimationState::OnCreate() {
    // The parents are searched before the children, and only if no animator was set. Without one
    // no hook is added and the component does nothing.
    if (!_animator) _animator = GetComponentInParent<engine::Animator>(true);
    if (!_animator) _animator = GetComponentInChildren<engine::Animator>(true);
    if (!_animator) return;
    _hook = _animator->AddStateHook(
        this, _stateName, [this](const engine::AnimatorStateInfo&) { OnStateEnter(); },
        [this](const engine::AnimatorStateInfo&) { OnStateExit(); });
}

void CharacterIdleAnimationState::OnDestroyed() {
    if (_hook && _animator) _animator->RemoveStateHook(_hook);
    _hook = 0;
}

void CharacterIdleAnimationState::OnStateEnter() {
    if (!_animator) return;
    _initialized = true;
    // A trigger still pending from the last visit would pull the model straight out of idle. It is
    // dropped before the wounded check, so wounded characters lose it too.
    if (!_idleTrigger.empty()) _animator->ResetTrigger(_idleTrigger);
    if (_animator->GetBool("Wounded")) return;
    if (_routine) StopRoutine(_routine);
    if (isActiveAndEnabled()) _routine = StartRoutine(IdleRoutine(this));
}

void CharacterIdleAnimationState::OnStateExit() {
    if (_routine) StopRoutine(_routine);
}

engine::Task<void> CharacterIdleAnimationState::IdleRoutine(engine::Ref<CharacterIdleAnimationState> self) {
    const float wait = engine::Random::Shared().Range(self->_minTimeBetweenAnimations, self->_maxTimeBetweenAnimations);
    co_await engine::WaitSeconds(wait);
    if (!self || !self->_animator) co_return;
    const auto& triggers = self->_additionalIdleAnimationTriggers;
    if (triggers.empty()) co_return;
    // With three triggers the bounds are 0 and 3, and the pick serves as an index from 0 to 2.
    const int pick = engine::Random::Shared().Range(0, static_cast<int>(triggers.size()));
    self->_idleTrigger = triggers[static_cast<size_t>(pick)];
    self->_animator->SetTrigger(self->_idleTrigger);
}

void CharacterIdleAnimationState::Reflect(engine::Fields& f) {
    f("_additionalIdleAnimationTriggers", _additionalIdleAnimationTriggers);
    f("_minTimeBetweenAnimations", _minTimeBetweenAnimations);
    f("_maxTimeBetweenAnimations", _maxTimeBetweenAnimations);
    f("_stateName", _stateName);
    f("_animator", _animator);
}

} // namespace game
