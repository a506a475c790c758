// The kinds of story step: quests, dialogues, level waits, offers and the scene-ended steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TestWorld.h"
#include "app/compose/GameCompositionRoot.h"
#include "core/GameContextRoot.h"
#include "core/IBattleScene.h"
#include "core/IDialogueSystem.h"
#include "core/IGameController.h"
#include "core/IGameStage.h"
#include "NullOffersController.h"
#include "data/offers/IOffersController.h"
#include "core/popups/ICampUi.h"
#include "data/items/GameData.h"
#include "data/quests/QuestInfo.h"
#include "data/saves/PlayerLogic.h"
#include "engine/scene/GameObject.h"
#include "story/CameraMoveTutorialPopup.h"
#include "story/scenario/GameScenarioStepDialog.h"
#include "story/scenario/GameScenarioStepQuest.h"
#include "story/scenario/GameScenarioStepsSimple.h"
#include "story/scenario/IAdventureMapMover.h"
#include "story/scenario/StepDialogPlayerNearObject.h"
#include "tests/story/StoryTestFakes.h"

using namespace game;
using testsupport::LogCapture;

namespace {

class FakeTarget : public engine::Component, public IQuestTarget {
public:
    engine::Event<bool>& OnChangeActivity() override { return onChangeActivity; }
    const std::string& TitleId() const override { return title; }
    QuestTargetHintMode HintMode() const override { return QuestTargetHintMode::Default; }
    // This value stays 0 against a target of 1, even for a target that is met. Completion comes
    // from the done flag alone, so a test meets a target by setting that flag.
    const engine::IReadOnlyReactiveProperty<int>& CurrentValue() const override { return current; }
    int TargetValue() const override { return 1; }
    bool IsActive() const override { return active; }
    void SetIsActive(bool value) override { active = value; }
    bool IsCompleted(const IPlayerData&) override { return done; }
    void ShowHint() override { ++hints; }
    void ShowHintByUser() override {}

