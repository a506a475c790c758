/*
 * Switches the step's object on before the start hooks and off after the end hooks, running the
 * hooks in list order and skipping empty entries.
 */
#include "story/scenario/GameScenarioStepBase.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

namespace game {

std::string GameScenarioStepBase::StepId() {
    // Once taken from the object, the id no longer follows a later rename.
    if (_id.empty()) _id = gameObject().GetName();
    return _id;
}

void GameScenarioStepBase::ActivateNow() {
    gameObject().SetActive(true);
    for (auto& additional : additionalSteps) {
        if (additional) additional->OnStartStep(*this);
    }
}

void GameScenarioStepBase::FinishNow() {
    for (auto& additional : additionalSteps) {
        if (additional) additional->OnEndStep(*this);
    }
    gameObject().SetActive(false);
}

void GameScenarioStepBase::Reflect(engine::Fields& f) {
    f("additionalSteps", additionalSteps);
    f("_id", _id);
}

} // namespace game
