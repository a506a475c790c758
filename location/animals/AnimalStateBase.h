#pragma once
#include <any>

#include "core/statemachine/BaseStateMachineState.h"
#include "engine/scene/Ref.h"

namespace game {

class AnimalController;

// A state of an animal's machine: it finds its animal when it starts.
class AnimalStateBase : public BaseStateMachineState {
public:
    void OnStartState(IStateMachine* machine, const StateArgs& args) override;
    void OnEndState() override;

protected:
    AnimalController* Animal() const { return _animal.Get(); }
    // The argument at `index` as a T; its default when missing or of another type.
    template <class T> static T Arg(const StateArgs& args, size_t index, T fallback = T{}) {
        if (index >= args.size()) return fallback;
        const T* value = std::any_cast<T>(&args[index]);
        return value ? *value : fallback;
    }
    // Bumped at every start and end: a late callback of an earlier run does nothing.
    int _run = 0;

private:
    engine::Ref<AnimalController> _animal;
};

} // namespace game
