#pragma once
#include <vector>

#include "core/statemachine/IStateMachine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// A scene component that runs one of its states at a time. The states are components placed in
// the scene (usually on child objects), numbered by their place in stateRoots. A switch asked for
// with SetState happens on the next frame, so a state can ask for the next one from its own start.
class BaseStateMachine : public engine::Component, public IStateMachine {
public:
    // IStateMachine
    int State() const override { return curState; }
    void SetState(int state, StateArgs args) override;
    void ResetStateNow() override { curState = -1; }
    IStateMachineState* GetState(int state) const override;
    engine::Event<int, int>& OnChangeStateEvent() override { return OnChangeState; }

    // Raised after every switch with (previous number, new number).
    engine::Event<int, int> OnChangeState;

    // set-up
    int StatesCount() const { return static_cast<int>(states.size()); }
    bool OnlyComponent() const { return onlyComponent; }
    void SetOnlyComponent(bool value) { onlyComponent = value; }
    void SetDefaultState(int defState) { startState = defState; }
    // Rebuilds the numbered list from stateRoots and deactivates every state.
    void InitStates();
    // Appends a state at run time (it is not deactivated); a component that is not a state is
    // refused with an error. Nothing happens when asComponent is false.
    void AddState(engine::Component* state, bool asComponent);
    // Ends the running state and starts the one of that number (none outside the list).
    void UpdateState(int nextStateTmp, const StateArgs& nextArgsTmp);

    // engine
    void OnStart() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

    bool AutoStart = true;

protected:
    // After a switch, before OnChangeState is raised.
    virtual void _OnChangeState(int /*prevState*/, int /*newState*/) {}

    int startState = 0;
    std::vector<engine::Ref<engine::Component>> stateRoots;  // as placed; entries may be empty
    bool onlyComponent = false;    // deactivate a state by disabling its component, not its object
    bool disablePrevState = true;  // deactivate the state that ends
    std::vector<engine::Ref<IStateMachineState>> states;  // by number; an empty slot stays empty
    engine::Ref<IStateMachineState> state;                // the running state
    int curState = -1;

private:
    void SetStateActive(IStateMachineState& s, bool active) const;

    engine::CallId disp = 0;  // the pending switch
    int _pendingState = -1;
    StateArgs _pendingArgs;
};

} // namespace game
