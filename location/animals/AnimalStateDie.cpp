/*
 * Ends the animal: the attack is switched off before the die parameter goes on, then Die() does
 * the rest, with or without an animation controller.
 */
#include "location/animals/AnimalStateDie.h"

#include "location/animals/AnimalAnimationController.h"
#include "location/animals/AnimalController.h"

namespace game {

void AnimalStateDie::OnStartState(IStateMachine* machine, const StateArgs& args) {
    AnimalStateBase::OnStartState(machine, args);
    AnimalController* animal = Animal();
    if (!animal) return;
    if (AnimalAnimationController* animation = animal->AnimationController()) {
        animation->PlayAttackAnimation(false);
        animation->PlayDieAnimation(true);
    }
    animal->Die();
}

} // namespace game
