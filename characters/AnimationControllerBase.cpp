#include "characters/AnimationControllerBase.h"

#include "engine/anim/Animator.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

namespace game {

int AnimationControllerBase::SpeedId() {
    static const int id = engine::Animator::StringToHash("Speed");
    return id;
}

void AnimationControllerBase::SetSpeed(float speed) {
    if (_animator) _animator->SetFloat(SpeedId(), speed);
}

void AnimationControllerBase::PlayAnimation(const std::string& trigger) {
    if (_animator) _animator->SetTrigger(trigger);
}

void AnimationControllerBase::PlayAnimation(int triggerId) {
    if (_animator) _animator->SetTrigger(triggerId);
}

void AnimationControllerBase::OnCreate() {
    // A template may leave the animator out when it sits on the model below this object. Our
    // animator keeps its state while it is disabled, so a hidden model resumes where it was.
    if (!_animator) _animator = GetComponentInChildren<engine::Animator>(true);
}

void AnimationControllerBase::Reflect(engine::Fields& f) { f("_animator", _animator); }

} // namespace game