    engine::Event<bool> onChangeActivity;
    std::string title;
    engine::ReactiveProperty<int> current{0};
    bool active = false;
    bool done = false;
    int hints = 0;
};

// Design data whose only quest is the one the test builds (episode 1, quest 2).
class OneQuestData : public GameData {
public:
    // Gives null for any other pair, and for (1, 2) as well until MakeQuest has filled the
    // pointer. That is how a test gets a quest the design data lacks.
    const QuestInfo* GetQuest(std::pair<int, int> episodeQuest) const override {
        return episodeQuest == std::pair{1, 2} ? quest : nullptr;
    }
    QuestInfo* quest = nullptr;
};

// Notes the profile calls the steps make; a quest is met when the design data has it and every
// target is there and met.
class NotingLogic : public PlayerLogic {
public:
    // The call is noted and not passed on to the base class, so starting or rewarding a quest here
    // changes nothing in the profile.
    void StartQuest(int ep, int q) override { calls.push_back("start " + std::to_string(ep) + "," + std::to_string(q)); }
    void ApplyQuest(int ep, int q) override { calls.push_back("apply " + std::to_string(ep) + "," + std::to_string(q)); }
    // An unknown quest is never complete, and neither is one with an empty target reference. A
    // quest with no targets is complete at once, since all_of is true for an empty range. The data
    // pointer must be set before this is called.
    bool QuestCompleted(int ep, int q) override {
        const QuestInfo* quest = data->GetQuest({ep, q});
        return quest && std::all_of(quest->Targets().begin(), quest->Targets().end(),
                                    [this](const engine::Ref<IQuestTarget>& t) { return t && t->IsCompleted(*this); });
    }
    void SetLevel(int level) { _level.SetValue(level); }
    // A parameter that was never set reads as 0, the same as one set to "0". The text must begin
    // with a number, because stoi throws on anything else.
    int GetParameterValueInt(std::string_view name) const override {
        auto it = parameters.find(std::string(name));
        return it == parameters.end() ? 0 : std::stoi(it->second);
    }
    // The note is written before the value is moved into the map, since the moved string can no
    // longer be relied on. The suffix lets a test see whether the change was to be saved at once.
    void SetParameter(std::string_view name, std::string value, bool saveNow) override {
        calls.push_back("set " + std::string(name) + "=" + value + (saveNow ? " (saved)" : ""));
        parameters[std::string(name)] = std::move(value);
    }
    std::map<std::string, std::string> parameters;
    OneQuestData* data = nullptr;
    std::vector<std::string> calls;
};

class FakeDialogues : public engine::Component, public IDialogueSystem {
public:
    engine::Event<std::string>& OnDialogueFinished() override { return finished; }
    // Notes the id and keeps the callback instead of running a dialogue, so the dialogue stays
    // open until the test calls finish itself. A second start replaces the callback of the first.
    // The remaining arguments are ignored.
    void StartDialogue(std::string id, std::function<void()> onFinished, std::function<void(int)>, bool, bool,
                       bool) override {
        started.push_back(id);
        finish = std::move(onFinished);
    }
    engine::SpriteRef AddDialogueCharacter(const DialogueLineInfo&) override { return {}; }
    const DialogueActorInfo* GetDialogueActor(std::string_view) const override { return nullptr; }
    engine::Event<std::string> finished;
    std::vector<std::string> started;
    std::function<void()> finish;
};

using storytest::CampStage;
using storytest::Controller;

class Van : public engine::Component, public IAdventureMapMover {
public:
    // Keeps the whole sequence of calls, not just the last state, so a test can tell a hold
    // followed by a release from a van that was never held.
    void SetCanMove(bool canMove) override { moves.push_back(canMove); }
    std::vector<bool> moves;
};

class Offers : public testsupport::NullOffersController {
public:
    void ShowSpecialOfferNow(std::string offerId) override { shown.push_back(offerId); }
    std::vector<std::string> shown;
};

// A quest step whose id the scene's template set (the reflected "_id").
class QuestStepInScene : public GameScenarioStepQuest {
public:
    void SetSceneId(std::string id) { _id = std::move(id); }
};

class StepKinds : public ::testing::Test {
protected:
    // The data is created before the logic, which needs it to judge quests. One logic object is
    // bound under both the writing and the reading interface, so what a step changes through one
    // is seen through the other.
    StepKinds() {
        LogCapture::ExpectError("Cannot bind ");
        auto& root = world.CreateWith<GameCompositionRoot>("GameContextRoot");
        data = &world.CreateWith<OneQuestData>("GameData");
        logic = &world.CreateWith<NotingLogic>("PlayerDataAndLogic");
        logic->data = data;
        dialogues = &world.CreateWith<FakeDialogues>("DialogueSystem");
        controller = &world.CreateWith<Controller>("GameController");
        root.container().BindInstance<IGameData>(*data);
        root.container().BindInstance<IPlayerLogic>(*logic);
        root.container().BindInstance<IPlayerData>(*logic);
        root.container().BindInstance<IDialogueSystem>(*dialogues);
        root.container().BindInstance<IGameController>(*controller);
    }

    // A step object, inactive as the scene keeps it until its step runs.
    template <class T> T& AddStep(const std::string& name) {
        auto& o = world.scene().CreateGameObject(name, nullptr, nullptr, false);
        T& step = *o.AddComponent<T>();
        subscriptions.push_back(step.OnFinishedHandler().Subscribe([this](IGameScenarioStep*) { ++finished; }));
        return step;
    }
    // The quest (1, 2) with `count` targets.
    std::vector<FakeTarget*> MakeQuest(int count) {
        auto& questObject = world.Create("Quest");
        std::vector<FakeTarget*> targets;
        for (int i = 0; i < count; ++i) targets.push_back(&world.CreateWith<FakeTarget>("Target", &questObject));
        data->quest = questObject.AddComponent<QuestInfo>();
        data->quest->Init();
        return targets;
    }

    testsupport::TestWorld world;
    OneQuestData* data = nullptr;
    NotingLogic* logic = nullptr;
    FakeDialogues* dialogues = nullptr;
    Controller* controller = nullptr;
    int finished = 0;
    // Declared after the world and so destroyed before it: the subscriptions are given up while
    // the steps they listen to still exist.
    std::vector<engine::Disposable> subscriptions;
};

} // namespace

// --- quest step -----------------------------------------------------------------------------------

