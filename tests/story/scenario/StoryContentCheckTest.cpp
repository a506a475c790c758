// The start-up check of what the story names: dialogues in the sheet, quests in the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "data/items/GameData.h"
#include "data/quests/QuestInfo.h"
#include "engine/scene/GameObject.h"
#include "story/scenario/GameScenarioStepDialog.h"
#include "story/scenario/GameScenarioStepQuest.h"
#include "story/scenario/StepDialogPlayerNearObject.h"
#include "story/scenario/StoryContentCheck.h"

using namespace game;

namespace {

// Design data that holds the quest (0, 1) only.
class QuestZeroOne : public GameData {
public:
    // Keys are (episode, quest), in that order. Every pair but (0, 1) gives null, which stands for
    // a quest the table lacks, so (0, 9) counts as missing.
    const QuestInfo* GetQuest(std::pair<int, int> episodeQuest) const override {
        return episodeQuest == std::pair{0, 1} ? quest : nullptr;
    }
    QuestInfo* quest = nullptr;
};

// Builds a scene of story steps and runs the check over it. The constructor gives the check a stub
// table with one quest and a lookup that knows two dialogue ids; a test then adds steps and
// compares the messages from Missing().
struct StoryScene {
    StoryScene() {
        data = &world.CreateWith<QuestZeroOne>("GameData");
        // Until this pointer is set, even (0, 1) would give null.
        data->quest = world.Create("Quest").AddComponent<QuestInfo>();
        check.gameData = data;
        check.hasDialogue = [](std::string_view id) { return id == "dialogue_arrival" || id == "dialogue_near_river"; };
    }
    engine::GameObject& Step(const std::string& name) {
        auto& o = world.scene().CreateGameObject(name, nullptr, nullptr, false);
        return o;
    }
    engine::GameObject& Dialogue(const std::string& name, const std::string& id) {
        engine::GameObject& o = Step(name);
        o.AddComponent<GameScenarioStepDialog>()->dialogName = id;
        return o;
    }
    void Quest(const std::string& name, int ep, int q) {
        auto* quest = Step(name).AddComponent<GameScenarioStepQuest>();
        quest->episodeIndex = ep;
        quest->questIndex = q;
    }
    // Collects the steps from the scene itself, so the numbers in the messages follow the order in
    // which FindAll returns them.
    std::vector<std::string> Missing() {
        std::vector<engine::Ref<IGameScenarioStep>> steps;
        for (IGameScenarioStep* s : world.scene().FindAll<IGameScenarioStep>(true)) steps.emplace_back(s);
        return check.MissingContent(steps);
    }

    testsupport::TestWorld world;
    QuestZeroOne* data = nullptr;
    StoryContentCheck check;
};

} // namespace

TEST(StoryContentCheck, AStoryWhoseDialoguesAndQuestsExistPasses) {
    StoryScene s;
    s.Dialogue("Arrival", "dialogue_arrival");
    s.Quest("Quest_0_1", 0, 1);
    engine::GameObject& walk = s.Dialogue("Walk", "dialogue_arrival");
    // This id is looked up in addition to the step's own dialogue, so it has to be one the lambda
    // accepts.
    walk.AddComponent<StepDialogPlayerNearObject>()->dialogId = "dialogue_near_river";
    walk.AddComponent<StepDialogPlayerNearRuinsBandit>();  // plays ids of its own
    EXPECT_EQ(s.Missing(), std::vector<std::string>{});
}

// Steps count from 0, and those that pass keep their place: Arrival is 0 and Quest_0_1 is 2 though
// neither gives a message, so Tools is 1 and Quest_0_9 is 3.
TEST(StoryContentCheck, EachMissingIdIsNamedWithItsStep) {
    StoryScene s;
    s.Dialogue("Arrival", "dialogue_arrival");
    s.Dialogue("Tools", "dialogue_tolos");
    s.Quest("Quest_0_1", 0, 1);
    s.Quest("Quest_0_9", 0, 9);
    s.Dialogue("Silent", "");
    // The step's own dialogue exists, so its one message comes from the id on the added component
    // and carries the step's number, 5.
    s.Dialogue("Walk", "dialogue_arrival").AddComponent<StepDialogPlayerNearObject>()->dialogId = "dialogue_nowhere";
    EXPECT_EQ(s.Missing(), (std::vector<std::string>{
                               "Story step 1 'Tools' plays the dialogue 'dialogue_tolos', which the dialogue sheet lacks",
                               "Story step 3 'Quest_0_9' runs the quest (episode 0, quest 9), which the quest table Quests.json lacks",
                               "Story step 4 'Silent' names no dialogue",
                               "Story step 5 'Walk' plays the dialogue 'dialogue_nowhere', which the dialogue sheet lacks",
                           }));
}

// Repeats a bad dialogue and a bad quest that the test above reports; with the lookup and the
// table both null, they give no message.
TEST(StoryContentCheck, WhatTheCheckIsNotGivenIsNotChecked) {
    StoryScene s;
    s.Dialogue("Tools", "dialogue_tolos");
    s.Quest("Quest_0_9", 0, 9);
    s.check.hasDialogue = nullptr;
    s.check.gameData = nullptr;
    EXPECT_EQ(s.Missing(), std::vector<std::string>{});
}
