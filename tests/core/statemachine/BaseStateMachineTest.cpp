/*
 * Checks how BaseStateMachine carries out requests to change state. SetState only records a
 * request; the next frame ends the old state, starts the new one and then reports the change. The
 * recording classes write these calls into one shared Log, so a test can compare their whole order
 * as text. MachineScene builds the machine and leaves its first request pending; Settle or GoTo
 * then brings it to a known state with empty records. States are known by their position in the
 * list, and -1 stands for none.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TestWorld.h"
#include "core/statemachine/BaseStateMachine.h"
#include "core/statemachine/BaseStateMachineState.h"

using game::BaseStateMachine;
using game::BaseStateMachineState;
using game::IStateMachine;
using game::StateArgs;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

using Log = std::vector<std::string>;

// Writes its start and end into the log under its object's name, and lets a test run code of its
// own in the middle of a start.
class RecordingState : public BaseStateMachineState {
public:
    // Has to be set before the state first runs, since the methods below use it without a check.
    Log* log = nullptr;
    std::function<void(RecordingState&)> onStart;
    StateArgs lastArgs;

    void OnStartState(IStateMachine* machine, const StateArgs& args) override {
        // The base goes first so that the state knows its machine by the time onStart asks for the
        // next state.
        BaseStateMachineState::OnStartState(machine, args);
        // Copied, because the tests read the arguments after the call has returned.
        lastArgs = args;
        log->push_back("start " + GetName());
        // Runs after the log entry, so anything the hook sets off is recorded behind this state's
        // start.
        if (onStart) onStart(*this);
    }
    void OnEndState() override {
        BaseStateMachineState::OnEndState();
        log->push_back("end " + GetName());
    }
    // Opens the list of extra objects that are shown and hidden together with the state, so that
    // tests can fill it in code.
    std::vector<engine::Ref<engine::GameObject>>& objects() { return stateObjects; }
};

class TestMachine : public BaseStateMachine {
public:
    Log* log = nullptr;
    // The order of this list gives the states their numbers.
    std::vector<engine::Ref<engine::Component>>& roots() { return stateRoots; }
    bool& disablePrev() { return disablePrevState; }

protected:
    // The machine's own hook, logged along with the states' calls so that their order can be
    // compared. The public OnChangeState event is recorded apart from it, in MachineScene::events.
    void _OnChangeState(int prev, int now) override {
        log->push_back("change " + std::to_string(prev) + " " + std::to_string(now));
    }
};

// A machine with `count` recording states S0.. on child objects, one frame after its start (the
// first state's request is still pending).
struct MachineScene {
    TestWorld world;
    Log log;
    TestMachine* machine = nullptr;
    std::vector<RecordingState*> states;
    std::vector<std::pair<int, int>> events;
    engine::Disposable subscription;

    // beforeStart runs when the states are built and listed but no frame has passed, which makes
    // it the last moment to change what the machine reads at its start, such as its roots or
    // default state.
    explicit MachineScene(int count, bool autoStart = true, std::function<void(MachineScene&)> beforeStart = {}) {
        auto& root = world.Create("Machine");
        machine = root.AddComponent<TestMachine>();
        machine->log = &log;
        machine->AutoStart = autoStart;
        for (int i = 0; i < count; ++i) {
            auto& child = world.Create("S" + std::to_string(i), &root);
            auto* s = child.AddComponent<RecordingState>();
            s->log = &log;
            states.push_back(s);
            machine->roots().emplace_back(s);
        }
        // The handler holds `this`, so a MachineScene must stay where it was built and not be
        // copied or moved.
        subscription = machine->OnChangeState.Subscribe([this](int prev, int now) { events.emplace_back(prev, now); });
        if (beforeStart) beforeStart(*this);
        world.Step();
    }
    // Runs the pending first switch and forgets what it logged.
    void Settle() {
        world.Step();
        log.clear();
        events.clear();
    }
    // Goes to `state` and forgets what it logged.
    void GoTo(int state) {
        // The request waits for the step inside Settle, so the machine has reached the new state
        // when this returns.
        machine->SetState(state, {});
        Settle();
    }
};

} // namespace

TEST(BaseStateMachine, RequestsMadeInOneFrameSwitchOnceOnTheNextFrame) {
    struct Case {
        const char* name;
        bool resetFirst;
        std::vector<int> requests;
        Log expectedLog;
        int expectedState;
    } cases[] = {
        {"a newer request replaces a pending one", false, {2, 3}, {"end S1", "start S3", "change 1 3"}, 3},
        {"asking for the current state keeps the pending request", false, {2, 1}, {"end S1", "start S2", "change 1 2"}, 2},
        {"asking for the current state does nothing", false, {1}, {}, 1},
        {"after a reset the same state starts again", true, {1}, {"end S1", "start S1", "change -1 1"}, 1},
        {"a number beyond the list runs no state", false, {7}, {"end S1", "change 1 -1"}, -1},
        {"a negative number runs no state", false, {-3}, {"end S1", "change 1 -1"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Five states make 0 to 4 the valid numbers, which puts 7 outside. S1 is running when the
        // requests begin.
        MachineScene s(5);
        s.Settle();
        s.GoTo(1);
        // The reset sets the number to -1 at once but does not end S1 yet. That is why asking for
        // 1 counts as a change, and why the next frame logs "end S1" although the change is
        // reported as coming from -1.
        if (c.resetFirst) s.machine->ResetStateNow();
        // In the case {2, 1} the 1 is compared with the running state, not with the waiting
        // request, so it is ignored and 2 is carried out.
        for (int r : c.requests) s.machine->SetState(r, {});
        EXPECT_TRUE(s.log.empty()) << "nothing switches before the next frame";
        s.world.Step();
        EXPECT_EQ(s.log, c.expectedLog);
        EXPECT_EQ(s.machine->State(), c.expectedState);
        // Three idle frames would show a request that was not cleared after being carried out.
        s.world.Step(3);
        EXPECT_EQ(s.log, c.expectedLog) << "a request is carried out once";
    }
}

TEST(BaseStateMachine, StartHidesEveryStateAndRunsTheFirstOneAFrameLater) {
    engine::GameObject* marker = nullptr;
    MachineScene s(3, true, [&](MachineScene& m) {
        marker = &m.world.Create("Marker");
        m.states[0]->objects().emplace_back(marker);
        m.states[0]->objects().emplace_back(nullptr);  // an empty entry is passed over
        // A default other than 0 shows that the setting is used, and not simply the first state in
        // the list.
        m.machine->SetDefaultState(1);
    });
    // Even S1, which is about to run, is hidden during this frame; the machine has no state until
    // the next.
    for (auto* st : s.states) EXPECT_FALSE(st->gameObject().activeSelf()) << st->GetName();
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_EQ(s.machine->State(), -1);
    s.world.Step();
    EXPECT_EQ(s.log, (Log{"start S1", "change -1 1"}));
    EXPECT_TRUE(s.states[1]->gameObject().activeSelf());
    EXPECT_EQ(s.events, (std::vector<std::pair<int, int>>{{-1, 1}}));

    // Its objects show while the state runs and hide when it ends.
    s.GoTo(0);
    EXPECT_TRUE(marker->activeSelf());
    s.GoTo(2);
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_FALSE(s.states[0]->gameObject().activeSelf());

    // With no states to run, not even a change to -1 is reported.
    MachineScene empty(0);
    empty.world.Step(3);
    EXPECT_EQ(empty.machine->State(), -1);
    EXPECT_TRUE(empty.log.empty());

    // Without AutoStart the machine makes no request by itself, so nothing is logged however long
    // it waits.
    MachineScene manual(2, /*autoStart=*/false);
    manual.world.Step(3);
    EXPECT_EQ(manual.machine->State(), -1);
    EXPECT_TRUE(manual.log.empty());
}

