#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"

namespace engine {
struct AnimatorStateInfo;
template <class T> class Task;
}

namespace game {

// Livens up a standing model: while its animator is in the idle state, fires one of the extra
// idle triggers every few seconds, picked at random. A wounded character keeps still.
class CharacterIdleAnimationState : public engine::Component {
public:
    // animator state hooks
    void OnStateEnter();
    void OnStateExit();

    // engine
    void OnCreate() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    static engine::Task<void> IdleRoutine(engine::Ref<CharacterIdleAnimationState> self);

    std::vector<std::string> _additionalIdleAnimationTriggers;
    float _minTimeBetweenAnimations = 3.f;
    float _maxTimeBetweenAnimations = 5.f;
    std::string _stateName = "Idle";        // the animator state this behaviour belongs to
    engine::Ref<engine::Animator> _animator;
    bool _initialized = false;
    std::string _idleTrigger;               // the last extra trigger fired
    engine::RoutineHandle _routine;
    uint64_t _hook = 0;
};

} // namespace game
