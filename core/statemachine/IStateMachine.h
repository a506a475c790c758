#pragma once
#include <any>
#include <vector>

#include "engine/rx/Event.h"

namespace game {

class IStateMachineState;

// What a state hands on to the next: read by position, each state knows what it expects.
using StateArgs = std::vector<std::any>;

// A machine that runs one numbered state at a time; switches take effect on the next frame.
class IStateMachine {
public:
    virtual ~IStateMachine() = default;

    // The current state number; -1 is no state.
    virtual int State() const = 0;
    // Requests a switch, carried out on the next frame; a newer request replaces a pending one.
    virtual void SetState(int state, StateArgs args) = 0;
    // Forgets the current number at once (the running state is neither ended nor dropped).
    virtual void ResetStateNow() = 0;
    // The state of that number, or null for an empty slot or a number outside the list.
    virtual IStateMachineState* GetState(int state) const = 0;
    // Raised after every switch with (previous number, new number).
    virtual engine::Event<int, int>& OnChangeStateEvent() = 0;
};

} // namespace game
