#pragma once
#include <any>
#include <cstddef>

#include "core/statemachine/BaseStateMachineState.h"
#include "engine/scene/Ref.h"

namespace game {

class CharacterAnimationController;
class CharacterMovement;
class CharacterPropActivator;
class CharacterView;
class IGameData;
class IGameFactory;
class IHintSystem;
class IPlayerData;
class IPlayerLogic;

// The base of a camp character's states: each drives the character's walking, animation and props
// while one stage of an order (or the carrying of loot) is carried out, and tells the character
// when the work is done. Each state sits on an object of its own, so ending a state (the machine
// deactivates its object) stops its routines.
class CharacterStateBase : public BaseStateMachineState {
public:
    // state
    void OnStartState(IStateMachine* machine, const StateArgs& args) override;
    void OnEndState() override;
    // The stage has a new remaining time (a speed-up, an instant completion, a restore).
    virtual void OnChangeLastTime(float /*seconds*/) {}

protected:
    // The services, as the character has them.
    void Inject();
    CharacterView* Character() const { return _character.Get(); }
    CharacterMovement* Movement() const;
    CharacterAnimationController* Animation() const;
    CharacterPropActivator* Props() const;
    // What a carrier lays down at the storage: the carrying walk, the bucket and the baskets.
    void DropLoad();
    // Asks the character to check its status bubble five frames after the next frame begins; a
    // newer request replaces a pending one.
    void ScheduleStatusCheck();
    void CancelStatusCheck();

    // The argument at `index` as a T; its default when missing or of another type.
    template <class T> static T Arg(const StateArgs& args, size_t index, T fallback = T{}) {
        if (index >= args.size()) return fallback;
        const T* value = std::any_cast<T>(&args[index]);
        return value ? *value : fallback;
    }

    engine::Ref<IGameData> _gameData;
    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IPlayerLogic> _playerLogic;
    engine::Ref<IGameFactory> _gameFactory;
    engine::Ref<IHintSystem> _hintSystem;
    engine::Ref<CharacterView> _character;   // the character running the state
    // Bumped at every start and end: a callback of an earlier run (an arrival, a turn, a clip
    // event) that comes late finds another number and does nothing.
    int _run = 0;
};

} // namespace game
