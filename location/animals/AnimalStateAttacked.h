#pragma once
#include "location/animals/AnimalStateBase.h"

namespace game {

// Hunted: the animal stops, turns to the hunter (the first argument, its transform) and fights
// back. The second argument, the hunt's remaining time, is not used.
class AnimalStateAttacked : public AnimalStateBase {
public:
    void OnStartState(IStateMachine* machine, const StateArgs& args) override;
};

} // namespace game
