/*
 * Turns calls for walking, damage, death, idle actions and attacks into animator parameters, whose
 * names come from reflected fields; with no animator or an empty name or list nothing is set. Walk
 * and attack are booleans that stay until switched off, the others are triggers.
 */
#include "location/animals/WarriorAnimationController.h"

#include "engine/core/Random.h"
#include "engine/reflect/Fields.h"

namespace game {

void WarriorAnimationController::PlayWalkAnimation(bool on) {
    if (_animator && !_walkAnimationParam.empty()) _animator->SetBool(_walkAnimationParam, on);
}

void WarriorAnimationController::PlayDamageAnimation() {
    if (_animator && !_damageAnimationParam.empty()) _animator->SetTrigger(_damageAnimationParam);
}

void WarriorAnimationController::PlayDieAnimation() {
    if (_animator && !_dieAnimationParam.empty()) _animator->SetTrigger(_dieAnimationParam);
    // Fires even without an animator or a die parameter, so listeners hear of the death either
    // way.
    OnDieHandler.Invoke();
}

void WarriorAnimationController::PlayIdleActionAnimation(bool /*on*/) {
    if (!_animator || _idleActionAnimationParams.empty()) return;
    const int i = engine::Random::Shared().Range(0, static_cast<int>(_idleActionAnimationParams.size()));
    _animator->SetTrigger(_idleActionAnimationParams[static_cast<size_t>(i)]);
}

void WarriorAnimationController::PlayAttackAnimation(bool on) {
    if (!_animator) return;
    if (!on) {
        // The name is kept after switching off; the check below reads the animator's own value, so
        // a later start still draws anew.
        if (!_attackAnimationPlaying.empty()) _animator->SetBool(_attackAnimationPlaying, false);
        return;
    }
    if (!_attackAnimationPlaying.empty() && _animator->GetBool(_attackAnimationPlaying)) return;
    if (_attackAnimationParams.empty()) return;
    const int i = engine::Random::Shared().Range(0, static_cast<int>(_attackAnimationParams.size()));
    _attackAnimationPlaying = _attackAnimationParams[static_cast<size_t>(i)];
    _animator->SetBool(_attackAnimationPlaying, true);
}

void WarriorAnimationController::Reflect(engine::Fields& f) {
    AnimationControllerBase::Reflect(f);
    f("_idleActionAnimationParams", _idleActionAnimationParams);
    f("_attackAnimationParams", _attackAnimationParams);
    f("_walkAnimationParam", _walkAnimationParam);
    f("_damageAnimationParam", _damageAnimationParam);
    f("_dieAnimationParam", _dieAnimationParam);
}

} // namespace game
