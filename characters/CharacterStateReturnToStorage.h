#pragma once
#include "characters/CharacterStateBase.h"
#include "characters/OrderRef.h"
#include "engine/rx/Disposable.h"

namespace game {

class IBuilding;

// Carrying an order's result to the storage building: a basket on the back (or the bucket in
// hand), the walk, and the putting down. A storage that has no room for the load when the walk
// starts skips the putting down; the character then waits there (StorageIsFull).
class CharacterStateReturnToStorage : public CharacterStateBase {
public:
    static constexpr float kEndReachedDistance = 0.25f;

    // args: (order)
    void OnStartState(IStateMachine* machine, const StateArgs& args) override;
    void OnEndState() override;

    // engine
    void OnDestroyed() override;

private:
    void Walk();
    void OnArrived();
    void Finish();

    bool _isReturnWithTakedBucket = false;
    bool storageIsFull = false;
    OrderRef myOrder;
    engine::Ref<IBuilding> storageBuilding;
    engine::Disposable disp;   // the character's energy
};

} // namespace game
