/*
 * Plays an idle and arms a delayed call named "Move" that switches the animal to Walk after a
 * random wait, 2 to 4 seconds by default; ending the state cancels the call and stops the idle.
 */
#include "location/animals/AnimalStateIdle.h"

#include "engine/core/Random.h"
#include "engine/reflect/Fields.h"
#include "location/animals/AnimalAnimationController.h"
#include "location/animals/AnimalController.h"

namespace game {

void AnimalStateIdle::OnStartState(IStateMachine* machine, const StateArgs& args) {
    AnimalStateBase::OnStartState(machine, args);
    AnimalController* animal = Animal();
    if (!animal) return;
    if (AnimalAnimationController* animation = animal->AnimationController()) animation->PlayIdleAnimation(true);
    const float wait = engine::Random::Shared().Range(_minDuration, _maxDuration);
    CallLater("Move", wait, [this] {
        if (AnimalController* a = Animal()) a->SwitchTo(AnimalState::Walk);
    });
}

void AnimalStateIdle::OnEndState() {
    // Without this, an animal hunted while idling would still be sent off walking when the wait
    // runs out.
    CancelCalls("Move");
    if (AnimalController* animal = Animal()) {
        if (AnimalAnimationController* animation = animal->AnimationController()) animation->PlayIdleAnimation(false);
    }
    AnimalStateBase::OnEndState();
}

void AnimalStateIdle::Reflect(engine::Fields& f) {
    AnimalStateBase::Reflect(f);
    f("_minDuration", _minDuration);
    f("_maxDuration", _maxDuration);
}

} // namespace game
