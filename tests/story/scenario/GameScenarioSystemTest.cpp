// The story runner: steps collected from the hierarchy, run one after another, saved by index.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "TestWorld.h"
#include "app/compose/GameCompositionRoot.h"
#include "core/GameContextRoot.h"
#include "data/saves/PlayerLogic.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/GameObject.h"
#include "story/scenario/GameScenarioStepBase.h"
#include "story/scenario/GameScenarioSystem.h"

using namespace game;
using testsupport::LogCapture;

namespace {

// Records the step indexes the scenario saves. The profile starts at `profileStep`.
class SavingLogic : public PlayerLogic {
public:
    // Notes the index and also puts it into the profile's value, so later comparisons with the
    // saved step see it just as they would in play.
    void SetScenarioStep(int step) override {
        saved.push_back(step);
        _gameScenarioStep.SetValue(step);
    }
    // Sets the profile's index without noting it, so a test can prepare a saved position and still
    // expect an empty list of saves.
    void SetProfileStep(int step) { _gameScenarioStep.SetValue(step); }
    std::vector<int> saved;
};

// Shared by the probe classes, which AddComponent creates without arguments and which so have no
// other way to reach the fixture. They write through it unchecked, so it must point at a journal
// whenever a probe starts or ends.
std::vector<std::string>* g_journal = nullptr;

// A step kind that notes its start and finishes when the test says so.
class ProbeStep : public GameScenarioStepBase {
public:
    // The base call comes first, so the entry shows the state the object has once activation is
    // done. The finish is sent last, which keeps "start A" ahead of whatever the next step writes
    // from inside that event.
    void ActivateNow() override {
        GameScenarioStepBase::ActivateNow();
        g_journal->push_back("start " + StepId() + (gameObject().activeSelf() ? " (active)" : " (inactive)"));
        if (finishAtOnce) SendFinishedStepEvent();
    }
    // Written after the base call, so the entry shows the object already switched off.
    void FinishNow() override {
        GameScenarioStepBase::FinishNow();
        g_journal->push_back("end " + StepId() + (gameObject().activeSelf() ? " (active)" : " (inactive)"));
    }
    void SetId(std::string id) { _id = std::move(id); }
    void AddAdditional(GameScenarioAdditionalStepBase& a) { additionalSteps.emplace_back(&a); }
    bool finishAtOnce = false;
};

class QuestProbeStep : public ProbeStep {
public:
    bool IsQuestStep() const override { return true; }
};

class ProbeAdditional : public GameScenarioAdditionalStepBase {
public:
    // The step arrives as an interface, and the cast to Component gives access to its object. The
    // reference form throws if a step is not a component, which fails the test instead of passing
    // quietly.
    void OnStartStep(IGameScenarioStep& step) override {
        auto& o = dynamic_cast<engine::Component&>(step).gameObject();
        g_journal->push_back("hook start " + step.StepId() + (o.activeSelf() ? " (active)" : " (inactive)"));
    }
    void OnEndStep(IGameScenarioStep& step) override {
        auto& o = dynamic_cast<engine::Component&>(step).gameObject();
        g_journal->push_back("hook end " + step.StepId() + (o.activeSelf() ? " (active)" : " (inactive)"));
    }
};

class Scenario : public ::testing::Test {
protected:
    Scenario() {
        g_journal = &journal;
        LogCapture::ExpectError("Cannot bind ");
        auto& root = world.CreateWith<GameCompositionRoot>("GameContextRoot");
        logic = &world.CreateWith<SavingLogic>("PlayerDataAndLogic");
        root.container().BindInstance<IPlayerLogic>(*logic);
        root.container().BindInstance<IPlayerData>(*logic);
        // An index equal to the profile's is not saved again. Starting from -1 makes even Setup(0)
        // a change, so the tests can expect the 0 in the list.
        logic->SetProfileStep(-1);  // a profile that has not saved these tests' indexes yet
        // Kept inactive while a test adds its steps, so the system does not begin before its
        // hierarchy is complete.
        systemObject = &world.scene().CreateGameObject("GameScenarioSystem", nullptr, nullptr, false);
    }
    // The journal goes away with the fixture, so the shared pointer is cleared rather than left
    // pointing at it.
    ~Scenario() override { g_journal = nullptr; }

