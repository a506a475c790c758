#pragma once
#include <string>

#include "engine/scene/Ref.h"
#include "story/scenario/GameScenarioStepBase.h"

namespace game {

class IDialogueSystem;
class IGameController;
class IUISystem;

// A story step that plays one dialogue and ends when the dialogue ends. It waits out an open
// battle: a dialogue never starts over one.
class GameScenarioStepDialog : public GameScenarioStepBase {
public:
    void ActivateNow() override;

    // One try to start the dialogue: none while a battle is open (the repeating call retries).
    void StartDialogAfterSeconds();
    void OnDialogFinished();

    std::string dialogName;
    int afterSeconds = 0;

    // engine
    void Reflect(engine::Fields& f) override;

protected:
    void Inject();
    // Starts the dialogue tries: the first after `firstDelay` s, then every second.
    void RepeatDialogTries(double firstDelay);
    // True when the dialogue has started.
    bool TryStartDialog();

    IDialogueSystem* dialogueSystem = nullptr;
    IUISystem* _uiSystem = nullptr;
    IGameController* _gameController = nullptr;
    bool _choice1Available = true;
    bool _choice2Available = true;
    bool _needHideUi = true;
    bool _needShowUiInFinish = true;
    bool skipStartDialog = false;
};

// A dialogue step whose dialogue starts once two named scene objects come within reach.
class GameScenarioStepDialogObjectNearObject : public GameScenarioStepDialog {
public:
    void ActivateNow() override;
    void ScanDistance();

    std::string objectName1;
    std::string objectName2;
    float actionDistance = 0.0f;

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::GameObject> obj1;
    engine::Ref<engine::GameObject> obj2;
};

// Helpers the story's step kinds share.
namespace scenario_steps {
// The first active scene object of that name, anywhere in the hierarchy; null when none.
engine::GameObject* FindActiveObject(engine::Scene& scene, const std::string& name);
} // namespace scenario_steps

} // namespace game