TEST(BaseStateMachine, EmptyRootsKeepTheirNumberAndOtherComponentsTakeNone) {
    MachineScene s(2, true, [](MachineScene& m) {
        // [S0, empty, not a state, S1]
        auto& other = m.world.Create("Other");
        auto* plain = other.AddComponent<engine::Component>();
        auto& roots = m.machine->roots();
        // Inserting at 1 and then at 2 turns [S0, S1] into [S0, empty, plain, S1].
        roots.insert(roots.begin() + 1, engine::Ref<engine::Component>());
        roots.insert(roots.begin() + 2, engine::Ref<engine::Component>(plain));
    });
    s.Settle();
    // Four roots give three numbers: the empty one keeps 1, the plain component is left out, and
    // so S1 is number 2.
    EXPECT_EQ(s.machine->StatesCount(), 3);
    EXPECT_EQ(s.machine->GetState(0), s.states[0]);
    EXPECT_EQ(s.machine->GetState(1), nullptr);
    EXPECT_EQ(s.machine->GetState(2), s.states[1]);
    EXPECT_EQ(s.machine->GetState(3), nullptr);
    EXPECT_EQ(s.machine->GetState(-1), nullptr);

    s.machine->SetState(1, {});
    s.world.Step();
    // An empty place is a valid number: S0 ends and nothing starts, but the machine stands at 1,
    // whereas a number beyond the list would leave it at -1.
    EXPECT_EQ(s.log, (Log{"end S0", "change 0 1"}));
    EXPECT_EQ(s.machine->State(), 1);
    s.GoTo(2);
    EXPECT_TRUE(s.states[1]->gameObject().activeSelf());
}