    // A step object, inactive as the scene keeps it, under `parent` (the system's object by default).
    template <class T = ProbeStep> T& AddStep(const std::string& name, engine::GameObject* parent = nullptr) {
        auto& o = world.scene().CreateGameObject(name, parent ? parent : systemObject, nullptr, false);
        return *o.AddComponent<T>();
    }
    // Call this after the steps have been added: it attaches the system to their parent and then
    // wakes that object. The subscription is made before any Setup, so the first activation is
    // noted too.
    GameScenarioSystem& Start() {
        system = systemObject->AddComponent<GameScenarioSystem>();
        systemObject->SetActive(true);
        activations = system->OnStepActivated().Subscribe([this](std::string id) { activated.push_back(id); });
        return *system;
    }

    testsupport::TestWorld world;
    SavingLogic* logic = nullptr;
    engine::GameObject* systemObject = nullptr;
    GameScenarioSystem* system = nullptr;
    std::vector<std::string> journal;
    std::vector<std::string> activated;
    engine::Disposable activations;
};

} // namespace

TEST_F(Scenario, WithoutStepsTheSetUpSavesTheIndexAndStartsNothing) {
    GameScenarioSystem& s = Start();
    // With no steps at all, index 0 is already past the end. It is saved all the same, but no id
    // is reported and no event is sent.
    s.Setup(0);
    EXPECT_EQ(logic->saved, (std::vector<int>{0}));
    EXPECT_EQ(s.CurrentStepId(), "");
    EXPECT_FALSE(s.IsCurrentStepQuest());
    EXPECT_TRUE(activated.empty());
}

TEST_F(Scenario, ResumingAtTheSavedStepWritesNothingNew) {
    AddStep("A");
    AddStep("B");
    GameScenarioSystem& s = Start();
    logic->SetProfileStep(1);
    s.Setup(1);
    EXPECT_EQ(s.CurrentStepId(), "B");
    EXPECT_TRUE(logic->saved.empty());
    EXPECT_EQ(activated, (std::vector<std::string>{"B"}));
}

