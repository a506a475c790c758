/*
 * Runs small coroutines in a test world and checks when, in which order and for how long they
 * resume. The coroutines write to a journal, the test steps whole frames, and the journal is
 * compared with the expected entries. A frame lasts 1/64 s, so waits turn into exact frame
 * numbers: 0.5 s ends in frame 32. A body runs to its first suspension before StartRoutine
 * returns, so an entry can carry frame 0. Later groups cover which owner ends a routine, explicit
 * stops, results passed between tasks, and exceptions.
 */
#include <gtest/gtest.h>

#include "AsyncTestSupport.h"
#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/async/CompletionSource.h"
#include "engine/async/TaskScheduler.h"

using namespace engine;
using namespace asynctest;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

// --- bodies of the timeline table -----------------------------------------------------------

Task<> HalfSecond(Journal j) {
    // Scaled time: at scale 0.5 a frame adds only 1/128 s, so the same body needs 64 frames, and
    // at scale 0 it stays suspended.
    co_await WaitSeconds(0.5);
    MarkFrame(j);
}
Task<> QuarterSecondInMs(Journal j) {
    co_await Delay(250);
    MarkFrame(j);
}
Task<> HalfSecondUnscaledMs(Journal j) {
    // Counts unscaled time, so 500 ms stays 32 frames even when the case runs at half speed.
    co_await Delay(500, TimeBase::Unscaled);
    MarkFrame(j);
}
Task<> QuarterSecondRealtime(Journal j) {
    co_await WaitSecondsRealtime(0.25);
    MarkFrame(j);
}
Task<> ZeroDelay(Journal j) {
    // A zero delay still suspends: the mark carries frame 1, not the frame 0 of the start.
    co_await Delay(0);
    MarkFrame(j);
}
Task<> ThreeNextFrames(Journal j) {
    for (int i = 0; i < 3; ++i) {
        co_await NextFrame();
        MarkFrame(j);
    }
}
Task<> ThreeFrames(Journal j) {
    co_await DelayFrames(3);
    MarkFrame(j);
}
Task<> ZeroFrames(Journal j) {
    co_await DelayFrames(0);
    MarkFrame(j);
}
Task<> UntilFrameFive(Journal j) {
    // The predicate is a named local, so it lives in the coroutine frame for as long as the wait
    // may call it. A closure written inside the co_await would be a temporary of that expression.
    auto reached = [] { return Time::frameCount() >= 5; };
    co_await WaitUntil(reached);
    MarkFrame(j);
}
Task<> UntilAlreadyTrue(Journal j) {
    auto yes = [] { return true; };
    co_await WaitUntil(yes);
    MarkFrame(j);
}
Task<> TwoEndsOfFrame(Journal j) {
    // The first wait, begun before any frame, ends in frame 1. The second begins during that same
    // end-of-frame pass and must not be served by it, hence the expected 1, 2 and not 1, 1.
    co_await WaitEndOfFrame();
    MarkFrame(j);
    co_await WaitEndOfFrame();
    MarkFrame(j);
}
Task<> Mixed(Journal j) {
    // Each wait counts from the frame in which the one before it ended: 0.25 s gives 16, the next
    // frame 17, two more frames 19.
    co_await WaitSeconds(0.25);
    MarkFrame(j);
    co_await NextFrame();
    MarkFrame(j);
    co_await DelayFrames(2);
    MarkFrame(j);
}

// One row of the table. The body is a plain function pointer, so there is no closure that would
// have to outlive the suspended coroutine.
struct TimelineCase {
    const char* label;
    Task<> (*body)(Journal);
    double timeScale;
    std::vector<std::string> expected;  // frames at which the body marked
};

class RoutineTimeline : public ::testing::TestWithParam<TimelineCase> {};

} // namespace

TEST_P(RoutineTimeline, ResumesOnTheExpectedFrames) {
    const TimelineCase& tc = GetParam();
    TestWorld world;
    // Set before the routine starts, so that the whole wait runs at one scale.
    world.engine().time().timeScale = tc.timeScale;
    auto& host = world.CreateWith<Host>("Host");
    Journal j = NewJournal();
    host.StartRoutine(tc.body(j));
    // The longest expected wait ends in frame 64. The extra frames would catch a second mark, and
    // they show that the wait at scale 0 really does not end.
    world.Step(80);
    EXPECT_EQ(*j, tc.expected) << tc.label;
}