TEST(QuestStepId, ComesFromTheFirstTwoDigitGroupsAfterTheLeadingPiece) {
    struct Case {
        const char* name;
        const char* id;
    };
    // In "Step-01 quest 02 (copy 5)" the leading piece is "Step", so 01 and 02 are taken and the 5
    // is left over. The digits are copied as text, which keeps the zeros. "7_8" loses its 7 as the
    // leading piece, and one group is not enough for an id.
    const Case cases[] = {
        {"Quest_3_7", "id-quest-ep3-q7"},
        {"Step-01 quest 02 (copy 5)", "id-quest-ep01-q02"},
        {"12Quest_3_7_9", "id-quest-ep3-q7"},  // a leading number is piece 0 and is passed over
        {"7_8", ""},                            // only one group after the leading one
        {"Quest_4", ""},
        {"Quest", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameScenarioStepQuest::QuestIdFromName(c.name), c.id);
    }
}

TEST_F(StepKinds, QuestStepIdPrefersTheSceneIdAndNamesAnUnusableName) {
    struct Case {
        const char* name;
        const char* sceneId;   // as the scene's template sets it; empty for none
        const char* id;
        int errors;            // "has no id" errors for this step, its id asked twice
    };
    const Case cases[] = {
        {"Ep_1_Quest_2", "", "id-quest-ep1-q2", 0},
        {"Ep_1_Quest_2", "id-quest-ep7-q1", "id-quest-ep7-q1", 0},   // the scene's id wins over the name
        {"FinalQuest", "id-quest-final", "id-quest-final", 0},       // and makes an unusable name harmless
        {"FinalQuest", "", "FinalQuest", 1},                         // else the name stands in, said once
    };
    LogCapture::ExpectError("has no id");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.sceneId);
        // The step's name is part of the text searched for, so errors about other steps are not
        // counted.
        const std::string error = "'" + std::string(c.name) + "' has no id";
        // The log runs on through the rows and two of them use the name FinalQuest, so only the
        // increase within a row is compared.
        const int before = LogCapture::Count(engine::LogLevel::Error, error);
        auto& step = AddStep<QuestStepInScene>(c.name);
        step.SetSceneId(c.sceneId);
        EXPECT_EQ(step.StepId(), c.id);
        EXPECT_EQ(step.StepId(), c.id);
        EXPECT_TRUE(step.IsQuestStep());
        EXPECT_EQ(LogCapture::Count(engine::LogLevel::Error, error) - before, c.errors);
    }
}

TEST_F(StepKinds, QuestStepStartsTheQuestHintsItsTargetsAndEndsWithTheReward) {
    std::vector<FakeTarget*> targets = MakeQuest(2);
    auto& step = AddStep<GameScenarioStepQuest>("Quest_1_2");
    // The quest is found by these two numbers, which must match the pair the design data answers
    // to. The object's name only gives the step its id.
    step.episodeIndex = 1;
    step.questIndex = 2;
    step.ActivateNow();
    EXPECT_TRUE(step.gameObject().activeSelf());
    EXPECT_EQ(logic->calls, (std::vector<std::string>{"start 1,2"}));
    for (FakeTarget* t : targets) EXPECT_TRUE(t->active);

    // Each target shows its hint once, a few frames after the start.
    world.Step(1);
    // The hints are not given in the frame that follows the start: none after one frame, one each
    // after seven. This gap is what lets an early end still cancel them.
    EXPECT_EQ(targets[0]->hints, 0);
    world.Step(6);
    for (FakeTarget* t : targets) EXPECT_EQ(t->hints, 1);

    // One target met is not enough.
    targets[0]->done = true;
    // Targets are looked at about once a second, so two seconds are sure to hold a scan that finds
    // one target met and the other not.
    world.StepSeconds(2.0);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(logic->calls.size(), 1u);

    targets[1]->done = true;
    world.StepSeconds(1.0);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(logic->calls, (std::vector<std::string>{"start 1,2", "apply 1,2"}));
    // Ending the quest also switches its targets off again, undoing what the start did to them.
    for (FakeTarget* t : targets) EXPECT_FALSE(t->active);
    // The scan has stopped: the reward is never paid twice.
    world.StepSeconds(3.0);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(logic->calls.size(), 2u);
}

