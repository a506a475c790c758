/*
 * Ties a state to its animal, taken from the machine itself or else from a parent component, and
 * bumps the run number that lets late callbacks be recognised.
 */
#include "location/animals/AnimalStateBase.h"

#include "engine/scene/GameObject.h"
#include "location/animals/AnimalController.h"

namespace game {

void AnimalStateBase::OnStartState(IStateMachine* machine, const StateArgs& args) {
    BaseStateMachineState::OnStartState(machine, args);
    ++_run;
    _animal = dynamic_cast<AnimalController*>(machine);
    if (!_animal) _animal = GetComponentInParent<AnimalController>(true);
}

void AnimalStateBase::OnEndState() {
    ++_run;
    BaseStateMachineState::OnEndState();
}

} // namespace game
