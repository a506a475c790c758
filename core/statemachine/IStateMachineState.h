#pragma once
#include "core/statemachine/IStateMachine.h"

namespace game {

// One state of a state machine.
class IStateMachineState {
public:
    virtual ~IStateMachineState() = default;

    virtual void OnStartState(IStateMachine* stateMachine, const StateArgs& args) = 0;
    virtual void OnEndState() = 0;
};

} // namespace game
