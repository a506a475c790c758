/*
 * Walks the story's steps and collects a message for each dialogue or quest they name that the
 * game's data lacks. Each step is tested by its concrete type, then the dialogue components on the
 * same object are checked too, and all messages go into one list in step order.
 */
#include "story/scenario/StoryContentCheck.h"

#include "data/items/IGameData.h"
#include "data/quests/QuestTableBuilder.h"
#include "engine/scene/GameObject.h"
#include "story/scenario/GameScenarioStepDialog.h"
#include "story/scenario/GameScenarioStepQuest.h"
#include "story/scenario/StepDialogPlayerNearObject.h"

namespace game {

std::vector<std::string> StoryContentCheck::MissingContent(const std::vector<engine::Ref<IGameScenarioStep>>& steps) const {
    std::vector<std::string> missing;
    for (size_t i = 0; i < steps.size(); ++i) {
        auto* step = dynamic_cast<GameScenarioStepBase*>(steps[i].Get());
        if (!step) continue;
        // The number is the position in the list and skipped entries count, so it matches the
        // scenario's step index.
        const std::string where = "Story step " + std::to_string(i) + " '" + step->gameObject().GetName() + "'";
        auto checkDialogue = [&](const std::string& id) {
            // Comes before the test for an empty id, so without a lookup that message is left out
            // too.
            if (!hasDialogue) return;
            if (id.empty()) missing.push_back(where + " names no dialogue");
            else if (!hasDialogue(id)) missing.push_back(where + " plays the dialogue '" + id + "', which the dialogue sheet lacks");
        };
        if (auto* dialog = dynamic_cast<GameScenarioStepDialog*>(step)) checkDialogue(dialog->dialogName);
        if (auto* quest = dynamic_cast<GameScenarioStepQuest*>(step); quest && gameData) {
            if (!gameData->GetQuest({quest->episodeIndex, quest->questIndex})) {
                missing.push_back(where + " runs the quest (episode " + std::to_string(quest->episodeIndex) + ", quest " +
                                  std::to_string(quest->questIndex) + "), which the quest table " +
                                  std::string(QuestTableBuilder::kFileName) + " lacks");
            }
        }
        // The dialogues its additional steps play on the way.
        for (auto* near : step->gameObject().GetComponents<StepDialogPlayerNearObject>()) {
            // The ruins variant picks its dialogue in code and ignores dialogId, so an empty id
            // there is no gap.
            if (!dynamic_cast<StepDialogPlayerNearRuinsBandit*>(near)) checkDialogue(near->dialogId);
        }
    }
    return missing;
}

} // namespace game
