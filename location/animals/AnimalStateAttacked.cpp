/*
 * Starts the fight back: the movement is stopped with the hunter as the thing to face, and its
 * callback swaps the walk animation for an attack, or this happens at once without a movement.
 */
#include "location/animals/AnimalStateAttacked.h"

#include "characters/CharacterMovement.h"
#include "engine/scene/Transform.h"
#include "location/animals/AnimalAnimationController.h"
#include "location/animals/AnimalController.h"

namespace game {

void AnimalStateAttacked::OnStartState(IStateMachine* machine, const StateArgs& args) {
    AnimalStateBase::OnStartState(machine, args);
    AnimalController* animal = Animal();
    if (!animal) return;
    engine::Transform* hunter = Arg<engine::Transform*>(args, 0);
    // Copied by value, so the callback compares the number of its own start with the current one.
    const int run = _run;
    auto fight = [this, run] {
        if (run != _run) return;
        AnimalController* a = Animal();
        AnimalAnimationController* animation = a ? a->AnimationController() : nullptr;
        if (!animation) return;
        animation->PlayWalkAnimation(false);
        animation->PlayAttackAnimation(true);
    };
    if (CharacterMovement* movement = animal->Movement()) movement->Stop(hunter, fight);
    else fight();
}

} // namespace game
