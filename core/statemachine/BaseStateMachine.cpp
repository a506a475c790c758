#include "core/statemachine/BaseStateMachine.h"

#include "core/statemachine/BaseStateMachineState.h"
#include "core/statemachine/IStateMachineState.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

namespace game {

void BaseStateMachine::SetState(int newState, StateArgs args) {
    // Asking for the running state changes nothing, and leaves a pending request alone.
    if (newState == curState) return;
    if (disp) CancelCall(disp);
    _pendingState = newState;
    _pendingArgs = std::move(args);
    disp = CallAfterFrames("SetState", 1, [this] {
        // Cleared first: a request made during the switch waits for the frame after.
        disp = 0;
        StateArgs args = std::move(_pendingArgs);
        _pendingArgs.clear();
        UpdateState(_pendingState, args);
    });
}

IStateMachineState* BaseStateMachine::GetState(int number) const {
    if (number < 0 || number >= StatesCount()) return nullptr;
    return states[static_cast<size_t>(number)].Get();
}

void BaseStateMachine::SetStateActive(IStateMachineState& s, bool active) const {
    auto* component = dynamic_cast<engine::Component*>(&s);
    if (!component) return;
    if (onlyComponent) component->SetEnabled(active);
    else component->gameObject().SetActive(active);
}

void BaseStateMachine::InitStates() {
    states.clear();
    for (auto& root : stateRoots) {
        engine::Component* component = root.Get();
        if (!component) {
            states.emplace_back();  // an empty slot keeps its number
            continue;
        }
        auto* s = dynamic_cast<IStateMachineState*>(component);
        // A template's "#id" of a state's object lands on its first component (the transform):
        // the object's state is the one meant.
        if (!s) s = component->gameObject().GetComponent<IStateMachineState>();
        if (!s) continue;  // not a state: it takes no number
        states.emplace_back(s);
        SetStateActive(*s, false);
        if (auto* base = dynamic_cast<BaseStateMachineState*>(s)) base->SetActiveStateObjects(false);
    }
}

void BaseStateMachine::AddState(engine::Component* newState, bool asComponent) {
    if (!asComponent) return;
    auto* s = dynamic_cast<IStateMachineState*>(newState);
    if (!s) {
        engine::Log::Error("State machine " + GetName() + " cannot add " +
                           (newState ? newState->GetName() : std::string("nothing")) + ": it is not a state");
        return;
    }
    stateRoots.emplace_back(newState);
    states.emplace_back(s);
}

void BaseStateMachine::UpdateState(int nextStateTmp, const StateArgs& nextArgsTmp) {
    const int prevState = curState;
    if (IStateMachineState* running = state.Get()) {
        running->OnEndState();
        if (disablePrevState && state) SetStateActive(*running, false);
    }
    engine::Ref<IStateMachineState> next;
    if (nextStateTmp >= 0 && nextStateTmp < StatesCount()) next = states[static_cast<size_t>(nextStateTmp)];
    else nextStateTmp = -1;
    curState = nextStateTmp;
    state = next;
    if (IStateMachineState* s = next.Get()) {
        SetStateActive(*s, true);
        if (next) s->OnStartState(this, nextArgsTmp);
    }
    // Read after the start: a state that reset the machine while starting reports -1.
    _OnChangeState(prevState, curState);
    OnChangeState.Invoke(prevState, curState);
}

void BaseStateMachine::OnStart() {
    InitStates();
    if (AutoStart && !stateRoots.empty()) SetState(startState, StateArgs{});
}

void BaseStateMachine::OnDestroyed() {
    if (disp) CancelCall(disp);
    disp = 0;
}

void BaseStateMachine::Reflect(engine::Fields& f) {
    f("AutoStart", AutoStart);
    f("startState", startState);
    f("stateRoots", stateRoots);
    f("onlyComponent", onlyComponent);
    f("disablePrevState", disablePrevState);
}

} // namespace game
