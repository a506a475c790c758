/*
 * Ties a state's scene objects to its run: the start stores the machine and shows them, the end
 * hides them. Moving on goes through the stored machine, so a subclass that overrides OnStartState
 * must still call this one.
 */
#include "core/statemachine/BaseStateMachineState.h"

#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

namespace game {

void BaseStateMachineState::OnStartState(IStateMachine* machine, const StateArgs& /*args*/) {
    stateMachine = engine::Ref<IStateMachine>(machine);
    SetActiveStateObjects(true);
}

void BaseStateMachineState::OnEndState() { SetActiveStateObjects(false); }

void BaseStateMachineState::ToNextState() { ToNextState(StateArgs{}); }

void BaseStateMachineState::ToNextState(StateArgs args) {
    if (!stateMachine) {
        engine::Log::Error("State " + GetName() + " has no state machine to move on: it was never started");
        return;
    }
    // From state number 2 this asks for 3; the arguments are moved into the request, not copied.
    stateMachine->SetState(stateMachine->State() + 1, std::move(args));
}

void BaseStateMachineState::SetActiveStateObjects(bool flag) {
    for (auto& object : stateObjects) {
        if (object) object->SetActive(flag);
    }
}

void BaseStateMachineState::Reflect(engine::Fields& f) { f("stateObjects", stateObjects); }

} // namespace game
