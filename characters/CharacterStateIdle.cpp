/*
 * Clears the props and work animations when the character comes to rest, and schedules a status
 * check at each start and on reactivation.
 */
#include "characters/CharacterStateIdle.h"

#include "characters/CharacterAnimationController.h"
#include "characters/CharacterPropActivator.h"

namespace game {

void CharacterStateIdle::OnStartState(IStateMachine* machine, const StateArgs& args) {
    CharacterStateBase::OnStartState(machine, args);
    if (CharacterPropActivator* props = Props()) props->DeactivateAll();
    if (CharacterAnimationController* animation = Animation()) animation->ClearActiveAnimations();
    ScheduleStatusCheck();
}

void CharacterStateIdle::OnActivate() {
    Inject();
    // Before its first start the state has no character to ask.
    if (_character) ScheduleStatusCheck();
}

// A check still waiting is cancelled, so it does not run on a state that is switched off.
void CharacterStateIdle::OnDeactivate() { CancelStatusCheck(); }

} // namespace game
