#include "story/scenario/GameScenarioSystem.h"

#include "core/GameContextRoot.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "story/scenario/GameScenarioStepBase.h"
#include "data/items/IGameData.h"
#include "story/dialogue/DialogueSystem.h"
#include "story/scenario/StoryContentCheck.h"

namespace game {

void GameScenarioSystem::OnCreate() { CollectSteps(); }

void GameScenarioSystem::CollectSteps() {
    // The scenario's order is the hierarchy's: inactive step objects (all but the running one)
    // count too.
    scenarioSteps.clear();
    for (IGameScenarioStep* step : gameObject().GetComponentsInChildren<IGameScenarioStep>(true)) {
        scenarioSteps.emplace_back(step);
    }
    _collected = true;
}

void GameScenarioSystem::Setup(int step) {
    const engine::Container& services = GameContextRoot::Services();
    playerLogic = services.Resolve<IPlayerLogic>();
    playerData = services.Resolve<IPlayerData>();
    if (!_collected) CollectSteps();
    CheckContent(services);
    if (step < 0) {
        // The profile only counts up from 0; a negative index would restart nothing sensible.
        engine::Log::Error("Scenario set up with step " + std::to_string(step) + "; starting from 0");
        step = 0;
    }
    ActivateStep(step);
}

void GameScenarioSystem::CheckContent(const engine::Container& services) const {
    // A story that names what the data lacks stalls at that step: say so at start-up, by id.
    StoryContentCheck check;
    check.gameData = services.TryResolve<IGameData>();
    if (auto* dialogues = dynamic_cast<DialogueSystem*>(services.TryResolve<IDialogueSystem>())) {
        check.hasDialogue = [dialogues](std::string_view id) {
            for (const DialogueInfo& dialogue : dialogues->Dialogs()) {
                if (dialogue.DialogueId() == id) return true;
            }
            return false;
        };
    }
    for (const std::string& missing : check.MissingContent(scenarioSteps)) engine::Log::Error(missing);
}

std::vector<std::string> GameScenarioSystem::MissingQuests() {
    if (!_collected) CollectSteps();
    StoryContentCheck check;   // no dialogue check: the dialogue sheet is read later
    check.gameData = GameContextRoot::Services().TryResolve<IGameData>();
    return check.gameData ? check.MissingContent(scenarioSteps) : std::vector<std::string>{};
}

IGameScenarioStep* GameScenarioSystem::StepAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= scenarioSteps.size()) return nullptr;
    return scenarioSteps[static_cast<size_t>(index)].Get();
}

void GameScenarioSystem::ActivateStep(int step) {
    if (IGameScenarioStep* current = StepAt(gameScenarioStep)) {
        // A second set-up while a step runs: that step must not report into the new run.
        current->OnFinishedHandler().Remove(this, &GameScenarioSystem::OnStepFinished);
        current->FinishNow();
    }
    // The profile already holding this index (the step a restart resumes) needs no new save: a
    // start-up that changes nothing writes nothing.
    const bool alreadySaved = playerData && playerData->GameScenarioStep().Value() == step;
    if (!playerLogic) engine::Log::Error("The scenario has no player service: step " + std::to_string(step) + " is not saved");
    else if (!alreadySaved) playerLogic->SetScenarioStep(step);
    gameScenarioStep = step;
    if (static_cast<size_t>(step) >= scenarioSteps.size()) return;
    IGameScenarioStep* next = StepAt(step);
    if (!next) {
        // Its object went away: the story goes on with the step after it.
        engine::Log::Error("Scenario step " + std::to_string(step) + " is gone; skipping it");
        ActivateStep(step + 1);
        return;
    }
    next->OnFinishedHandler().Add(this, &GameScenarioSystem::OnStepFinished);
    next->ActivateNow();
    _onStepActivated.Invoke(GetCurrentStepId());
}

void GameScenarioSystem::OnStepFinished(IGameScenarioStep* /*step*/) {
    IGameScenarioStep* current = StepAt(gameScenarioStep);
    if (current) current->OnFinishedHandler().Remove(this, &GameScenarioSystem::OnStepFinished);
    ActivateStep(gameScenarioStep + 1);
}

std::string GameScenarioSystem::GetCurrentStepId() const {
    IGameScenarioStep* current = StepAt(gameScenarioStep);
    return current ? current->StepId() : std::string();
}

bool GameScenarioSystem::GetIsCurrentStepQuest() const {
    auto* current = dynamic_cast<GameScenarioStepBase*>(StepAt(gameScenarioStep));
    return current && current->IsQuestStep();
}

int GameScenarioSystem::CompareSteps(std::string_view step1Id, std::string_view step2Id) const {
    int a = -1;
    int b = -1;
    for (size_t i = 0; i < scenarioSteps.size() && (a < 0 || b < 0); ++i) {
        IGameScenarioStep* step = scenarioSteps[i].Get();
        if (!step) continue;
        const std::string id = step->StepId();
        if (a < 0 && id == step1Id) a = static_cast<int>(i);
        if (b < 0 && id == step2Id) b = static_cast<int>(i);
    }
    if (a < 0 || b < 0) return 0;
    return a > b ? 1 : (a < b ? -1 : 0);
}

} // namespace game
