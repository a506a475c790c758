/*
 * Plays an animal's animations by switching named boolean parameters of the animator. Idle and
 * attack draw a name at random from their lists and remember it, so that switching off clears the
 * parameter that was switched on; walk and die have one fixed name each. Walking and idling clear
 * the remembered attack first.
 */
#include "location/animals/AnimalAnimationController.h"

#include "engine/core/Random.h"
#include "engine/reflect/Fields.h"

namespace game {

namespace {
const std::string& Draw(const std::vector<std::string>& names) {
    // Static, so the returned reference stays valid for an empty list; SetBool and GetBool ignore
    // an empty name.
    static const std::string none;
    if (names.empty()) return none;
    return names[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(names.size())))];
}
} // namespace

void AnimalAnimationController::SetBool(const std::string& name, bool value) {
    if (_animator && !name.empty()) _animator->SetBool(name, value);
}

bool AnimalAnimationController::GetBool(const std::string& name) const {
    return _animator && !name.empty() && _animator->GetBool(name);
}

void AnimalAnimationController::PlayWalkAnimation(bool on) {
    SetBool(_attackAnimationPlaying, false);
    SetBool(_walkAnimationParam, on);
}

void AnimalAnimationController::PlayDieAnimation(bool on) { SetBool(_dieAnimationParam, on); }

void AnimalAnimationController::PlayIdleAnimation(bool on) {
    SetBool(_attackAnimationPlaying, false);
    // An idle still running is kept, so repeated calls do not hop between variants. A new name is
    // drawn only when none runs.
    if (_idleAnimationPlaying.empty() || !GetBool(_idleAnimationPlaying)) {
        _idleAnimationPlaying = Draw(_idleAnimationParams);
        SetBool(_idleAnimationPlaying, on);
        return;
    }
    if (!on) SetBool(_idleAnimationPlaying, false);
}

void AnimalAnimationController::PlayAttackAnimation(bool on) {
    if (on) {
        _attackAnimationPlaying = Draw(_attackAnimationParams);
        SetBool(_attackAnimationPlaying, true);
        return;
    }
    SetBool(_attackAnimationPlaying, false);
}

void AnimalAnimationController::Reflect(engine::Fields& f) {
    AnimationControllerBase::Reflect(f);
    f("_idleAnimationParams", _idleAnimationParams);
    f("_attackAnimationParams", _attackAnimationParams);
    f("_walkAnimationParam", _walkAnimationParam);
    f("_dieAnimationParam", _dieAnimationParam);
}

} // namespace game