TEST(BaseStateMachine, AStateMovesOnFromItsStartOnTheFrameAfterWithItsArguments) {
    MachineScene s(3);
    // The text is wrapped in std::string because any_cast asks for the exact type stored; a bare
    // literal would be held as a const char*.
    s.states[0]->onStart = [](RecordingState& st) { st.ToNextState(StateArgs{std::string("wood"), 3}); };
    s.world.Step();
    // The request made inside the start does not cut in: the switch to S0 is finished and reported
    // first, and S1 has to wait for the next frame.
    EXPECT_EQ(s.log, (Log{"start S0", "change -1 0"}));
    s.world.Step();
    EXPECT_EQ(s.log, (Log{"start S0", "change -1 0", "end S0", "start S1", "change 0 1"}));
    ASSERT_EQ(s.states[1]->lastArgs.size(), 2u);
    EXPECT_EQ(std::any_cast<std::string>(s.states[1]->lastArgs[0]), "wood");
    EXPECT_EQ(std::any_cast<int>(s.states[1]->lastArgs[1]), 3);

    // A state that resets its machine while starting is reported as no state.
    s.states[2]->onStart = [&](RecordingState&) { s.machine->ResetStateNow(); };
    s.machine->SetState(2, {});
    s.world.Step();
    // The new number is read after the state's start has returned, so the report says 1 to -1 and
    // not 1 to 2.
    EXPECT_EQ(s.events.back(), std::make_pair(1, -1));
}

