// Canaries for the compiler's coroutine code (g++ 12), run under ASan in the ci build: frames are
// destroyed at every kind of suspension point, chains are long and deep, and the forms the house
// rules allow stay correct. A fault here shows as an ASan report or a crash, not as a value.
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

// The kinds of wait a chain can be suspended in when it is ended. NestedChild waits on the
// completion source too, but one coroutine deeper.
enum class Point { Seconds, Realtime, NextFrame, Frames, Until, EndOfFrame, Completion, NestedChild };
// The ways a suspended chain is ended: at once between frames, in the course of frame 1, or by
// destroying the whole world.
enum class Ending { StopRoutine, DestroyNow, DestroyDeferred, Deactivate, FromNamedCall, FromOtherRoutine, Teardown };

const char* PointName(Point p) {
    switch (p) {
    case Point::Seconds: return "Seconds";
    case Point::Realtime: return "Realtime";
    case Point::NextFrame: return "NextFrame";
    case Point::Frames: return "Frames";
    case Point::Until: return "Until";
    case Point::EndOfFrame: return "EndOfFrame";
    case Point::Completion: return "Completion";
    case Point::NestedChild: return "NestedChild";
    }
    return "?";
}
const char* EndingName(Ending e) {
    switch (e) {
    case Ending::StopRoutine: return "StopRoutine";
    case Ending::DestroyNow: return "DestroyNow";
    case Ending::DestroyDeferred: return "DestroyDeferred";
    case Ending::Deactivate: return "Deactivate";
    case Ending::FromNamedCall: return "FromNamedCall";
    case Ending::FromOtherRoutine: return "FromOtherRoutine";
    case Ending::Teardown: return "Teardown";
    }
    return "?";
}

// Every frame of the chain holds a copy of `token`; a resumption would count it up.
Task<> SuspendAt(Point point, std::shared_ptr<int> token, CompletionSource<> source) {
    auto never = [] { return false; };
    switch (point) {
    case Point::Seconds: co_await WaitSeconds(0.25); break;
    case Point::Realtime: co_await WaitSecondsRealtime(0.25); break;
    case Point::NextFrame: co_await NextFrame(); break;
    case Point::Frames: co_await DelayFrames(3); break;
    case Point::Until: co_await WaitUntil(never); break;
    case Point::EndOfFrame: co_await WaitEndOfFrame(); break;
    case Point::Completion: co_await source.Wait(); break;
    // Adds a coroutine to the chain that holds its own copy of the token.
    case Point::NestedChild: co_await SuspendAt(Point::Completion, token, source); break;
    }
    ++*token;
}

// Wraps the wait in depth + 1 parents. Depth 2 gives Nest(2), Nest(1), Nest(0) and SuspendAt, four
// frames in all, so a chain that runs to its end raises the token by 4.
Task<> Nest(int depth, Point point, std::shared_ptr<int> token, CompletionSource<> source) {
    if (depth == 0) co_await SuspendAt(point, token, source);
    else co_await Nest(depth - 1, point, token, source);
    ++*token;
}

Task<> StopLater(Ref<Host> host, RoutineHandle target) {
    // Puts the stop into the routines phase of frame 1. The target was spawned earlier, so it gets
    // its turn first if it is due in that frame.
    co_await NextFrame();
    RoutineHandle h = target;
    host->StopRoutine(h);
}

class DestroyWhileSuspended : public ::testing::TestWithParam<std::tuple<Point, Ending>> {};

} // namespace