// Test names may hold only letters, digits and underscores, so the cases are named by index and
// the readable label is printed by the failing check instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineTimeline,
    ::testing::Values(
        TimelineCase{"WaitSeconds 0.5", &HalfSecond, 1.0, Frames({32})},
        TimelineCase{"WaitSeconds at half speed", &HalfSecond, 0.5, Frames({64})},
        TimelineCase{"Delay 250 ms", &QuarterSecondInMs, 1.0, Frames({16})},
        TimelineCase{"unscaled Delay ignores the time scale", &HalfSecondUnscaledMs, 0.5, Frames({32})},
        TimelineCase{"realtime wait while paused", &QuarterSecondRealtime, 0.0, Frames({16})},
        TimelineCase{"scaled wait while paused never ends", &HalfSecond, 0.0, Frames({})},
        TimelineCase{"Delay 0 waits for the routines phase", &ZeroDelay, 1.0, Frames({1})},
        TimelineCase{"NextFrame", &ThreeNextFrames, 1.0, Frames({1, 2, 3})},
        TimelineCase{"DelayFrames 3", &ThreeFrames, 1.0, Frames({3})},
        TimelineCase{"DelayFrames 0 still waits a frame", &ZeroFrames, 1.0, Frames({1})},
        TimelineCase{"WaitUntil checked once a frame", &UntilFrameFive, 1.0, Frames({5})},
        TimelineCase{"WaitUntil already true does not suspend", &UntilAlreadyTrue, 1.0, Frames({0})},
        TimelineCase{"WaitEndOfFrame, then the next one", &TwoEndsOfFrame, 1.0, Frames({1, 2})},
        TimelineCase{"a chain of kinds", &Mixed, 1.0, Frames({16, 17, 19})}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// --- where in the frame, and in which order ---------------------------------------------------

namespace {
// The text is taken by value because the coroutine reads it a frame later, when the caller's
// temporary string is gone.
Task<> MarkAfterNextFrame(Journal j, std::string what) {
    co_await NextFrame();
    Mark(j, what);
}
Task<> MarkAtEndOfFrame(Journal j, std::string what) {
    co_await WaitEndOfFrame();
    Mark(j, what);
}
Task<> MarkAfterSeconds(Journal j, std::string what, double first, double second) {
    co_await WaitSeconds(first);
    co_await WaitSeconds(second);
    Mark(j, what);
}
} // namespace

// The end-of-frame routine is started first yet must mark last, so the phase decides here and not
// the order of the starts.
TEST(Routines, ResumeAfterNamedCallsAndBeforeLateUpdateEndOfFrameAfterIt) {
    TestWorld world;
    auto& host = world.CreateWith<Host>("Host");
    Journal j = NewJournal();
    host.onUpdate = [&] { Mark(j, "update"); };
    host.onLateUpdate = [&] { Mark(j, "late"); };
    host.StartRoutine(MarkAtEndOfFrame(j, "end-of-frame"));
    host.StartRoutine(MarkAfterNextFrame(j, "routine"));
    host.CallLater("Call", 0.0, [&] { Mark(j, "call"); });
    world.Step();
    EXPECT_EQ(*j, (std::vector<std::string>{"update", "call", "routine", "late", "end-of-frame"}));
}

// The waits of a and b are exact binary fractions, so both are due at exactly 0.5 s and the tie is
// real. The second wait of b begins in frame 8, that of a only in frame 16. Ordering by when a
// wait was registered would therefore put b first; the expected order needs the spawn order.
TEST(Routines, DueRootsResumeByDueTimeThenSpawnOrder) {
    TestWorld world;
    auto& host = world.CreateWith<Host>("Host");
    Journal j = NewJournal();
    host.StartRoutine(MarkAfterSeconds(j, "a", 0.25, 0.25));   // due 0.5
    host.StartRoutine(MarkAfterSeconds(j, "b", 0.125, 0.375)); // due 0.5, spawned later
    host.StartRoutine(MarkAfterSeconds(j, "c", 0.0, 0.48));    // due 1/64 + 0.48: earlier in frame 32
    host.StartRoutine(MarkAfterNextFrame(j, "d"));
    world.Step(32);
    EXPECT_EQ(*j, (std::vector<std::string>{"d", "c", "a", "b"}));
}

// --- owners ---------------------------------------------------------------------------------

namespace {
// One way of disturbing the owner after three of eight frames, with the marks each kind of
// coroutine should reach: 8 if it was not stopped, 3 if it stopped at once, 4 if the next frame
// still ran.
struct OwnerCase {
    const char* label;
    std::function<void(GameObject& parent, Host& host)> act;
    size_t routineMarks;  // of 8 frames; a deferred destroy lets the frame it was asked in finish
    size_t asyncMarks;
};
class RoutineOwner : public ::testing::TestWithParam<OwnerCase> {};
} // namespace

// Runs the same ticker twice on one component, once as a routine and once as an async operation,
// so that any difference in the counts comes from how it was started. The frames add up as 3
// before the act, 3 after it and 2 after switching everything back on.
TEST_P(RoutineOwner, RoutinesStopOnDeactivationAsyncOnlyOnDestroy) {
    const OwnerCase& tc = GetParam();
    TestWorld world;
    auto& parent = world.Create("Parent");
    auto& object = world.Create("Object", &parent);
    auto& host = *object.AddComponent<Host>();
    // Some acts destroy the objects, so the raw references may dangle afterwards. The Refs answer
    // null then, and the reactivation below skips that object.
    Ref<GameObject> parentRef(&parent), objectRef(&object);
    Journal routineMarks = NewJournal(), asyncMarks = NewJournal();
    RoutineHandle routine = host.StartRoutine(Ticker(routineMarks));
    RoutineHandle async = host.RunAsync(Ticker(asyncMarks));
    // The scheduler is asked directly at the end, because the host may no longer exist to answer
    // for its handles.
    auto& tasks = world.engine().GetSystem<TaskScheduler>();
    world.Step(3);
    tc.act(parent, host);
    world.Step(3);
    // Even back on, a stopped routine stays stopped.
    if (GameObject* p = parentRef.Get()) p->SetActive(true);
    if (GameObject* o = objectRef.Get()) o->SetActive(true);
    // Time for a wrongly revived routine to show itself: it would tick on past 3.
    world.Step(2);
    EXPECT_EQ(routineMarks->size(), tc.routineMarks) << tc.label;
    EXPECT_EQ(asyncMarks->size(), tc.asyncMarks) << tc.label;
    EXPECT_EQ(tasks.IsRunning(routine.id), tc.routineMarks == 8) << tc.label;
    EXPECT_EQ(tasks.IsRunning(async.id), tc.asyncMarks == 8) << tc.label;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineOwner,
    ::testing::Values(
        OwnerCase{"nothing", [](GameObject&, Host&) {}, 8, 8},
        OwnerCase{"component disabled", [](GameObject&, Host& h) { h.SetEnabled(false); }, 8, 8},
        OwnerCase{"object deactivated", [](GameObject&, Host& h) { h.gameObject().SetActive(false); }, 3, 8},
        OwnerCase{"parent deactivated", [](GameObject& p, Host&) { p.SetActive(false); }, 3, 8},
        OwnerCase{"disabled, then object deactivated",
                  [](GameObject&, Host& h) {
                      // Disabling stops nothing by itself, so the routine still runs when the
                      // object goes inactive. Deactivation has to reach a component that is
                      // already disabled.
                      h.SetEnabled(false);
                      h.gameObject().SetActive(false);
                  },
                  3, 8},
        OwnerCase{"component destroyed", [](GameObject&, Host& h) { h.DestroySelf(); }, 4, 4},
        OwnerCase{"object destroyed now", [](GameObject&, Host& h) { h.scene().DestroyNow(h.gameObject()); }, 3, 3},
        OwnerCase{"parent destroyed", [](GameObject& p, Host& h) { h.scene().Destroy(p); }, 4, 4}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Routines, StartingOnAnInactiveObjectWarnsAndStartsNothing) {
    Journal j = NewJournal();  // outlive the world: its teardown may still call back
    RoutineHandle fromDeactivate;
    TestWorld world;
    auto& host = world.CreateWith<Host>("Sleeper");
    // Fires inside the SetActive(false) below. The object must count as inactive already at that
    // moment, otherwise this routine would start just after the others were stopped.
    host.onDeactivate = [&] { fromDeactivate = host.StartRoutine(MarkAfterNextFrame(j, "from deactivate")); };
    host.gameObject().SetActive(false);
    RoutineHandle h = host.StartRoutine(MarkAfterNextFrame(j, "while inactive"));
    world.Step(3);
    EXPECT_FALSE(h);
    EXPECT_FALSE(fromDeactivate);
    EXPECT_TRUE(j->empty());
    // One warning for the start from the callback and one for the start after it.
    EXPECT_EQ(LogCapture::Count(LogLevel::Warning, "Routine not started: 'Sleeper' is inactive"), 2);
    // An async operation may start on an inactive object: only destruction ends it.
    host.RunAsync(MarkAfterNextFrame(j, "async"));
    world.Step();
    EXPECT_EQ(*j, std::vector<std::string>{"async"});
}

namespace {
// Spawned on a long-lived component on behalf of a short-lived one: it holds the popup as a Ref.
Task<> CloseAfterPopup(Ref<Host> popup, Journal j) {
    // The test destroys the popup during this wait, so the Ref is examined only after it. A plain
    // reference would dangle here.
    co_await NextFrame();
    Mark(j, popup ? "popup alive" : "popup gone");
    co_await NextFrame();
    Mark(j, "finished");
}

struct Popup : Component {
    Journal journal;
    bool ready = false;
    // Member coroutines: `this` lives in their frames.
    Task<> Blink() {
        // GetName below goes through `this`. Were the coroutine resumed after the component is
        // gone, it would read freed memory.
        co_await NextFrame();
        Mark(journal, "blink of " + GetName());
    }
    // The counter is shared with the test, which can thus still read the number of calls, and see
    // who holds a copy, after the component is gone.
    Task<> WaitForReady(std::shared_ptr<int> asked) {
        // The predicate reads a member of the component on every check, so destruction must end
        // the checks as well as the resumption.
        auto isReady = [this, asked] {
            ++*asked;
            return ready;
        };
        co_await WaitUntil(isReady);
        Mark(journal, "ready");
    }
};
} // namespace

// The two halves swap the victim. With the popup destroyed the routine runs to its end, because
// the UISystem component owns it; with that owner destroyed it stops although the second popup
// still lives.
TEST(Routines, ARoutineStartedOnAnotherComponentLivesAsLongAsThatComponent) {
    TestWorld world;
    auto& ui = world.CreateWith<Host>("UISystem");
    auto& popup = world.CreateWith<Host>("Popup");
    Journal j = NewJournal();
    RoutineHandle h = ui.StartRoutine(CloseAfterPopup(Ref<Host>(&popup), j));
    world.scene().DestroyNow(popup.gameObject());
    world.Step(3);
    EXPECT_EQ(*j, (std::vector<std::string>{"popup gone", "finished"}));
    EXPECT_FALSE(ui.IsRoutineRunning(h));

    auto& second = world.CreateWith<Host>("Popup2");
    j->clear();
    ui.StartRoutine(CloseAfterPopup(Ref<Host>(&second), j));
    world.scene().DestroyNow(ui.gameObject());
    world.Step(3);
    EXPECT_TRUE(j->empty());
}

// The routine is owned by one component but is a member coroutine of another. The owner stays
// alive throughout, so only the death of the object behind `this` can end it.
TEST(Routines, AMemberRoutineOfADestroyedComponentNeverResumesIntoIt) {
    TestWorld world;
    auto& ui = world.CreateWith<Host>("UISystem");
    auto& popup = world.CreateWith<Popup>("Popup");
    popup.journal = NewJournal();
    // Keeps the journal reachable after the popup and its own member are destroyed.
    Journal j = popup.journal;
    // First run with the popup alive, to show that this routine does resume when nothing
    // interferes.
    RoutineHandle h = ui.StartRoutine(popup.Blink());
    world.Step();
    EXPECT_EQ(*j, std::vector<std::string>{"blink of Popup"});

    j->clear();
    h = ui.StartRoutine(popup.Blink());
    world.scene().DestroyNow(popup.gameObject());
    world.Step(3);
    EXPECT_TRUE(j->empty());
    EXPECT_FALSE(ui.IsRoutineRunning(h));
    EXPECT_TRUE(LogCapture::Contains(LogLevel::Warning, "belongs to an object that was destroyed"));

    // A predicate that reads the destroyed object is never asked again (ASan would see it).
    auto& late = world.CreateWith<Popup>("Late");
    late.journal = j;
    auto asked = std::make_shared<int>(0);
    h = ui.StartRoutine(late.WaitForReady(asked));
    world.Step(2);
    EXPECT_EQ(*asked, 3);  // once at the start, then once a frame
    world.scene().Destroy(late.gameObject());
    world.Step(3);
    EXPECT_EQ(*asked, 4);  // the frame of the destroy still asked; from then on, never
    // Only the test's pointer is left: the coroutine frame and the predicate that held copies have
    // been freed.
    EXPECT_EQ(asked.use_count(), 1);
    EXPECT_TRUE(j->empty());
}

namespace {
Task<> HoldThenDelay(std::shared_ptr<int> token, Journal j) {
    // 500 ms are 32 frames: still pending after the first 4 steps, long due after the 60 that
    // follow.
    co_await Delay(500);
    ++*token;
    Mark(j, "resumed");
}
} // namespace

TEST(Routines, ATaskAwaitingDelayOnADestroyedOwnerNeverResumesAndIsFreed) {
    TestWorld world;
    auto& host = world.CreateWith<Host>("Owner");
    auto token = std::make_shared<int>(0);
    Journal j = NewJournal();
    host.RunAsync(HoldThenDelay(token, j));
    world.Step(4);
    EXPECT_EQ(token.use_count(), 2);  // the suspended frame holds its copy
    host.scene().Destroy(host.gameObject());
    world.Step(60);
    EXPECT_TRUE(j->empty());
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(world.engine().GetSystem<TaskScheduler>().runningCount(), 0u);
}

// --- stopping ---------------------------------------------------------------------------------

namespace {
Task<> StopsItself(Ref<Host> host, Journal j) {
    co_await NextFrame();
    // Stopping from inside does not cut the running body short. It goes on to its next co_await
    // and is dropped there.
    host->StopAllRoutines();
    Mark(j, "runs on to its next wait");
    co_await NextFrame();
    Mark(j, "never");
}
} // namespace

// Tick counts tell the three kinds of stop apart: a stops by handle after 2 frames, b runs until
// StopAllRoutines after 4, and d, being async, reaches 6.
TEST(Routines, StopOneStopAllAndStopFromInside) {
    TestWorld world;
    auto& host = world.CreateWith<Host>("Host");
    auto& other = world.CreateWith<Host>("Other");
    Journal a = NewJournal(), b = NewJournal(), c = NewJournal(), d = NewJournal();
    RoutineHandle ha = host.StartRoutine(Ticker(a));
    host.StartRoutine(Ticker(b));
    RoutineHandle hd = host.RunAsync(Ticker(d));
    world.Step(2);

    // StopRoutine takes the handle by reference and clears it when it stops the routine. The copy
    // keeps ha usable for the checks that follow.
    RoutineHandle wrong = ha;
    other.StopRoutine(wrong);  // not Other's routine: nothing stops
    EXPECT_TRUE(host.IsRoutineRunning(ha));
    host.StopRoutine(ha);
    EXPECT_FALSE(ha);
    world.Step(2);
    EXPECT_EQ(a->size(), 2u);
    EXPECT_EQ(b->size(), 4u);

    host.StopAllRoutines();  // routines, not async operations
    world.Step(2);
    EXPECT_EQ(b->size(), 4u);
    EXPECT_EQ(d->size(), 6u);
    EXPECT_TRUE(host.IsRoutineRunning(hd));

    RoutineHandle self = host.StartRoutine(StopsItself(Ref<Host>(&host), c));
    world.Step(3);
    EXPECT_EQ(*c, std::vector<std::string>{"runs on to its next wait"});
    EXPECT_FALSE(host.IsRoutineRunning(self));
}

// --- values, results, completions ---------------------------------------------------------------

namespace {
Task<Result<int>> Parse(std::string text) {
    co_await NextFrame();
    // Checked before std::stoi, which throws on empty text. Failure travels as a Result value
    // here, not as an exception.
    if (text.empty()) co_return Result<int>::Fail("nothing to parse");
    co_return Result<int>::Ok(std::stoi(text));
}
Task<int> Twice(int value) { co_return value * 2; }  // finishes without suspending
// Each Parse costs one frame and Twice costs none, so the marks are made in frame 2. Only the
// second parse fails, which gives 20 * 2 = 40 followed by the error text.
Task<> SumParsed(Journal j) {
    auto a = co_await Parse("20");
    auto b = co_await Parse("");
    int doubled = co_await Twice(a.value);
    Mark(j, std::to_string(doubled) + (b ? " ok" : " failed: " + b.error));
    MarkFrame(j);
}

// The source is passed by value, and completing the test's own copy still wakes the waiter: copies
// share one state.
Task<> AwaitAnswer(CompletionSource<Result<std::string>> source, Journal j) {
    auto answer = co_await source.Wait();
    Mark(j, answer.success ? answer.value : "failed: " + answer.error);
    MarkFrame(j);
}
} // namespace

TEST(Tasks, ValuesAndResultsFlowThroughNestedTasks) {
    TestWorld world;
    auto& host = world.CreateWith<Host>("Host");
    Journal j = NewJournal();
    host.StartRoutine(SumParsed(j));
    world.Step(5);
    EXPECT_EQ(*j, (std::vector<std::string>{"40 failed: nothing to parse", "2"}));
}

TEST(Tasks, ACompletionSourceResumesItsWaitersInTheRoutinesPhase) {
    TestWorld world;
    auto& host = world.CreateWith<Host>("Host");
    Journal j = NewJournal();
    CompletionSource<Result<std::string>> source;
    host.StartRoutine(AwaitAnswer(source, j));
    host.RunAsync(AwaitAnswer(source, j));
    world.Step(3);
    EXPECT_TRUE(j->empty());

    // Completed from a callback in frame 4: both waiters resume later in that same frame, not
    // inside the callback.
    host.CallLater("Answer", 0.0, [&] {
        EXPECT_TRUE(source.SetResult(Result<std::string>::Ok("path found")));
        EXPECT_TRUE(j->empty());
        // The first result wins. This second one is refused, and the waiters still read "path
        // found".
        EXPECT_FALSE(source.SetResult(Result<std::string>::Fail("late")));
    });
    world.Step();
    EXPECT_EQ(*j, (std::vector<std::string>{"path found", "4", "path found", "4"}));

    // Awaiting a completed source does not suspend.
    j->clear();
    // No step follows. The marks must be there when StartRoutine returns, still in frame 4.
    host.StartRoutine(AwaitAnswer(source, j));
    EXPECT_EQ(*j, (std::vector<std::string>{"path found", "4"}));
}

// --- exceptions -------------------------------------------------------------------------------

namespace {
Task<int> Throws() {
    // Suspends first, so the exception has to cross from a resumed child into its waiting parent
    // instead of leaving the starting call.
    co_await NextFrame();
    throw std::runtime_error("broken child");
}
Task<> CatchesChild(Journal j) {
    try {
        // The child's exception is rethrown at this co_await, inside the try, so the root ends
        // normally.
        int never = co_await Throws();
        Mark(j, std::to_string(never));
    } catch (const std::exception& e) {
        Mark(j, std::string("caught ") + e.what());
    }
}
Task<> LetsItFly(Journal j) {
    Mark(j, "before");
    int never = co_await Throws();
    Mark(j, std::to_string(never));
}
Task<> ThrowingPredicate(Journal j) {
    auto bad = []() -> bool {
        // Thrown while the scheduler evaluates the predicate, not in the coroutine body. It is
        // still logged under the owner and ends only this routine.
        if (Time::frameCount() >= 2) throw std::runtime_error("bad predicate");
        return false;
    };
    co_await WaitUntil(bad);
    Mark(j, "never");
}
} // namespace

TEST(Tasks, AnExceptionIsLoggedWithTheOwnerAndStopsThatRootOnly) {
    TestWorld world;
    auto& host = world.CreateWith<Host>("Thrower");
    LogCapture::ExpectError("Exception in routine of 'Thrower'");
    Journal caught = NewJournal(), flown = NewJournal(), predicate = NewJournal(), ticks = NewJournal();
    host.StartRoutine(CatchesChild(caught));
    RoutineHandle fly = host.StartRoutine(LetsItFly(flown));
    host.onUpdate = [&] {
        // onUpdate runs in every frame; the check makes this a single start. The predicate returns
        // false in frame 1 and throws in frame 2.
        if (Time::frameCount() == 1) host.StartRoutine(ThrowingPredicate(predicate));
    };
    host.StartRoutine(Ticker(ticks));
    world.Step(4);
    EXPECT_EQ(*caught, std::vector<std::string>{"caught broken child"});
    EXPECT_EQ(*flown, std::vector<std::string>{"before"});
    EXPECT_TRUE(predicate->empty());
    EXPECT_FALSE(host.IsRoutineRunning(fly));
    // The ticker ran in all four frames, so the failures beside it did not disturb the scheduler
    // or the owner's other routines.
    EXPECT_EQ(ticks->size(), 4u);
    EXPECT_TRUE(LogCapture::Contains(LogLevel::Error, "Exception in routine of 'Thrower': broken child"));
    EXPECT_TRUE(LogCapture::Contains(LogLevel::Error, "Exception in routine of 'Thrower': bad predicate"));
}