TEST_F(Scenario, StepsRunInHierarchyOrderAndEachEndStartsTheNext) {
    ProbeStep& a = AddStep("A");
    // The group has no step of its own. B lies one level deeper but between A and C in the
    // hierarchy, so the walk must enter the group before going on to C.
    auto& group = world.scene().CreateGameObject("Chapter", systemObject, nullptr, false);
    QuestProbeStep& b = AddStep<QuestProbeStep>("B", &group);
    AddStep("C");
    GameScenarioSystem& s = Start();
    ASSERT_EQ(s.Steps().size(), 3u);

    s.Setup(0);
    EXPECT_EQ(s.CurrentStepId(), "A");
    EXPECT_FALSE(s.IsCurrentStepQuest());
    a.SendFinishedStepEvent();
    EXPECT_EQ(s.CurrentStepId(), "B");
    EXPECT_TRUE(s.IsCurrentStepQuest());
    EXPECT_FALSE(a.gameObject().activeSelf());
    // a finished step that reports again does not move the story on
    a.SendFinishedStepEvent();
    EXPECT_EQ(s.CurrentStepId(), "B");
    b.SendFinishedStepEvent();
    EXPECT_EQ(s.CurrentStepId(), "C");
    EXPECT_EQ(activated, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(logic->saved, (std::vector<int>{0, 1, 2}));
}

TEST_F(Scenario, PastTheLastStepTheIndexIsSavedAndNothingIsActivated) {
    ProbeStep& a = AddStep("A");
    ProbeStep& b = AddStep("B");
    GameScenarioSystem& s = Start();
    s.Setup(1);
    // B is at index 1, the last of two. Its end moves the index to 2, which is saved like any
    // other, so a finished story is remembered as finished.
    b.SendFinishedStepEvent();
    EXPECT_EQ(logic->saved, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.CurrentStepIndex(), 2);
    EXPECT_EQ(s.CurrentStepId(), "");
    EXPECT_FALSE(s.IsCurrentStepQuest());
    EXPECT_EQ(activated, (std::vector<std::string>{"B"}));
    // after the end "" names no step, so every comparison with the current step is 0
    EXPECT_EQ(s.CompareSteps("A", s.CurrentStepId()), 0);
    EXPECT_FALSE(a.gameObject().activeSelf());

    // a saved index past the end starts nothing either
    logic->saved.clear();
    // The profile holds 2 by now, so 5 counts as a change and is saved, although there are only
    // two steps.
    s.Setup(5);
    EXPECT_EQ(logic->saved, (std::vector<int>{5}));
    EXPECT_EQ(activated.size(), 1u);
}

TEST_F(Scenario, AStepThatFinishesAsItStartsHandsOnInTheSameCall) {
    AddStep("A").finishAtOnce = true;
    AddStep("B");
    GameScenarioSystem& s = Start();
    // Setup saves 0 and starts A, which reports its end from inside its own start. That nested
    // call saves 1, starts B and announces B. Only then does the outer call go on to its own
    // announcement, by which time B is current, so "B" comes twice.
    s.Setup(0);
    EXPECT_EQ(s.CurrentStepId(), "B");
    EXPECT_EQ(logic->saved, (std::vector<int>{0, 1}));
    // the first activation's event reads the current step after its start, so it names B
    EXPECT_EQ(activated, (std::vector<std::string>{"B", "B"}));
}

TEST_F(Scenario, ASecondSetUpEndsTheRunningStepFirst) {
    ProbeStep& a = AddStep("A");
    AddStep("B");
    GameScenarioSystem& s = Start();
    s.Setup(0);
    // Setting up again must end A and stop listening to it. Otherwise the late finish event sent
    // below would move the story on past B.
    s.Setup(1);
    EXPECT_EQ(s.CurrentStepId(), "B");
    EXPECT_FALSE(a.gameObject().activeSelf());
    // the old step is no longer listened to
    a.SendFinishedStepEvent();
    EXPECT_EQ(s.CurrentStepId(), "B");
    EXPECT_EQ(logic->saved, (std::vector<int>{0, 1}));
}

TEST_F(Scenario, AdditionalStepsRunInsideTheStepsActiveTime) {
    ProbeStep& a = AddStep("A");
    auto& first = *a.gameObject().AddComponent<ProbeAdditional>();
    auto& second = *a.gameObject().AddComponent<ProbeAdditional>();
    a.AddAdditional(first);
    a.AddAdditional(second);
    AddStep("B");
    GameScenarioSystem& s = Start();
    s.Setup(0);
    // The end hooks run while the object is still active, and the step's own end entry comes after
    // it is switched off. Only then does B start. The two hooks write the same text, so their
    // order between themselves is not checked here.
    a.SendFinishedStepEvent();
    EXPECT_EQ(journal, (std::vector<std::string>{"hook start A (active)", "hook start A (active)", "start A (active)",
                                                 "hook end A (active)", "hook end A (active)", "end A (inactive)",
                                                 "start B (active)"}));
}

TEST_F(Scenario, StepIdsAndTheirComparison) {
    AddStep("Step_1_1").SetId("intro");
    AddStep("Step_1_2");  // known by its object name
    AddStep("Step_1_3").SetId("intro");  // a repeated id: the earlier step counts
    AddStep("Step_1_4").SetId("outro");
    GameScenarioSystem& s = Start();
    // The result is the sign of the distance between two positions, or 0 when either id is
    // unknown. "intro" stands at 0 and 2 and Step_1_2 at 1, so the first row gives 1 only if the
    // earlier "intro" is the one that counts.
    const struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"Step_1_2", "intro", 1}, {"intro", "Step_1_2", -1}, {"outro", "intro", 1},
        {"intro", "intro", 0},    {"nothing", "intro", 0},   {"intro", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(s.CompareSteps(c.a, c.b), c.expected);
    }
    s.Setup(1);
    EXPECT_EQ(s.CurrentStepId(), "Step_1_2");
}
