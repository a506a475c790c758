#pragma once
#include "engine/math/Vector.h"
#include "location/animals/AnimalStateBase.h"

namespace game {

// The animal walks to a random point of its spawn zone, then idles.
class AnimalStateWalk : public AnimalStateBase {
public:
    void OnStartState(IStateMachine* machine, const StateArgs& args) override;

protected:
    // Where this walk goes; none keeps the animal where it is.
    virtual bool PickDestination(engine::Vector3& destination);
    void WalkTo(engine::Vector3 destination);
    void OnReached();
};

} // namespace game