TEST(BaseStateMachine, HowAnEndingStateIsDeactivated) {
    // disablePrevState decides whether an ended state is switched off at all, and onlyComponent
    // whether that affects the component or its whole object. The last two fields are what should
    // remain of S0 after it ends.
    struct Case {
        const char* name;
        bool disablePrevState, onlyComponent;
        bool objectActive, componentEnabled;
    } cases[] = {
        {"its object is deactivated", true, false, false, true},
        {"only its component is disabled", true, true, true, false},
        {"it stays active when asked", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* marker = nullptr;
        MachineScene s(2, true, [&](MachineScene& m) {
            m.machine->disablePrev() = c.disablePrevState;
            m.machine->SetOnlyComponent(c.onlyComponent);
            marker = &m.world.Create("Marker");
            m.states[0]->objects().emplace_back(marker);
        });
        s.Settle();
        // The states were hidden at the start, so running S0 has to bring back both its object and
        // its component in each of the cases.
        EXPECT_TRUE(s.states[0]->gameObject().activeSelf() && s.states[0]->enabled());
        s.GoTo(1);
        EXPECT_EQ(s.states[0]->gameObject().activeSelf(), c.objectActive);
        EXPECT_EQ(s.states[0]->enabled(), c.componentEnabled);
        EXPECT_FALSE(marker->activeSelf()) << "its objects are hidden by its end in every case";
    }
}

TEST(BaseStateMachine, AddStateAcceptsOnlyStates) {
    MachineScene s(1);
    s.Settle();
    auto& extra = s.world.Create("Extra");
    auto* added = extra.AddComponent<RecordingState>();
    added->log = &s.log;
    // With false as the second argument the call leaves the list as it was; the same state is
    // added by the call with true.
    s.machine->AddState(added, false);
    EXPECT_EQ(s.machine->StatesCount(), 1);
    s.machine->AddState(added, true);
    EXPECT_EQ(s.machine->StatesCount(), 2);
    EXPECT_TRUE(extra.activeSelf()) << "a state added at run time is not deactivated";

    auto* plain = extra.AddComponent<engine::Component>();
    LogCapture::ExpectError("it is not a state");
    s.machine->AddState(plain, true);
    EXPECT_EQ(s.machine->StatesCount(), 2);
    // A state's number is its place in the list, so a refused component must leave no entry in the
    // roots either, or later additions would get different numbers in the two lists.
    EXPECT_EQ(s.machine->roots().size(), 2u) << "the two lists stay in step";

    // The added state went to the end, so it is number 1 and can be requested like those known
    // from the start.
    s.machine->SetState(1, {});
    s.world.Step();
    EXPECT_EQ(s.log, (Log{"end S0", "start Extra", "change 0 1"}));
}

TEST(BaseStateMachine, ARootNamingAStatesObjectRatherThanTheStateTakesThatObjectsState) {
    // A template's "#id" lands on an object's first component, its transform.
    MachineScene s(2, true, [](MachineScene& m) {
        // Each root now points at the transform, so the machine has to look for the state on the
        // same object. The plain component in the test above has no state beside it and gets no
        // number.
        for (size_t i = 0; i < m.states.size(); ++i) m.machine->roots()[i] = &m.states[i]->gameObject().transform();
    });
    s.Settle();
    EXPECT_EQ(s.machine->StatesCount(), 2);
    EXPECT_EQ(s.machine->GetState(0), s.states[0]);
    EXPECT_EQ(s.machine->GetState(1), s.states[1]);
    s.machine->SetState(1, {});
    s.world.Step();
    EXPECT_EQ(s.machine->State(), 1);
    EXPECT_TRUE(s.states[1]->gameObject().activeSelf());
    EXPECT_FALSE(s.states[0]->gameObject().activeSelf());
}

TEST(BaseStateMachine, ADestroyedMachineDropsItsPendingRequest) {
    MachineScene s(2);
    s.Settle();
    s.machine->SetState(1, {});
    // The states are children of the machine's object and go with it. The log stays empty, so
    // neither the pending start of S1 nor an end of S0 is run on the way out.
    s.world.scene().DestroyNow(s.machine->gameObject());
    s.world.Step(3);
    EXPECT_TRUE(s.log.empty());
}

// A state never started has no machine to ask: the request is refused with an error, not
// dropped silently and not carried out through an empty reference.
TEST(BaseStateMachineState, ToNextStateWithoutAMachineIsRefused) {
    TestWorld world;
    Log log;
    // Created outside any machine, so OnStartState has never given it one.
    auto& st = world.CreateWith<RecordingState>("Lonely");
    st.log = &log;
    LogCapture::ExpectError("no state machine");
    st.ToNextState();
    st.ToNextState(StateArgs{std::string("wood")});
    // The frames are stepped to show that nothing was put off for later either.
    world.Step(2);
    // One error for each call, with or without arguments, and each names the object so that it can
    // be found.
    EXPECT_EQ(LogCapture::Count(engine::LogLevel::Error, "Lonely has no state machine"), 2);
    EXPECT_TRUE(log.empty());
}
