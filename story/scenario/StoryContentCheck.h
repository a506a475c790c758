#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Ref.h"
#include "story/scenario/IGameScenarioStep.h"

namespace game {

class IGameData;

// What the story's steps name and the game's data must hold: the dialogues of the dialogue
// steps in the dialogue sheet, the quests of the quest steps in the quest table. (The quests'
// own items and buildings are checked where the quest table is read.) One message per missing
// id, naming the step and the id; none when everything is there.
struct StoryContentCheck {
    std::function<bool(std::string_view dialogueId)> hasDialogue;  // empty: dialogues not checked
    const IGameData* gameData = nullptr;                            // null: quests not checked

    std::vector<std::string> MissingContent(const std::vector<engine::Ref<IGameScenarioStep>>& steps) const;
};

} // namespace game
