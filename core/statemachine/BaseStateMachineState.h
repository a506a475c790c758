#pragma once
#include <vector>

#include "core/statemachine/IStateMachineState.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

// The base of every state: it keeps the machine that started it and shows its own scene objects
// only while it runs.
class BaseStateMachineState : public engine::Component, public IStateMachineState {
public:
    // state
    void OnStartState(IStateMachine* stateMachine, const StateArgs& args) override;
    void OnEndState() override;

    // moving on
    // Requests the state numbered after this machine's current one.
    void ToNextState();
    virtual void ToNextState(StateArgs args);

    // Shows or hides every object of stateObjects that still exists.
    void SetActiveStateObjects(bool flag);

    // engine
    void Reflect(engine::Fields& f) override;

protected:
    engine::Ref<IStateMachine> stateMachine;                 // the machine of the last start
    std::vector<engine::Ref<engine::GameObject>> stateObjects;  // shown only while this state runs
};

} // namespace game
