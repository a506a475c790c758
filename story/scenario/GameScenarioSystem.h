#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/IGameScenarioSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "story/scenario/IGameScenarioStep.h"

namespace engine {
class Container;
} // namespace engine

namespace game {

class IPlayerData;
class IPlayerLogic;

// The story runner (the "GameScenarioSystem" object): the step components on its object and below
// it, in hierarchy order, run one after another. The index of the running step is kept in the
// profile, so after a restart the story resumes at that step, from its beginning.
class GameScenarioSystem : public engine::Component, public IGameScenarioSystem {
public:
    // IGameScenarioSystem
    engine::Event<std::string>& OnStepActivated() override { return _onStepActivated; }
    std::string CurrentStepId() const override { return GetCurrentStepId(); }
    bool IsCurrentStepQuest() const override { return GetIsCurrentStepQuest(); }
    void Setup(int step) override;
    int CompareSteps(std::string_view step1Id, std::string_view step2Id) const override;

    std::string GetCurrentStepId() const;
    bool GetIsCurrentStepQuest() const;
    // -1 before the set-up; the number of steps once the story has run past its last one.
    int CurrentStepIndex() const { return gameScenarioStep; }
    const std::vector<engine::Ref<IGameScenarioStep>>& Steps() const { return scenarioSteps; }

    // engine
    void OnCreate() override;

private:
    void CollectSteps();
    void CheckContent(const engine::Container& services) const;
    std::vector<std::string> MissingQuests() override;
    void ActivateStep(int step);
    void OnStepFinished(IGameScenarioStep* step);
    IGameScenarioStep* StepAt(int index) const;

    IPlayerLogic* playerLogic = nullptr;
    IPlayerData* playerData = nullptr;
    int gameScenarioStep = -1;
    engine::Event<std::string> _onStepActivated;
    std::vector<engine::Ref<IGameScenarioStep>> scenarioSteps;  // a destroyed step reads null
    bool _collected = false;
};

} // namespace game