// Suspends a chain, ends it one way, then checks that all copies of the token are gone (frames
// freed) and that its value did not move (nothing resumed).
TEST_P(DestroyWhileSuspended, FramesAreFreedAndNeverResumed) {
    const auto [point, ending] = GetParam();
    // Token and source are declared outside the world's block, so they can still be examined and
    // completed after the world is destroyed.
    auto token = std::make_shared<int>(0);
    CompletionSource<> source;
    {
        TestWorld world;
        auto& host = world.CreateWith<Host>("Owner");
        auto& other = world.CreateWith<Host>("Other");
        RoutineHandle h = host.StartRoutine(Nest(2, point, token, source));
        ASSERT_TRUE(host.IsRoutineRunning(h));
        // Leaves out the test's own pointer. The four frames hold at least one copy each, and
        // NestedChild adds a fifth.
        const long framesHeld = token.use_count() - 1;
        EXPECT_GE(framesHeld, 4);
        switch (ending) {
        case Ending::StopRoutine: host.StopRoutine(h); break;
        case Ending::DestroyNow: world.scene().DestroyNow(host.gameObject()); break;
        case Ending::DestroyDeferred: world.scene().Destroy(host.gameObject()); break;
        case Ending::Deactivate: host.gameObject().SetActive(false); break;
        case Ending::FromNamedCall:
            // The handle is captured by copy, and the lambda is mutable because StopRoutine
            // modifies the handle it is given.
            other.CallLater("Stop", 0.0, [&host, h]() mutable { host.StopRoutine(h); });
            break;
        case Ending::FromOtherRoutine: other.RunAsync(StopLater(Ref<Host>(&host), h)); break;
        case Ending::Teardown: break;
        }
        // At scale 100 a single frame adds 100/64 = 1.56 s, well past the 0.25 s of the Seconds
        // wait.
        if (ending == Ending::DestroyDeferred || ending == Ending::FromNamedCall || ending == Ending::FromOtherRoutine) {
            // These end it inside frame 1, which would otherwise resume the NextFrame and end-of-frame
            // waits: make every wait due at once to prove the stop still wins.
            world.engine().time().timeScale = 100.0;
        }
        // Teardown takes no steps, so the chain is still suspended when the block ends and the
        // destructor of the world has to free it.
        if (ending != Ending::Teardown) {
            world.Step(1);
            source.SetResult();  // completing after the stop must touch nothing
            // Twenty frames at normal scale pass every timed wait, the longest being 16 frames, so
            // a chain that was missed would resume here.
            world.Step(20);
            EXPECT_EQ(token.use_count(), 1) << PointName(point) << "/" << EndingName(ending);
        }
    }
    // For Teardown this is the first completion, and it finds the waiter already destroyed.
    source.SetResult();
    EXPECT_EQ(token.use_count(), 1);
    // A deferred destroy ends it after frame 1's routines phase, and a routine spawned later stops it
    // only after it in that phase: a wait due in frame 1 has resumed by then and the chain finished.
    const bool finishedFirst = (ending == Ending::DestroyDeferred || ending == Ending::FromOtherRoutine) &&
                               (point == Point::Seconds || point == Point::NextFrame);
    // The other waits are not due by then: Realtime ignores the scale and needs 16 frames, Frames
    // needs 3, and the end-of-frame waits come after the destroy. A stop from a named call comes
    // before the routines, so there even Seconds and NextFrame stay at 0.
    EXPECT_EQ(*token, finishedFirst ? 4 : 0) << PointName(point) << "/" << EndingName(ending);
}

INSTANTIATE_TEST_SUITE_P(
    Points, DestroyWhileSuspended,
    ::testing::Combine(::testing::Values(Point::Seconds, Point::Realtime, Point::NextFrame, Point::Frames, Point::Until,
                                         Point::EndOfFrame, Point::Completion, Point::NestedChild),
                       ::testing::Values(Ending::StopRoutine, Ending::DestroyNow, Ending::DestroyDeferred,
                                         Ending::Deactivate, Ending::FromNamedCall, Ending::FromOtherRoutine,
                                         Ending::Teardown)),
    [](const auto& info) {
        return std::string(PointName(std::get<0>(info.param))) + "_" + EndingName(std::get<1>(info.param));
    });

// --- long and deep chains -------------------------------------------------------------------

namespace {
Task<int> Immediate(int i) { co_return i & 1; }

Task<> LongSynchronousChain(std::shared_ptr<long> sum, int count) {
    // From the scheduler's trampoline, after a real suspension: the deepest stack it ever runs on.
    co_await NextFrame();
    // Every await completes without suspending. If each one left something on the stack, a million
    // of them would overflow it. Half the numbers are odd, so the sum is 500000.
    for (int i = 0; i < count; ++i) {
        int odd = co_await Immediate(i);
        *sum += odd;
    }
}

// The bottom level returns 0 and each level above adds 1, so depth 100 returns 100 only if every
// level handed its value up.
Task<int> Deep(int depth, bool suspendAtTheBottom) {
    if (depth == 0) {
        if (suspendAtTheBottom) co_await NextFrame();
        co_return 0;
    }
    int below = co_await Deep(depth - 1, suspendAtTheBottom);
    co_return below + 1;
}

Task<> MeasureDepth(Journal j, bool suspendAtTheBottom) {
    int depth = co_await Deep(100, suspendAtTheBottom);
    Mark(j, std::to_string(depth));
    MarkFrame(j);
}
} // namespace

TEST(TaskCanary, AMillionSynchronousAwaitsDoNotGrowTheStack) {
    TestWorld world;
    auto& host = world.CreateWith<Host>("Host");
    auto sum = std::make_shared<long>(0);
    RoutineHandle h = host.StartRoutine(LongSynchronousChain(sum, 1000000));
    world.Step();
    EXPECT_EQ(*sum, 500000);
    EXPECT_FALSE(host.IsRoutineRunning(h));
}

// Both runs start in frame 0. The first finishes inside StartRoutine and marks 0; the second
// suspends at the bottom, and all its levels unwind in frame 1.
TEST(TaskCanary, HundredDeepNestingFinishesInlineOrAfterASuspension) {
    TestWorld world;
    auto& host = world.CreateWith<Host>("Host");
    Journal inlineRun = NewJournal(), suspended = NewJournal();
    host.StartRoutine(MeasureDepth(inlineRun, false));
    EXPECT_EQ(*inlineRun, (std::vector<std::string>{"100", "0"}));
    host.StartRoutine(MeasureDepth(suspended, true));
    EXPECT_TRUE(suspended->empty());
    world.Step();
    EXPECT_EQ(*suspended, (std::vector<std::string>{"100", "1"}));
}

