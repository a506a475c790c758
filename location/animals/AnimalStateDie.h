#pragma once
#include "location/animals/AnimalStateBase.h"

namespace game {

// The hunt is over: the animal stops fighting, falls and goes.
class AnimalStateDie : public AnimalStateBase {
public:
    void OnStartState(IStateMachine* machine, const StateArgs& args) override;
};

} // namespace game
