#pragma once
#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"

namespace game {

// Fires a trigger at random intervals while the animator's base layer shows a given state (a
// dog scratching itself now and then while it sits).
class AnimationRandomActionTrigger : public engine::Component {
public:
    void DoAnimationTrigger();

    // engine
    void OnCreate() override;
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    void ScheduleNext();

    std::string _triggerName;
    std::string _stateName;
    float _intervalMin = 6.f;
    float _intervalMax = 8.f;
    engine::Ref<engine::Animator> _animator;
};

} // namespace game
