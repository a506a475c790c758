#pragma once
#include <string>
#include <vector>

#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "story/scenario/IGameScenarioStep.h"

namespace game {

// Work that rides along with a scenario step: its hooks run when the step starts and when it ends.
class GameScenarioAdditionalStepBase : public engine::Component {
public:
    virtual void OnStartStep(IGameScenarioStep& step) { (void)step; }
    virtual void OnEndStep(IGameScenarioStep& step) { (void)step; }
};

// The base of every scenario step kind. A step's object is inactive while the step is not
// running: starting it activates the object and runs its additional steps' start hooks; ending
// it runs their end hooks and deactivates the object. Kinds add their own work after the base's
// start and report the end with SendFinishedStepEvent.
class GameScenarioStepBase : public engine::Component, public IGameScenarioStep {
public:
    engine::Event<IGameScenarioStep*>& OnFinishedHandler() override { return _onFinishedHandler; }
    // The id set in the scene, or else the object's name (kept from then on).
    std::string StepId() override;
    void ActivateNow() override;
    void FinishNow() override;
    void SendFinishedStepEvent() { _onFinishedHandler.Invoke(this); }

    // True for the quest step kinds, which the offers ask about.
    virtual bool IsQuestStep() const { return false; }

    // engine
    void Reflect(engine::Fields& f) override;

protected:
    engine::Event<IGameScenarioStep*> _onFinishedHandler;
    std::vector<engine::Ref<GameScenarioAdditionalStepBase>> additionalSteps;
    std::string _id;
};

} // namespace game