TEST_F(StepKinds, QuestWithoutTargetsEndsAtTheFirstScan) {
    // With an empty target list the quest counts as met from the beginning, yet it is not ended at
    // the start. It waits for the first scan, which falls between 0.9 s and 1.1 s.
    MakeQuest(0);
    auto& step = AddStep<GameScenarioStepQuest>("Quest_1_2");
    step.episodeIndex = 1;
    step.questIndex = 2;
    step.ActivateNow();
    world.StepSeconds(0.9);
    EXPECT_EQ(finished, 0);
    world.StepSeconds(0.2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(logic->calls.back(), "apply 1,2");
}

TEST_F(StepKinds, QuestTheDesignDataLacksSaysSoOnceAndKeepsTheStoryWaiting) {
    LogCapture::ExpectError("the design data has no quest");
    auto& step = AddStep<GameScenarioStepQuest>("Quest_4_4");
    // No quest was made, so the lookup gives null and the quest can never count as complete. Five
    // seconds cover several scans, which shows that the message is not repeated with each of them.
    step.episodeIndex = 4;
    step.questIndex = 4;
    step.ActivateNow();
    world.StepSeconds(5.0);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(LogCapture::Count(engine::LogLevel::Error, "the design data has no quest"), 1);
}

TEST_F(StepKinds, QuestStepEndedEarlyShowsNoLeftOverHints) {
    std::vector<FakeTarget*> targets = MakeQuest(1);
    auto& step = AddStep<GameScenarioStepQuest>("Quest_1_2");
    step.episodeIndex = 1;
    step.questIndex = 2;
    step.ActivateNow();
    // One frame is enough to start the step but too short for the hint, so the hint is still
    // pending when the step is ended.
    world.Step(1);
    step.FinishNow();
    // The target is met only after the end. A scan still running would find the quest complete and
    // raise the finish event, so the counter at 0 shows that it stopped. It also shows that
    // FinishNow does not raise that event by itself.
    targets[0]->done = true;
    world.StepSeconds(2.0);
    EXPECT_EQ(targets[0]->hints, 0);
    EXPECT_FALSE(step.gameObject().activeSelf());
    EXPECT_EQ(finished, 0);
}

// --- dialogue steps -------------------------------------------------------------------------------

TEST_F(StepKinds, DialogueStepWaitsItsSecondsAndAnyBattleThenEndsWithItsDialogue) {
    LogCapture::ExpectError("Nothing is bound to game::IUISystem");  // no popups to close here
    auto& step = AddStep<GameScenarioStepDialog>("Talk");
    step.dialogName = "dialogue_arrival";
    step.afterSeconds = 2;
    controller->battleOpen = true;
    step.ActivateNow();
    world.StepSeconds(1.9);
    EXPECT_TRUE(dialogues->started.empty());
    world.StepSeconds(2.0);  // tried at 2 s and 3 s: the battle is still open
    EXPECT_TRUE(dialogues->started.empty());
    controller->battleOpen = false;
    // This carries the clock from 3.9 s to 4.9 s. The attempt at 4 s is the first one made with no
    // battle open, so the dialogue starts there.
    world.StepSeconds(1.0);
    ASSERT_EQ(dialogues->started, (std::vector<std::string>{"dialogue_arrival"}));
    world.StepSeconds(3.0);
    EXPECT_EQ(dialogues->started.size(), 1u);  // started once only
    EXPECT_EQ(finished, 0);
    // The stage is added only now, with its list empty, so the single entry checked below must
    // come from the end of the dialogue.
    CampStage& camp = world.CreateWith<CampStage>("Camp");
    controller->stage = &camp;
    dialogues->finish();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(camp.uiVisible, (std::vector<bool>{true}));  // the camp's HUD comes back
    controller->stage = nullptr;
}

TEST_F(StepKinds, DialogueNearObjectStartsWhenTheObjectsMeetEvenPastABattle) {
    LogCapture::ExpectError("Nothing is bound to game::IUISystem");  // no popups to close here
    auto& hero = world.Create("Hero");
    auto& gate = world.Create("Gate");
    // The objects begin 5 apart with an action distance of 2. Moving the hero to x = 3 leaves
    // exactly 2, the edge of the range.
    gate.transform().SetPosition(engine::Vector3(5, 0, 0));
    auto& step = AddStep<GameScenarioStepDialogObjectNearObject>("Meet");
    step.dialogName = "dialogue_gate";
    step.objectName1 = "Hero";
    step.objectName2 = "Gate";
    step.actionDistance = 2.0f;
    step.ActivateNow();
    world.StepSeconds(2.0);
    EXPECT_TRUE(dialogues->started.empty());

    // Exactly at the distance counts as near; a battle open then only delays the dialogue.
    controller->battleOpen = true;
    hero.transform().SetPosition(engine::Vector3(3, 0, 0));
    world.StepSeconds(1.0);
    EXPECT_TRUE(dialogues->started.empty());
    // The hero stays where it is, so the step must keep trying after the battle rather than give
    // up on the meeting it has already seen.
    controller->battleOpen = false;
    world.StepSeconds(1.1);
    ASSERT_EQ(dialogues->started, (std::vector<std::string>{"dialogue_gate"}));
    world.StepSeconds(2.0);
    EXPECT_EQ(dialogues->started.size(), 1u);
    dialogues->finish();
    EXPECT_EQ(finished, 1);
}

// --- the other kinds ------------------------------------------------------------------------------

TEST_F(StepKinds, LevelStepEndsOnceTheLevelIsReachedOrPassed) {
    struct Case {
        const char* what;
        int startLevel, laterLevel;
        bool endsAtStart, endsLater;
    };
    // The wanted level is 3. The jump from 2 to 5 never shows a 3, so a test for equality would
    // wait forever. The row that begins at 4 must end at the first check and must not end a second
    // time later.
    const Case cases[] = {
        {"below, then reached", 2, 3, false, true},
        {"below, then jumped past", 2, 5, false, true},
        {"already past", 4, 4, true, true},
        {"stays below", 1, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter belongs to the fixture and still holds the previous row's finish.
        finished = 0;
        logic->SetLevel(c.startLevel);
        auto& step = AddStep<GameScenarioStepPlayerLevel>("Level");
        step.playerLevel = 3;
        step.ActivateNow();
        world.StepSeconds(1.1);
        EXPECT_EQ(finished, c.endsAtStart ? 1 : 0);
        logic->SetLevel(c.laterLevel);
        world.StepSeconds(1.0);
        EXPECT_EQ(finished, c.endsLater ? 1 : 0);
        // Ends the row's step even if its level was never reached, so it cannot go on watching and
        // add to the next row's count.
        step.FinishNow();
    }
}

TEST_F(StepKinds, OfferStepShowsItsOfferAndGoesOnASecondLater) {
    auto& offers = world.CreateWith<Offers>("Offers");
    // The fixture binds no offers controller, so this test adds one before it creates the step
    // that needs it.
    world.scene().FindFirst<GameContextRoot>()->container().BindInstance<IOffersController>(offers);
    auto& step = AddStep<GameScenarioStepShowSpecialOffer>("Offer");
    step.offerId = "id-offer-starter";
    step.ActivateNow();
    // The offer is shown inside ActivateNow, before any time passes. Only the move to the next
    // step waits for the second.
    EXPECT_EQ(offers.shown, (std::vector<std::string>{"id-offer-starter"}));
    world.StepSeconds(0.9);
    EXPECT_EQ(finished, 0);
    world.StepSeconds(0.2);
    EXPECT_EQ(finished, 1);
}

TEST_F(StepKinds, TutorialWaitEndsOnceNoCameraTutorialIsOpen) {
    auto& tutorial = world.CreateWith<CameraMoveTutorialPopup>("CameraMoveTutorialPopup");
    world.Step();
    auto& step = AddStep<GameScenarioStepWaitingForOverMoveTutorial>("WaitForDrag");
    step.ActivateNow();
    // Long enough for several checks, so the step is shown to keep waiting and not just to be slow
    // to notice.
    world.StepSeconds(2.5);
    EXPECT_EQ(finished, 0);
    // A closed tutorial that is only hidden counts as gone.
    tutorial.gameObject().SetActive(false);
    world.StepSeconds(1.0);
    EXPECT_EQ(finished, 1);
}

TEST_F(StepKinds, CollectResourcesStepRunsUntilTheSceneEndsIt) {
    auto& step = AddStep<GameScenarioCollectResources>("Collect");
    step.ActivateNow();
    world.StepSeconds(5.0);
    EXPECT_EQ(finished, 0);
    // Time alone never ends this kind of step. The story stands still until something in the scene
    // makes this call.
    step.OnDialogFinished();
    EXPECT_EQ(finished, 1);
}

// --- dialogues that play once, riding on a step ----------------------------------------------------

TEST_F(StepKinds, OnceOnlyDialogueHoldsTheVanAndIsMarkedWhenSeenToTheEnd) {
    auto& van = world.CreateWith<Van>("Van");
    auto& ruins = world.Create("Ruins");
    ruins.transform().SetPosition(engine::Vector3(0, 0, 4));
    auto& host = AddStep<GameScenarioCollectResources>("Travel");
    // The component is added to the host's object but not to its list of additional steps, so the
    // test calls the start and end hooks itself. The host is never activated.
    auto& once = *host.gameObject().AddComponent<StepDialogPlayerNearObject>();
    once.objectName1 = "Van";
    once.objectName2 = "Ruins";
    once.actionDistance = 1.0f;
    once.dialogId = "dialogue_ruins";
    once.dialogEventName = "ruins-dialog-shown";
    once.OnStartStep(host);
    world.StepSeconds(1.0);
    EXPECT_TRUE(dialogues->started.empty());

    // The van stands at the origin, so the distance drops from 4 to 0.5, within the limit of 1.
    // The wait of 0.6 s that follows is enough for the next check to notice.
    ruins.transform().SetPosition(engine::Vector3(0, 0, 0.5f));
    world.StepSeconds(0.6);
    ASSERT_EQ(dialogues->started, (std::vector<std::string>{"dialogue_ruins"}));
    EXPECT_EQ(van.moves, (std::vector<bool>{false}));
    EXPECT_TRUE(logic->parameters.empty());  // not yet: quitting now must play it again

    // Closing the dialogue does two things: it lets the van go again and writes the flag that
    // keeps the dialogue from playing a second time.
    dialogues->finish();
    EXPECT_EQ(van.moves, (std::vector<bool>{false, true}));
    EXPECT_EQ(logic->calls, (std::vector<std::string>{"set ruins-dialog-shown=1 (saved)"}));
    EXPECT_EQ(finished, 0);  // it never ends its step

    // The next run of the step finds the flag and stays quiet.
    once.OnEndStep(host);
    once.OnStartStep(host);
    world.StepSeconds(2.0);
    EXPECT_EQ(dialogues->started.size(), 1u);
}

TEST_F(StepKinds, RuinsDialogueFollowsTheFarmAndNeverHoldsTheVan) {
    struct Case {
        const char* farmState;
        const char* dialogue;
    };
    // The farm's state picks the dialogue: "0" leads to the one ending in 1.1 and "2" to the one
    // ending in 1.
    const Case cases[] = {{"0", "dialogue-ep9-1.1"}, {"2", "dialogue-ep9-1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.farmState);
        dialogues->started.clear();
        // Replacing the whole map also removes the flag set by the row before. With that flag
        // still there, the dialogue would count as seen and the second row would start nothing.
        logic->parameters = {{StepDialogPlayerNearRuinsBandit::kFarmStateParameter, c.farmState}};
        auto& van = world.CreateWith<Van>("Van");
        auto& host = AddStep<GameScenarioCollectResources>("Travel");
        auto& ruins = *host.gameObject().AddComponent<StepDialogPlayerNearRuinsBandit>();
        // Both names point at the van itself, so the distance is 0 and the dialogue is due at the
        // first check, with nothing to move.
        ruins.objectName1 = "Van";
        ruins.objectName2 = "Van";
        ruins.OnStartStep(host);
        world.StepSeconds(0.6);
        EXPECT_EQ(dialogues->started, (std::vector<std::string>{c.dialogue}));
        // The list is empty rather than false then true, so this kind neither holds the van nor
        // releases it.
        EXPECT_TRUE(van.moves.empty());
        dialogues->finish();
        EXPECT_EQ(logic->parameters[StepDialogPlayerNearRuinsBandit::kShownParameter], "1");
        ruins.OnEndStep(host);
        // The next row creates another object with the same name. Switching this one off leaves
        // only the new van active.
        van.gameObject().SetActive(false);
    }
}
