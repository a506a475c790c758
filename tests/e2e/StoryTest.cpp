// The shipped story: what it names exists, and a restart at any of its steps resumes that step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ShippedCamp.h"
#include "data/items/IGameData.h"
#include "data/saves/PlayerLogic.h"
#include "story/dialogue/DialogueSystem.h"
#include "story/scenario/GameScenarioStepBase.h"
#include "story/scenario/GameScenarioSystem.h"
#include "story/scenario/StoryContentCheck.h"

using testsupport::DataFolder;
using testsupport::ShippedCamp;

namespace {

game::GameScenarioSystem& Story(ShippedCamp& camp) { return *camp.world.scene().FindFirst<game::GameScenarioSystem>(); }

// The steps whose objects are active: the running one only, or none once the story is done.
std::vector<int> RunningSteps(game::GameScenarioSystem& story) {
    std::vector<int> running;
    for (size_t i = 0; i < story.Steps().size(); ++i) {
        auto* step = dynamic_cast<game::GameScenarioStepBase*>(story.Steps()[i].Get());
        if (step && step->gameObject().activeSelf()) running.push_back(static_cast<int>(i));
    }
    return running;
}

} // namespace

TEST(ShippedStory, EveryDialogueAndQuestItNamesIsInTheData) {
    ShippedCamp camp({}, 0.0, false);
    game::GameScenarioSystem& story = Story(camp);
    ASSERT_GE(story.Steps().size(), 7u);
    auto* dialogues = camp.world.scene().FindFirst<game::DialogueSystem>();
    ASSERT_NE(dialogues, nullptr);
    game::StoryContentCheck check;
    check.gameData = camp.world.scene().FindFirst<game::IGameData>();
    check.hasDialogue = [dialogues](std::string_view id) {
        for (const game::DialogueInfo& d : dialogues->Dialogs()) {
            if (d.DialogueId() == id) return true;
        }
        return false;
    };
    ASSERT_NE(check.gameData, nullptr);
    EXPECT_EQ(check.MissingContent(story.Steps()), std::vector<std::string>{});
}

TEST(ShippedStory, AProfileSavedAtAnyStepRestartsIntoThatStepRunning) {
    DataFolder folder;
    auto camp = std::make_unique<ShippedCamp>(folder.path, 0.0, false);
    const int steps = static_cast<int>(Story(*camp).Steps().size());
    ASSERT_GT(steps, 0);
    EXPECT_EQ(Story(*camp).CurrentStepIndex(), testsupport::FirstStepAfterOpening(camp->world.scene()))
        << "a new profile starts the story at its beginning (which the fixture passes over)";
    // Each run saves the next step and quits; the next run must start there. Past the last step
    // the story is done: nothing runs, and a far larger index (a profile of a longer story) is too.
    std::vector<int> saved;
    for (int k = 1; k <= steps; ++k) saved.push_back(k);
    saved.push_back(100);
    for (int k : saved) {
        SCOPED_TRACE("saved at step " + std::to_string(k));
        camp->world.scene().FindFirst<game::PlayerLogic>()->SetScenarioStep(k);
        camp->world.StepSeconds(0.5);
        camp.reset();
        // Looked at as soon as the story starts: some steps (a glide to the van) end in seconds.
        camp = std::make_unique<ShippedCamp>(folder.path, 0.0, false, 0.0);
        game::GameScenarioSystem& story = Story(*camp);
        for (int i = 0; i < 100 && story.CurrentStepIndex() < 0; ++i) camp->world.StepSeconds(0.1);
        EXPECT_EQ(story.CurrentStepIndex(), k);
        EXPECT_EQ(RunningSteps(story), k < steps ? std::vector<int>{k} : std::vector<int>{});
        EXPECT_EQ(story.CurrentStepId().empty(), k >= steps);
    }
}
