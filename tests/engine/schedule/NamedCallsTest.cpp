/*
 * Checks calls that components schedule by name: after a delay, repeatedly, or some frames later.
 * A test schedules through a Host, steps the world by a fixed time step and compares the frame
 * numbers or labels that the callbacks recorded. Tables cover timing, changes to the owning
 * component and frame-based delays, while single tests cover order, cancelling, exceptions and
 * refused periods. Time is simulated by the steps, so the expected frames can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/core/Time.h"
#include "engine/schedule/CallScheduler.h"

using namespace engine;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

// A component whose per-frame callbacks run whatever a test hands it.
struct Host : Component {
    // Both hooks start empty and are tested before use, because calling an empty std::function
    // throws.
    std::function<void()> onUpdate;
    std::function<void()> onLateUpdate;
    void OnUpdate() override {
        if (onUpdate) onUpdate();
    }
    void OnLateUpdate() override {
        if (onLateUpdate) onLateUpdate();
    }
};

// Reads 0 before the first step and 1 during the first frame.
uint64_t Frame() { return Time::frameCount(); }

} // namespace

// --- timelines ------------------------------------------------------------------------------

struct TimelineCase {
    const char* label;
    double dt;
    int scheduleAtFrame;  // 0: before the first frame; otherwise from OnUpdate of that frame
    double delay;
    double period;        // <= 0: a one-shot CallLater
    int runFrames;
    // Frames in which the call ran, in order. An extra or a missing run changes the list, so the
    // comparison catches both.
    std::vector<uint64_t> expected;
};

class NamedCallTimeline : public ::testing::TestWithParam<TimelineCase> {};

TEST_P(NamedCallTimeline, FiresOnTheExpectedFrames) {
    const TimelineCase& tc = GetParam();
    TestWorld world;
    auto& host = world.CreateWith<Host>("Host");
    std::vector<uint64_t> fired;
    auto schedule = [&] {
        if (tc.period > 0) host.CallRepeating("Tick", tc.delay, tc.period, [&] { fired.push_back(Frame()); });
        else host.CallLater("Tick", tc.delay, [&] { fired.push_back(Frame()); });
    };
    if (tc.scheduleAtFrame == 0) schedule();
    // The counter is already 1 in the first update, so a row with scheduleAtFrame 0 never matches
    // here and is not scheduled twice.
    host.onUpdate = [&] {
        if (static_cast<int>(Frame()) == tc.scheduleAtFrame) schedule();
    };
    world.Step(tc.runFrames, tc.dt);
    EXPECT_EQ(fired, tc.expected) << tc.label;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamedCallTimeline,
    ::testing::Values(
        TimelineCase{"half a second is 32 frames", TestWorld::kDt, 0, 0.5, 0, 40, {32}},
        TimelineCase{"zero delay runs in the first frame", TestWorld::kDt, 0, 0.0, 0, 3, {1}},
        TimelineCase{"from an update, in the same frame's call phase", TestWorld::kDt, 10, 0.0, 0, 12, {10}},
        TimelineCase{"from an update at frame 10", TestWorld::kDt, 10, 0.5, 0, 50, {42}},
        TimelineCase{"between frames: the first frame at or past due", TestWorld::kDt, 0, 2.5 / 64, 0, 5, {3}},
        TimelineCase{"30 frames of 1/60 reach 0.5 despite rounding", 1.0 / 60.0, 0, 0.5, 0, 35, {30}},
        TimelineCase{"negative delay is zero", TestWorld::kDt, 0, -1.0, 0, 3, {1}},
        TimelineCase{"repeating: first, then every period", TestWorld::kDt, 0, 0.25, 0.5, 81, {16, 48, 80}},
        TimelineCase{"repeating every frame from zero", TestWorld::kDt, 0, 0.0, 1.0 / 64, 4, {1, 2, 3, 4}},
        TimelineCase{"a period below one frame fires once a frame", TestWorld::kDt, 0, 0.0, 0.001, 3, {1, 2, 3}},
        TimelineCase{"50 periods of 0.02 s land on whole seconds", 0.02, 0, 1.0, 1.0, 151, {50, 100, 150}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(NamedCalls, EqualDueTimesRunInScheduleOrderAfterEarlierOnes) {
    TestWorld world;
    auto& a = world.CreateWith<Host>("A");
    auto& b = world.CreateWith<Host>("B");
    std::vector<std::string> order;
    b.CallLater("Late", 0.5, [&] { order.push_back("b0.5"); });
    a.CallLater("Late", 0.5, [&] { order.push_back("a0.5"); });
    a.CallRepeating("Rep", 0.25, 0.25, [&] { order.push_back("rep" + std::to_string(Frame())); });
    // 0.49 s is 31.36 frames, so this call also lands in frame 32. Though scheduled last, it runs
    // ahead of the 0.5 s calls because its due time is earlier.
    b.CallLater("Early", 0.49, [&] { order.push_back("b0.49"); });
    world.Step(32);
    // At frame 32: 0.49 was due first; then 0.5 in the order scheduled (the repeating call was
    // re-armed at frame 16, after the two 0.5 s calls).
    EXPECT_EQ(order, (std::vector<std::string>{"rep16", "b0.49", "b0.5", "a0.5", "rep32"}));
}

// --- cancelling -----------------------------------------------------------------------------

TEST(NamedCalls, CancelRemovesEveryPendingCallOfThatNameOnly) {
    TestWorld world;
    auto& host = world.CreateWith<Host>("Host");
    auto& other = world.CreateWith<Host>("Other");
    std::vector<std::string> fired;
    // Two one-shots and a repeating call share the name, and another component uses it too.
    // Cancelling goes by owner and name together, so it must take these three and leave the other
    // component's call.
    host.CallLater("X", 0.1, [&] { fired.push_back("x1"); });
    host.CallLater("X", 0.2, [&] { fired.push_back("x2"); });
    host.CallRepeating("X", 0.1, 0.1, [&] { fired.push_back("xr"); });
    host.CallLater("Y", 0.2, [&] { fired.push_back("y"); });
    other.CallLater("X", 0.2, [&] { fired.push_back("other-x"); });
    EXPECT_TRUE(host.IsCallPending("X"));

    host.CancelCalls("X");
    EXPECT_FALSE(host.IsCallPending("X"));
    EXPECT_TRUE(host.IsCallPending("Y"));
    EXPECT_TRUE(other.IsCallPending("X"));
    world.StepSeconds(1);
    // Both survivors are due at 0.2 s, so they run in the order they were scheduled.
    EXPECT_EQ(fired, (std::vector<std::string>{"y", "other-x"}));
    EXPECT_FALSE(host.IsCallPending("Y"));
}

TEST(NamedCalls, CancelAllAndCancelById) {
    TestWorld world;
    auto& host = world.CreateWith<Host>("Host");
    int fired = 0;
    host.CallLater("A", 0.1, [&] { ++fired; });
    host.CallRepeating("B", 0.1, 0.1, [&] { ++fired; });
    // Without a name, the component's one-shot and repeating calls all go.
    host.CancelCalls();
    EXPECT_FALSE(host.IsCallPending("A"));
    EXPECT_FALSE(host.IsCallPending("B"));

    // The amounts tell the calls apart: a total of 10 means that only the kept call ran, since the
    // dropped one would add 100 and a surviving "A" or "B" 1 or more.
    CallId keep = host.CallLater("C", 0.1, [&] { fired += 10; });
    CallId drop = host.CallLater("C", 0.1, [&] { fired += 100; });
    host.CancelCall(drop);
    EXPECT_TRUE(world.engine().GetSystem<CallScheduler>().IsPending(keep));
    world.StepSeconds(1);
    EXPECT_EQ(fired, 10);
    // A one-shot leaves the scheduler once it has run, and cancelled calls leave no entry behind.
    EXPECT_EQ(world.engine().GetSystem<CallScheduler>().pendingCount(), 0u);
}

TEST(NamedCalls, PendingStateSeenFromInsideTheCallbacks) {
    TestWorld world;
    auto& host = world.CreateWith<Host>("Host");
    std::vector<std::string> seen;
    // A one-shot no longer counts as pending while its own callback runs.
    host.CallLater("Once", 0.0, [&] { seen.push_back(host.IsCallPending("Once") ? "once:pending" : "once:done"); });
    int ticks = 0;
    // A repeating call still counts as pending inside its callback, so cancelling from there has
    // to prevent the next run.
    host.CallRepeating("Rep", 0.0, 1.0 / 64, [&] {
        seen.push_back(host.IsCallPending("Rep") ? "rep:pending" : "rep:done");
        if (++ticks == 3) host.CancelCalls("Rep");  // a repeating call that cancels itself stops
    });
    // Ten frames would allow ten ticks; stopping at three shows that the cancel held.
    world.Step(10);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"once:done", "rep:pending", "rep:pending", "rep:pending"}));
    EXPECT_FALSE(host.IsCallPending("Rep"));
}

// A zero delay is due at once. If such a call could run in the phase that scheduled it, a callback
// that keeps rescheduling itself would never let the frame end.
TEST(NamedCalls, ACallScheduledByACallRunsNoEarlierThanTheNextFrame) {
    TestWorld world;
    auto& host = world.CreateWith<Host>("Host");
    std::vector<uint64_t> frames;
    std::function<void()> again = [&] {
        frames.push_back(Frame());
        // The size is read after the push, so the third run schedules nothing more.
        if (frames.size() < 3) host.CallLater("Again", 0.0, again);
    };
    host.CallLater("Again", 0.0, again);
    world.Step(5);
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2, 3}));
}

// --- owners ---------------------------------------------------------------------------------

struct OwnerCase {
    const char* label;
    // Gets the parent as well as the component, so a row can act on the owner directly or from
    // above.
    std::function<void(GameObject&, Host&)> act;  // applied after frame 8
    std::vector<uint64_t> expected;               // repeating every 8 frames from frame 4
};

class NamedCallOwner : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(NamedCallOwner, KeepsFiringUntilTheComponentIsDestroyed) {
    const OwnerCase& tc = GetParam();
    TestWorld world;
    auto& parent = world.Create("Parent");
    auto& object = world.Create("Object", &parent);
    auto& host = *object.AddComponent<Host>();
    std::vector<uint64_t> fired;
    // First due after 4 frames, then every 8: frames 4, 12, 20 and 28 of the 32 stepped. The row's
    // action falls between the first and the second run.
    host.CallRepeating("Tick", 4.0 / 64, 8.0 / 64, [&] { fired.push_back(Frame()); });
    world.Step(8);
    tc.act(parent, host);
    world.Step(24);
    EXPECT_EQ(fired, tc.expected) << tc.label;
}

// Disabling the component or deactivating its object or parent leaves the schedule running; only
// destruction ends it. Destroy waits for the end of a frame and DestroyNow acts at once, yet both
// take effect before the run due in frame 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamedCallOwner,
    ::testing::Values(
        OwnerCase{"nothing", [](GameObject&, Host&) {}, {4, 12, 20, 28}},
        OwnerCase{"component disabled", [](GameObject&, Host& h) { h.SetEnabled(false); }, {4, 12, 20, 28}},
        OwnerCase{"object inactive", [](GameObject&, Host& h) { h.gameObject().SetActive(false); }, {4, 12, 20, 28}},
        OwnerCase{"parent inactive", [](GameObject& p, Host&) { p.SetActive(false); }, {4, 12, 20, 28}},
        OwnerCase{"component destroyed", [](GameObject&, Host& h) { h.DestroySelf(); }, {4}},
        OwnerCase{"object destroyed", [](GameObject&, Host& h) { h.scene().Destroy(h.gameObject()); }, {4}},
        OwnerCase{"parent destroyed now", [](GameObject& p, Host& h) { h.scene().DestroyNow(p); }, {4}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(NamedCalls, ADelayedCallWhoseOwnerDiedEarlierInThePhaseNeverRuns) {
    TestWorld world;
    auto& killer = world.CreateWith<Host>("Killer");
    auto& victim = world.CreateWith<Host>("Victim");
    bool victimRan = false;
    // Both calls are due in frame 16, and this one was scheduled first, so it removes the victim
    // while the victim's call is waiting in the same phase. Liveness therefore has to be judged
    // right before each call, not once at the start of the phase.
    killer.CallLater("Kill", 0.25, [&] { world.scene().DestroyNow(victim.gameObject()); });
    victim.CallLater("Run", 0.25, [&] { victimRan = true; });
    world.StepSeconds(1);
    EXPECT_FALSE(victimRan);
    // The dead owner's call must also leave the queue, not merely be passed over.
    EXPECT_EQ(world.engine().GetSystem<CallScheduler>().pendingCount(), 0u);
}

TEST(NamedCalls, ThrowingCallIsLoggedWithItsOwnerAndTheRestGoOn) {
    TestWorld world;
    auto& host = world.CreateWith<Host>("Thrower");
    LogCapture::ExpectError("named call 'Boom' of 'Thrower'");
    int booms = 0, others = 0;
    // Throws on every run and must stay scheduled: three frames give three runs and three logged
    // errors. "Other" is due in the first frame after it and must still run.
    host.CallRepeating("Boom", 0.0, 1.0 / 64, [&] {
        ++booms;
        throw std::runtime_error("bad");
    });
    host.CallLater("Other", 0.0, [&] { ++others; });
    world.Step(3);
    EXPECT_EQ(booms, 3);
    EXPECT_EQ(others, 1);
    EXPECT_EQ(LogCapture::Count(LogLevel::Error, "named call 'Boom'"), 3);
}

TEST(NamedCalls, RepeatingWithoutAPositivePeriodIsRefused) {
    TestWorld world;
    auto& host = world.CreateWith<Host>("Host");
    LogCapture::ExpectError("needs a period above zero");
    int fired = 0;
    // An id of 0 means that nothing was scheduled. A period of zero would never move the due time
    // forward.
    EXPECT_EQ(host.CallRepeating("Spin", 0.0, 0.0, [&] { ++fired; }), 0u);
    world.Step(3);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(host.IsCallPending("Spin"));
}

// --- about k frames later -------------------------------------------------------------------

enum class From { Setup, Update, LateUpdate, NamedCall };

struct FramesCase {
    int k;
    From from;
};

class CallAfterFrames : public ::testing::TestWithParam<FramesCase> {};

// The call may land anywhere from the next frame to k + 1 frames later. With k = 2 from frame 5
// that is frames 6 to 8. With k = 0 only frame 6 is left, unlike CallLater with zero delay, which
// can still run in the frame that scheduled it.
TEST_P(CallAfterFrames, LandsOnceWithinOneToKPlusOneFramesLater) {
    const FramesCase tc = GetParam();
    TestWorld world;
    auto& host = world.CreateWith<Host>("Host");
    // Setup happens before any frame, when the counter is 0; the other origins all use frame 5.
    const uint64_t at = tc.from == From::Setup ? 0 : 5;
    uint64_t scheduledIn = 0;
    std::vector<uint64_t> fired;
    auto schedule = [&] {
        scheduledIn = Frame();
        host.CallAfterFrames("Later", tc.k, [&] { fired.push_back(Frame()); });
    };
    if (tc.from == From::Setup) schedule();
    host.onUpdate = [&] {
        if (Frame() == at && tc.from == From::Update) schedule();
    };
    host.onLateUpdate = [&] {
        if (Frame() == at && tc.from == From::LateUpdate) schedule();
    };
    // The half frame puts the due time clearly between frames 4 and 5, so rounding cannot shift
    // the relay to another frame.
    if (tc.from == From::NamedCall) host.CallLater("Relay", 4.5 / 64, schedule);  // runs in frame 5
    // Runs three frames past the last one allowed, so that a second firing would be seen.
    world.Step(static_cast<int>(at) + tc.k + 4);
    // Confirms that the hook ran in the intended frame. The assertion after it stops the test
    // before fired[0] could be read from an empty list.
    ASSERT_EQ(scheduledIn, at);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_GE(fired[0], scheduledIn + 1);
    EXPECT_LE(fired[0], scheduledIn + tc.k + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, CallAfterFrames,
                         ::testing::Values(FramesCase{1, From::Setup}, FramesCase{2, From::Update},
                                           FramesCase{2, From::LateUpdate}, FramesCase{5, From::NamedCall},
                                           FramesCase{10, From::Update}, FramesCase{10, From::LateUpdate},
                                           FramesCase{0, From::Update}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The parameterised tests register under "Cases/CallAfterFrames", so this plain test can use the
// same suite name.
TEST(CallAfterFrames, IsANamedCallThatCanBeCancelled) {
    TestWorld world;
    auto& host = world.CreateWith<Host>("Host");
    bool fired = false;
    host.CallAfterFrames("Later", 3, [&] { fired = true; });
    EXPECT_TRUE(host.IsCallPending("Later"));
    world.Step(2);
    host.CancelCalls("Later");
    // Seven frames in all go past frame 4, the latest in which a three-frame delay from setup may
    // land.
    world.Step(5);
    EXPECT_FALSE(fired);
}
