// A quest run by the story: its progress measured anew after a restart, and its reward paid once
// with the step that follows saved in the same snapshot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story/scenario/GameScenarioStepQuest.h"
#include "story/scenario/GameScenarioSystem.h"
#include "tests/story/quests/QuestFixture.h"

using namespace game;
using namespace questtest;

namespace {

// The smallest quest that can be left unmet and then met: it needs exactly two wood, which a test
// gives when it wants the quest to finish.
constexpr const char* kTwoWood =
    R"({"kind": "QuestTargetTakeResources", "items": [{"itemId": "id-item-wood", "amount": 2}]})";
constexpr int kReward = 120;

// The story of one quest step, the quest of the table's first episode.
GameScenarioSystem& Story(QuestWorld& w) {
    // Builds the system and its step switched off, so the component and its child are complete
    // before the system wakes. The caller still has to run Setup with the step to start from.
    engine::GameObject& system = w.world.Create("GameScenarioSystem");
    system.SetActive(false);
    auto* scenario = system.AddComponent<GameScenarioSystem>();
    // The step is a child of the system's object, and it stays inactive here so that the story
    // decides when it runs.
    engine::GameObject& step = w.world.Create("Quest_1_0", &system);
    step.SetActive(false);
    auto* quest = step.AddComponent<GameScenarioStepQuest>();
    // Indices count from zero, so 0 and 0 mean the first quest of the first episode, the one
    // BuildQuest makes.
    quest->episodeIndex = 0;
    quest->questIndex = 0;
    system.SetActive(true);
    return *scenario;
}

} // namespace

TEST(QuestStep, CompletingPaysOnceAndEverySnapshotWithThePayHoldsTheNextStep) {
    QuestWorld w;
    ASSERT_FALSE(w.BuildQuest(kTwoWood, kReward).empty());
    // Must follow BuildQuest and come before the story is set up: the step finds its quest by
    // index among the collected episodes.
    w.CollectEpisodes();
    GameScenarioSystem& story = Story(w);
    story.Setup(0);
    // Two seconds without wood must leave both the experience and the step at 0, so the pay below
    // can only come from meeting the target.
    w.world.StepSeconds(2.0);
    EXPECT_EQ(w.logic->Experience().Value(), 0);
    EXPECT_EQ(story.CurrentStepIndex(), 0);

    w.Give(kWood, 2);
    w.world.StepSeconds(1.5);
    // The story has one step at index 0, so 1 means it has moved past the end.
    EXPECT_EQ(story.CurrentStepIndex(), 1);
    EXPECT_EQ(w.logic->GameScenarioStep().Value(), 1);
    EXPECT_EQ(w.logic->Experience().Value(), kReward);
    w.world.StepSeconds(5.0);
    EXPECT_EQ(w.logic->Experience().Value(), kReward) << "paid once";

    // A kill at any moment leaves one of the saved snapshots: none holds the pay without the step.
    bool paidSnapshot = false;
    for (const ServerPlayer& snapshot : w.repo->saved) {
        // Snapshots from before the pay have no experience and may still hold step 0, so only
        // those after it are checked.
        if (snapshot.Experience == 0) continue;
        paidSnapshot = true;
        EXPECT_EQ(snapshot.GameScenarioStep, 1) << "a paid quest whose step is still current would pay again"
                                                << " (experience " << snapshot.Experience << ")";
    }
    // Without this the loop would also pass if no snapshot ever held the pay.
    EXPECT_TRUE(paidSnapshot);
}

TEST(QuestStep, ARestartBeforeTheSaveReplaysTheQuestAndPaysOnceAfterItNothing) {
    // The snapshot before the completion and the one after it, each played on a fresh start.
    ServerPlayer before;
    ServerPlayer after;
    {
        // The block destroys the first world before the replays begin, so only the two copied
        // snapshots carry over.
        QuestWorld w;
        ASSERT_FALSE(w.BuildQuest(kTwoWood, kReward).empty());
        w.CollectEpisodes();
        GameScenarioSystem& story = Story(w);
        story.Setup(0);
        w.Give(kWood, 2);
        // Taken before any frame runs after the wood is given: the profile holds two wood, but the
        // step is still 0 and nothing has been paid.
        before = w.logic->Serialize();
        w.world.StepSeconds(1.5);
        ASSERT_FALSE(w.repo->saved.empty());
        // The last save made while the quest completed. The size check above is needed because
        // back() on an empty list is undefined.
        after = w.repo->saved.back();
    }
    for (const ServerPlayer* snapshot : {&before, &after}) {
        SCOPED_TRACE(snapshot == &before ? "restart before the save" : "restart after the save");
        QuestWorld w;
        ASSERT_FALSE(w.BuildQuest(kTwoWood, kReward).empty());
        w.CollectEpisodes();
        // Restored before the story is set up, because the step to start from is read out of the
        // profile just below.
        w.logic->Deserialize(*snapshot, SerializerParams{});
        GameScenarioSystem& story = Story(w);
        story.Setup(w.logic->GameScenarioStep().Value());
        w.world.StepSeconds(3.0);
        // The same total is reached in two ways. The earlier snapshot starts at step 0 with no
        // experience and earns 120 now; the later one starts at step 1 with 120 and must gain
        // nothing.
        EXPECT_EQ(w.logic->Experience().Value(), kReward);
        EXPECT_EQ(w.logic->GameScenarioStep().Value(), 1);
    }
}

TEST(QuestStep, ProgressIsMeasuredFromTheProfileAfterARestartMidway) {
    const std::string threeWood = R"({"kind": "QuestTargetTakeResources", "items": [{"itemId": "id-item-wood", "amount": 3}]})";
    ServerPlayer midway;
    {
        QuestWorld w;
        QuestTargetBase* target = w.Target(threeWood);
        ASSERT_NE(target, nullptr);
        target->SetIsActive(true);
        w.Give(kWood, 2);
        // Two of the three wood are held, so the target is active but unmet when the profile is
        // saved.
        EXPECT_FALSE(target->IsCompleted(*w.logic));
        midway = w.logic->Serialize();
    }
    QuestWorld w;
    // The saved profile is loaded before the target exists, so the new target has only the profile
    // to measure from.
    w.logic->Deserialize(midway, SerializerParams{});
    QuestTargetBase* target = w.Target(threeWood);
    ASSERT_NE(target, nullptr);
    target->SetIsActive(true);
    EXPECT_FALSE(target->IsCompleted(*w.logic));
    // The fresh target shows 2 although no item arrived during its lifetime, so progress is
    // counted from the inventory and not from item events.
    EXPECT_EQ(target->CurrentValue().Value(), 2);
    w.Give(kWood, 1);
    EXPECT_TRUE(target->IsCompleted(*w.logic));
}
