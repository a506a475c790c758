#pragma once
#include <string>

#include "characters/IAnimationController.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// The common driver of an animated model's animator: the walking speed and plain triggers.
// Camp characters, animals and battle units derive their own drivers from it.
class AnimationControllerBase : public engine::Component, public IAnimationController {
public:
    static int SpeedId();

    // IAnimationController
    void SetSpeed(float speed) override;
    void PlayAnimation(const std::string& trigger) override;
    void PlayAnimation(int triggerId) override;

    engine::Animator* animator() const { return _animator.Get(); }
    void SetAnimator(engine::Animator* animator) { _animator = animator; }

    // engine
    void OnCreate() override;
    void Reflect(engine::Fields& f) override;

protected:
    engine::Ref<engine::Animator> _animator;
};

} // namespace game
