/*
 * Sends the animal to a point and back to idling once it arrives. The destination comes from the
 * overridable PickDestination; WalkTo moves the target point, starts the walk animation and hands
 * the movement a callback, which leads to OnReached and Idle.
 */
#include "location/animals/AnimalStateWalk.h"

#include "characters/CharacterMovement.h"
#include "location/SpawnZone.h"
#include "location/animals/AnimalAnimationController.h"
#include "location/animals/AnimalController.h"

namespace game {

void AnimalStateWalk::OnStartState(IStateMachine* machine, const StateArgs& args) {
    AnimalStateBase::OnStartState(machine, args);
    engine::Vector3 destination;
    if (!Animal()) return;
    if (!PickDestination(destination)) {
        // Nowhere to go: it idles on the spot.
        Animal()->SwitchTo(AnimalState::Idle);
        return;
    }
    WalkTo(destination);
}

bool AnimalStateWalk::PickDestination(engine::Vector3& destination) {
    // Animal() is used unchecked: OnStartState has already returned when there is none.
    SpawnZone* zone = Animal()->GetSpawnZone();
    if (!zone) return false;
    destination = zone->SpawnPoint();
    destination.y = 0.f;
    return true;
}

void AnimalStateWalk::WalkTo(engine::Vector3 destination) {
    AnimalController* animal = Animal();
    animal->SetTargetPointPosition(destination);
    if (AnimalAnimationController* animation = animal->AnimationController()) animation->PlayWalkAnimation(true);
    CharacterMovement* movement = animal->Movement();
    if (!movement) {
        // Without a movement the walk counts as finished at once.
        OnReached();
        return;
    }
    const int run = _run;
    movement->SetTarget(destination, [this, run] {
        // A walk cut short by a hunt ends its run, so its late arrival cannot pull the animal back
        // to Idle.
        if (run == _run) OnReached();
    }, false);
}

void AnimalStateWalk::OnReached() {
    AnimalController* animal = Animal();
    if (!animal) return;
    if (AnimalAnimationController* animation = animal->AnimationController()) animation->PlayWalkAnimation(false);
    animal->SwitchTo(AnimalState::Idle);
}

} // namespace game
