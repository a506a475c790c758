#pragma once
#include "characters/CharacterStateBase.h"
#include "characters/OrderRef.h"
#include "engine/rx/Disposable.h"

namespace engine {
class Transform;
}

namespace game {

// Walking to where an order's work happens. The walk starts again from where the character
// stands whenever its energy changes (a meal makes it quicker, tiredness slower), and the stage
// ends on arrival.
class CharacterStateMoveToTarget : public CharacterStateBase {
public:
    static constexpr float kEndReachedDistance = 0.25f;
    // A hunter stops this far from the animal it walks after.
    static constexpr float kAnimalEndReachedDistance = 2.f;

    // args: (order)
    void OnStartState(IStateMachine* machine, const StateArgs& args) override;
    void OnEndState() override;

    // engine
    void OnDestroyed() override;

private:
    void Walk();

    OrderRef _order;
    engine::Disposable disp;                    // the character's energy
    engine::Ref<engine::Transform> contactTr;   // where the order's work is done
    bool isMovingTarget = false;                // the target is an animal, which may move
};

} // namespace game
