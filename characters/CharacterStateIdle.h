#pragma once
#include "characters/CharacterStateBase.h"

namespace game {

// Standing between orders: no props, no work animation, and a look at the status bubble.
class CharacterStateIdle : public CharacterStateBase {
public:
    void OnStartState(IStateMachine* machine, const StateArgs& args) override;

    // engine
    void OnActivate() override;
    void OnDeactivate() override;
};

} // namespace game
