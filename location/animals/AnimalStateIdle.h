#pragma once
#include "location/animals/AnimalStateBase.h"

namespace game {

// The animal stands and plays an idle for a few seconds, then walks on.
class AnimalStateIdle : public AnimalStateBase {
public:
    void OnStartState(IStateMachine* machine, const StateArgs& args) override;
    void OnEndState() override;
    void SetDurations(float minDuration, float maxDuration) { _minDuration = minDuration; _maxDuration = maxDuration; }
    void Reflect(engine::Fields& f) override;

private:
    float _minDuration = 2.f;
    float _maxDuration = 4.f;
};

} // namespace game
