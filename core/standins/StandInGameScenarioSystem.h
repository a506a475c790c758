#pragma once
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "story/IGameScenarioSystem.h"

namespace game {

// A scenario without steps.
// A stand-in: the service's own class replaces it in the scene and in RegisterGameComponents,
// and this file goes.
class StandInGameScenarioSystem : public engine::Component, public IGameScenarioSystem {
public:
    engine::Event<std::string>& OnStepActivated() override { return _onStepActivated; }
    std::string CurrentStepId() const override { return {}; }
    bool IsCurrentStepQuest() const override { return false; }
    void Setup(int /*step*/) override {}
    int CompareSteps(std::string_view /*step1Id*/, std::string_view /*step2Id*/) const override { return 0; }

private:
    engine::Event<std::string> _onStepActivated;
};

} // namespace game