// --- cancelling from callbacks ----------------------------------------------------------------

namespace {
Task<> WaitQuarter(std::shared_ptr<int> token) {
    co_await WaitSeconds(0.25);
    ++*token;
}
Task<> StoppedByItsOwnPredicate(Ref<Host> host, std::shared_ptr<int> token) {
    auto stopMe = [host] {
        // Cancels the routine while its own predicate is being evaluated, then returns true below.
        // That answer must not resume the cancelled coroutine, and the closure must stay alive
        // until the call returns.
        if (Time::frameCount() == 2) host->StopAllRoutines();
        return Time::frameCount() >= 2;
    };
    co_await WaitUntil(stopMe);
    ++*token;
}
} // namespace

TEST(TaskCanary, CancelledFromCallbacksInTheFrameItWasDue) {
    TestWorld world;
    auto& host = world.CreateWith<Host>("Host");
    auto& other = world.CreateWith<Host>("Other");
    auto byCall = std::make_shared<int>(0), byPredicate = std::make_shared<int>(0);
    RoutineHandle h = host.StartRoutine(WaitQuarter(byCall));
    // Named calls run before routines: stopping it in the frame it is due wins.
    host.CallLater("Stop", 0.25, [&] { host.StopRoutine(h); });
    // Runs on a separate host, because its StopAllRoutines would otherwise also stop the routine
    // under test by named call.
    other.StartRoutine(StoppedByItsOwnPredicate(Ref<Host>(&other), byPredicate));
    world.Step(40);
    EXPECT_EQ(*byCall, 0);
    EXPECT_EQ(*byPredicate, 0);
    EXPECT_EQ(byCall.use_count(), 1);
    EXPECT_EQ(byPredicate.use_count(), 1);
}

// --- exceptions -------------------------------------------------------------------------------

namespace {
Task<int> ThrowAfter(int frames, std::shared_ptr<int> token) {
    co_await DelayFrames(frames);
    throw std::runtime_error("thrown " + std::to_string(*token));
}
Task<> ThrowsThroughTheChain(std::shared_ptr<int> token, int frames) {
    // The exception leaves through this co_await, so the assignment below is not reached and the
    // token stays 0.
    int never = co_await ThrowAfter(frames, token);
    *token = never;
}
Task<> ThrowsAtOnce(std::shared_ptr<int> token) {
    throw std::runtime_error("thrown at spawn " + std::to_string(*token));
    // Unreachable, but it makes the function a coroutine. Without it this would be a plain
    // function that throws at the call, before StartRoutine has a task to own.
    co_return;
}
} // namespace

TEST(TaskCanary, ThrowingChainsAreFreedAndLogged) {
    TestWorld world;
    auto& host = world.CreateWith<Host>("Thrower");
    LogCapture::ExpectError("Exception in routine of 'Thrower'");
    auto token = std::make_shared<int>(0);
    RoutineHandle atOnce = host.StartRoutine(ThrowsAtOnce(token));
    // A handle is issued even though the routine has already ended. It identifies the routine and
    // does not say that it still runs.
    EXPECT_TRUE(atOnce);
    EXPECT_FALSE(host.IsRoutineRunning(atOnce));
    host.StartRoutine(ThrowsThroughTheChain(token, 1));
    host.RunAsync(ThrowsThroughTheChain(token, 2));
    world.Step(3);
    EXPECT_EQ(token.use_count(), 1);
    // One error at the spawn, one from the chain that throws in frame 1 and one from frame 2.
    EXPECT_EQ(LogCapture::Count(LogLevel::Error, "Exception in routine of 'Thrower': thrown"), 3);
}

// --- the lambda-in-co_await double free, in its safe forms --------------------------------------

namespace {
// Takes the closure by value, so the coroutine frame owns its own copy until the task is
// destroyed.
template <class F>
Task<int> CallWith(F f) {
    co_return f();
}

Task<> SafeLambdaForms(Journal j) {
    // The captured strings are too long for the buffer inside std::string and live on the heap, so
    // destroying a closure twice shows up as a double free.
    auto measure = [s = std::string(100, 'x')] { return static_cast<int>(s.size()); };
    int a = co_await CallWith(measure);
    // The temporary closure ends with this statement, before the co_await. The task goes on with
    // the copy in its frame.
    auto task = CallWith([s = std::string(50, 'y')] { return static_cast<int>(s.size()); });
    int b = co_await task;
    co_await NextFrame();
    // Uses the first closure again after a suspension. It must still be whole, which gives 100 +
    // 50 + 100 = 250.
    int c = co_await CallWith(measure);
    Mark(j, std::to_string(a + b + c));
}
} // namespace

TEST(TaskCanary, CapturingLambdasBoundToNamedLocalsAreFreedOnce) {
    TestWorld world;
    auto& host = world.CreateWith<Host>("Host");
    Journal j = NewJournal();
    host.StartRoutine(SafeLambdaForms(j));
    world.Step();
    EXPECT_EQ(*j, std::vector<std::string>{"250"});
}
