#pragma once
#include <string>

#include "engine/rx/Event.h"

namespace game {

// One step of the story: it starts when the scenario reaches it and reports when its work is done.
class IGameScenarioStep {
public:
    virtual ~IGameScenarioStep() = default;

    // Raised with the step itself when it has finished its work.
    virtual engine::Event<IGameScenarioStep*>& OnFinishedHandler() = 0;
    virtual std::string StepId() = 0;
    virtual void ActivateNow() = 0;
    virtual void FinishNow() = 0;
};

} // namespace game
