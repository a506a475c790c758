#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/rx/Event.h"

namespace game {

// The story as one ordered list of scenario steps, run one at a time.
class IGameScenarioSystem {
public:
    virtual ~IGameScenarioSystem() = default;

    // Raised with the id of the step just activated.
    virtual engine::Event<std::string>& OnStepActivated() = 0;
    // "" when no step runs (before the set-up, and after the last step).
    virtual std::string CurrentStepId() const = 0;
    virtual bool IsCurrentStepQuest() const = 0;
    // Injects the system's services and activates the step of that index.
    virtual void Setup(int step) = 0;
    // 1 when step1 comes later than step2, -1 when earlier, 0 when they are one step or either id
    // names no step.
    virtual int CompareSteps(std::string_view step1Id, std::string_view step2Id) const = 0;
    // One message for each quest a step runs that the design data lacks: the start-up asks once
    // the design data stands, and does not go on with a story that would stall.
    virtual std::vector<std::string> MissingQuests() = 0;
};

} // namespace game
