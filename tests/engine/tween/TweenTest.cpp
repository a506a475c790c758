/*
 * Drives tweens and sequences through a simulated world and checks values at exact frames. A test
 * creates targets, starts tweens on them, steps the world and compares what the tweens wrote.
 * Frames last 1/64 s, so times such as 0.25 s fall exactly on a frame, which is why many checks
 * can ask for equality rather than closeness. Values reach their targets either through a getter
 * and setter, through a setter alone, or straight into a transform, and several tests run more
 * than one of these side by side. Lifetimes get equal attention: kills, dying targets, dying
 * callback owners and callbacks that start further tweens.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/tween/Tween.h"

using engine::Color;
using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Quaternion;
using engine::Ref;
using engine::Sequence;
using engine::Transform;
using engine::Tween;
using engine::Vector3;
using testsupport::TestWorld;

namespace {

// A component with a plain value to tween through the getter/setter form.
struct Gauge : engine::Component {
    float value = 0.f;
    Color tint = Color::white();
};

// The test framework builds a new fixture for each test, so frame counts start from zero in a
// world no other test has stepped.
struct TweenFixture : ::testing::Test {
    TestWorld world;  // 1/64 s a frame: 0.5 s is frame 32
    Transform& MakeTransform(const char* name) { return world.Create(name).transform(); }
    Gauge& MakeGauge(const char* name) { return world.CreateWith<Gauge>(name); }
    // The lambdas hold the gauge by reference, so it must outlive their calls. The Ref names it as
    // the tween's target, which is how Tween::Kill(gauge) finds the tween later. There is no start
    // argument: the start comes from the getter.
    static Tween FloatTween(Gauge& g, float end, float duration) {
        return Tween::To<float>(Ref<engine::Object>(&g), [&g] { return g.value; }, [&g](float v) { g.value = v; },
                                end, duration);
    }
};

} // namespace

// The middle values follow from the curves: InCubic is 0.5 cubed, or 0.125, and InSine is 1 -
// cos(45 degrees), or 0.2928932. An Out curve mirrors its In curve, so InBack at -0.0877 pairs
// with OutBack at 1.0877. Both ends are compared exactly, even for curves that overshoot, because
// a tween that ended on 0.9999 would miss its target.
TEST(Easing, TableAtStartMiddleAndEnd) {
    struct Row {
        Ease ease;
        float middle;
    };
    const Row rows[] = {
        {Ease::Linear, 0.5f},         {Ease::InQuad, 0.25f},        {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},      {Ease::InCubic, 0.125f},      {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},     {Ease::InSine, 0.2928932f},   {Ease::OutSine, 0.7071068f},
        {Ease::InOutSine, 0.5f},      {Ease::InCirc, 0.1339746f},   {Ease::OutCirc, 0.8660254f},
        {Ease::InOutCirc, 0.5f},      {Ease::InBack, -0.0876975f},  {Ease::OutBack, 1.0876975f},
        {Ease::OutElastic, 1.015625f}, {Ease::OutBounce, 0.765625f},
    };
    for (const Row& r : rows) {
        // Rows carry no name, so a failure is identified by the number of its Ease value.
        SCOPED_TRACE(static_cast<int>(r.ease));
        EXPECT_EQ(engine::Easing::Evaluate(r.ease, 0.f), 0.f);
        EXPECT_NEAR(engine::Easing::Evaluate(r.ease, 0.5f), r.middle, 1e-5f);
        EXPECT_EQ(engine::Easing::Evaluate(r.ease, 1.f), 1.f);
    }
}

// The tweens share one duration but differ in kind and mostly in ease, so a single pair of steps
// checks them together: 31 frames is 0.484375 s, still running, and frame 32 is 0.5 s, finished.
TEST_F(TweenFixture, EveryKindLandsExactlyOnItsEndOnTheFrameItFinishes) {
    auto& moved = MakeTransform("Moved");
    auto& parent = MakeTransform("Parent");
    // Moves the parent off the origin so that local and world positions differ. A local move
    // written as a world position would leave the child 3 units out in x.
    parent.SetPosition({3.f, 0.f, 0.f});
    auto& child = world.Create("Child", &parent.gameObject()).transform();
    auto& scaled = MakeTransform("Scaled");
    auto& turned = MakeTransform("Turned");
    auto& gauge = MakeGauge("Gauge");
    // Lives on the test's stack and is written by the last tween through a reference, with no
    // scene object holding it.
    Vector3 free;

    // Fractions such as 0.1 and 0.7 have no exact binary form, so start + (end - start) may round
    // to a neighbouring float. Landing bit for bit requires the end value itself to be written on
    // the last frame.
    const Vector3 moveEnd{0.1f, -7.3f, 2.7f}, localEnd{0.3f, 0.7f, -1.1f}, scaleEnd{0.7f, 1.3f, 0.9f};
    const Color tintEnd{0.3f, 0.6f, 0.9f, 0.35f};
    const Quaternion turnEnd = Quaternion::Euler(0.f, 130.f, 0.f);
    std::vector<Tween> tweens = {
        Tween::Move(moved, moveEnd, 0.5f),
        Tween::LocalMove(child, localEnd, 0.5f).SetEase(Ease::InOutSine),
        Tween::Scale(scaled, scaleEnd, 0.5f).SetEase(Ease::OutBack),
        Tween::Rotate(turned, turnEnd, 0.5f).SetEase(Ease::OutElastic),
        FloatTween(gauge, 0.7f, 0.5f).SetEase(Ease::InBack),
        Tween::To<Color>(Ref<engine::Object>(&gauge), [&] { return gauge.tint; }, [&](Color c) { gauge.tint = c; },
                         tintEnd, 0.5f)
            .SetEase(Ease::OutBounce),
        Tween::Value(&gauge, Vector3{1.f, 1.f, 1.f}, Vector3{0.2f, 0.4f, 0.6f}, 0.5f, [&](Vector3 v) { free = v; }),
    };
    world.Step(31);
    for (auto& t : tweens) EXPECT_TRUE(t.IsActive());
    EXPECT_NE(gauge.value, 0.7f);
    world.Step();
    for (auto& t : tweens) EXPECT_FALSE(t.IsActive());
    // Bit for bit, not approximately.
    EXPECT_TRUE(moved.position().x == moveEnd.x && moved.position().y == moveEnd.y && moved.position().z == moveEnd.z);
    EXPECT_TRUE(child.localPosition().x == localEnd.x && child.localPosition().y == localEnd.y &&
                child.localPosition().z == localEnd.z);
    EXPECT_TRUE(scaled.localScale().x == scaleEnd.x && scaled.localScale().y == scaleEnd.y &&
                scaled.localScale().z == scaleEnd.z);
    // A pure yaw leaves x and z at zero, so y and w carry the whole rotation. Comparing them
    // directly also catches a negated quaternion, which would describe the same turn.
    EXPECT_TRUE(turned.rotation().y == turnEnd.y && turned.rotation().w == turnEnd.w);
    EXPECT_EQ(gauge.value, 0.7f);
    EXPECT_TRUE(gauge.tint.r == tintEnd.r && gauge.tint.a == tintEnd.a);
    EXPECT_TRUE(free.x == 0.2f && free.y == 0.4f && free.z == 0.6f);
    // Finished tweens must leave the active set, not merely stop writing.
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// For a tween from 0 to 1 the curve bottoms out near -0.1, roughly 42% of the way through. The
// limit of -0.05 leaves room for frames that miss the lowest point.
TEST_F(TweenFixture, InBackDipsBelowTheStartFirst) {
    auto& gauge = MakeGauge("Icon");
    float lowest = 0.f;
    Tween t = Tween::Value(&gauge, 0.f, 1.f, 0.7f, [&](float v) { lowest = std::min(lowest, v); }).SetEase(Ease::InBack);
    // 0.7 s is 44.8 frames, so the stepping has to cover 45 of them for the tween to be over.
    world.StepSeconds(0.7);
    EXPECT_LT(lowest, -0.05f);
    EXPECT_FALSE(t.IsActive());
}

// From 350 to 10 degrees is 20 degrees one way and 340 the other. Half-way along the short arc is
// 0, the identity; along the long one it would be 180.
TEST_F(TweenFixture, RotationTakesTheShortestWay) {
    auto& t = MakeTransform("Turner");
    t.SetRotation(Quaternion::Euler(0.f, 350.f, 0.f));
    // The returned handle is dropped here, and the tween plays on without it.
    Tween::Rotate(t, Vector3{0.f, 10.f, 0.f}, 0.5f).SetEase(Ease::Linear);
    world.Step(16);
    EXPECT_NEAR(Quaternion::Angle(t.rotation(), Quaternion::identity()), 0.f, 0.05f) << "through 0, not through 180";
}

// The delay is 16 frames. The values are changed to 5 after 8 of them, so a tween that had noted
// its start at creation would still run from 0. At frame 32 the tween is half-way, and 5 + (10 -
// 5) * 0.5 gives 7.5, where a start of 0 would give 5.
TEST_F(TweenFixture, DelayLeavesTheTargetAloneAndReadsTheStartWhenItBegins) {
    auto& gauge = MakeGauge("Fader");
    Transform& t = gauge.transform();
    FloatTween(gauge, 10.f, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear);
    Tween::LocalMove(t, {10.f, 0.f, 0.f}, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear);
    world.Step(8);
    EXPECT_EQ(gauge.value, 0.f);
    EXPECT_EQ(t.localPosition().x, 0.f);
    gauge.value = 5.f;  // someone else moves them during the delay
    t.SetLocalPosition({5.f, 0.f, 0.f});
    world.Step(24);     // a quarter second into the tween
    EXPECT_FLOAT_EQ(gauge.value, 7.5f);
    EXPECT_FLOAT_EQ(t.localPosition().x, 7.5f);
    world.Step(16);
    EXPECT_EQ(gauge.value, 10.f);
    EXPECT_EQ(t.localPosition().x, 10.f);
}

// One loop lasts 16 frames, so the samples fall in the middle and at the end of two loops. At
// frame 16 Restart already shows 0, the start of its second loop, while Yoyo shows 1, its turning
// point. At frame 32 the last loop has no successor, so Restart stays at 1. A loop count of -1
// runs without end.
TEST_F(TweenFixture, LoopsRestartYoyoAndForEver) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<float> atFrames8_16_24_32;
        bool activeAfter;
    };
    const Case cases[] = {
        {LoopType::Restart, 2, {0.5f, 0.f, 0.5f, 1.f}, false},
        {LoopType::Yoyo, 2, {0.5f, 1.f, 0.5f, 0.f}, false},
        {LoopType::Yoyo, -1, {0.5f, 1.f, 0.5f, 0.f}, true},
    };
    for (const Case& c : cases) {
        // A value through getter and setter, and a transform (which the tween loop writes directly).
        auto& gauge = MakeGauge("Looper");
        Tween value = FloatTween(gauge, 1.f, 0.25f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        Tween scale = Tween::LocalMove(gauge.transform(), {1.f, 0.f, 0.f}, 0.25f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        std::vector<float> seenValue, seenMove;
        for (int i = 0; i < 4; ++i) {
            world.Step(8);
            seenValue.push_back(gauge.value);
            seenMove.push_back(gauge.transform().localPosition().x);
        }
        EXPECT_EQ(seenValue, c.atFrames8_16_24_32) << "loops " << c.loops;
        EXPECT_EQ(seenMove, c.atFrames8_16_24_32) << "loops " << c.loops;
        EXPECT_EQ(value.IsActive(), c.activeAfter);
        EXPECT_EQ(scale.IsActive(), c.activeAfter);
        // Ends the endless case before the next use of the world. In the other cases the tween is
        // already over, so Kill must also accept a finished handle.
        value.Kill();
        scale.Kill();
    }
}

// No ease is set, so the expected numbers also fix OutQuad as the default: at a quarter of the
// time it gives 1 - 0.75 * 0.75 = 0.4375. A scale going from 1 to 2 therefore stops at 1.4375 when
// time does.
TEST_F(TweenFixture, ScaledByDefaultUnscaledOnRequest) {
    auto& scaled = MakeGauge("Scaled");
    auto& unscaled = MakeGauge("Unscaled");
    FloatTween(scaled, 1.f, 0.5f);
    FloatTween(unscaled, 1.f, 0.5f).SetIgnoreTimeScale();
    Tween::Scale(scaled.transform(), 2.f, 0.5f);
    Tween::Scale(unscaled.transform(), 2.f, 0.5f).SetIgnoreTimeScale();
    world.Step(8);
    engine::Time::SetTimeScale(0.f);  // the game is paused a quarter of the way in
    // Brings the total to 32 frames, the full 0.5 s for tweens that ignore the time scale.
    world.Step(24);
    EXPECT_EQ(scaled.value, 0.4375f) << "OutQuad at a quarter";
    EXPECT_EQ(scaled.transform().localScale().x, 1.4375f);
    EXPECT_EQ(unscaled.value, 1.f);
    EXPECT_EQ(unscaled.transform().localScale().x, 2.f);
}

// Both tweens belong to the same game object but have different targets, the component and its
// transform. Killing by one leaves the other alone, which is why two calls are needed and each
// reports 1.
TEST_F(TweenFixture, AKilledTweenNeverCallsBack) {
    auto& gauge = MakeGauge("Popup");
    int updates = 0, completions = 0;
    Tween t = FloatTween(gauge, 1.f, 0.5f)
                  .OnUpdate(&gauge, [&] { ++updates; })
                  .OnComplete(&gauge, [&] { ++completions; });
    Tween scale = Tween::Scale(gauge.transform(), 3.f, 0.5f)
                      .OnUpdate(&gauge, [&] { ++updates; })
                      .OnComplete(&gauge, [&] { ++completions; });
    world.Step(10);
    const int updatesBefore = updates;
    EXPECT_EQ(Tween::Kill(gauge), 1);
    EXPECT_EQ(Tween::Kill(gauge.transform()), 1);
    // Read after the kill, so these also become the reference for checking that later frames write
    // nothing.
    const float where = gauge.value, scaleWhere = gauge.transform().localScale().x;
    // Only 22 frames were left, so 40 more would surely have reached the completion callbacks.
    world.Step(40);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(gauge.value, where) << "killed where it was";
    EXPECT_EQ(gauge.transform().localScale().x, scaleWhere);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(scale.IsActive());
}

// The flag decides whether callbacks run, not where the value lands: the rig ends at 5 either way.
// For the sequence, completing means jumping over a whole second of interval and still running the
// callback behind it when callbacks are wanted.
TEST_F(TweenFixture, CompleteJumpsToTheEndWithOrWithoutCallbacks) {
    for (bool withCallbacks : {true, false}) {
        auto& rig = MakeTransform("Rig");
        auto& owner = MakeGauge("Owner");
        int completions = 0, sequenceCallbacks = 0;
        Tween::Move(rig, {5.f, 0.f, 0.f}, 0.5f).OnComplete(&owner, [&] { ++completions; });
        Sequence s = Sequence::Create();
        s.AppendInterval(1.f).AppendCallback(&owner, [&] { ++sequenceCallbacks; });
        world.Step(4);
        // Completing by target returns how many tweens it finished, here the single move on the
        // rig.
        EXPECT_EQ(Tween::Complete(rig, withCallbacks), 1);
        s.Complete(withCallbacks);
        EXPECT_EQ(rig.position().x, 5.f);
        EXPECT_EQ(completions, withCallbacks ? 1 : 0);
        EXPECT_EQ(sequenceCallbacks, withCallbacks ? 1 : 0);
        world.Step(40);
        EXPECT_EQ(completions, withCallbacks ? 1 : 0) << "never twice";
    }
}

// The timeline is move and scale from 0 to 0.5 s, the callback at 0.5, the second move from 0.5 to
// 0.75 and the interval up to 1.0. Insert uses an absolute time, so its value runs from 0.25 to
// 0.5 beside the first pair and adds nothing to the length.
TEST_F(TweenFixture, ASequencePlaysAppendsInTurnAndJoinsInParallel) {
    auto& icon = MakeTransform("Icon");
    auto& count = MakeTransform("Count");
    auto& owner = MakeGauge("Screen");
    std::vector<std::string> calls;
    Sequence s = Sequence::Create();
    s.Append(Tween::Move(icon, {2.f, 0.f, 0.f}, 0.5f).SetEase(Ease::Linear))
        .Join(Tween::Scale(icon, 3.f, 0.5f).SetEase(Ease::Linear))
        .AppendCallback(&owner, [&] { calls.push_back("moved"); })
        .Append(Tween::Move(count, {0.f, 4.f, 0.f}, 0.25f).SetEase(Ease::Linear))
        .AppendInterval(0.25f)
        .Insert(0.25f, Tween::Value(&owner, 0.f, 1.f, 0.25f, [&](float v) { owner.value = v; }).SetEase(Ease::Linear));
    s.OnComplete(&owner, [&] { calls.push_back("done"); });
    EXPECT_DOUBLE_EQ(s.FullDuration(), 1.0);

    world.Step(16);  // 0.25 s: both joined tweens are half-way at once
    EXPECT_FLOAT_EQ(icon.position().x, 1.f);
    EXPECT_FLOAT_EQ(icon.localScale().x, 2.f);
    // Its tween is due at 0.5 s, so being part of a running sequence must not move it yet.
    EXPECT_EQ(count.position().y, 0.f);
    world.Step(8);
    EXPECT_FLOAT_EQ(owner.value, 0.5f) << "inserted at 0.25 s";
    world.Step(8);  // 0.5 s
    EXPECT_EQ(calls, std::vector<std::string>{"moved"});
    // Frame 40 is 0.625 s, half-way through the second move: 4 * 0.5 = 2.
    world.Step(8);
    EXPECT_FLOAT_EQ(count.position().y, 2.f);
    world.Step(24);  // 1 s: the interval ends the sequence
    EXPECT_EQ(count.position().y, 4.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"moved", "done"}));
    EXPECT_FALSE(s.IsActive());
}

// One pass lasts 32 frames. The leading callback fires at the start of both passes, so it has run
// twice by frame 40, while the trailing one has run once. The scale must go back to 1 for the
// second pass; continuing from 4 would put the half-way point at 3 instead of 1.5.
TEST_F(TweenFixture, SequenceLoopsRewindAndReplayTheirCallbacks) {
    auto& t = MakeTransform("Blinker");
    auto& owner = MakeGauge("Owner");
    int starts = 0, ticks = 0;
    Sequence s = Sequence::Create();
    s.AppendCallback(&owner, [&] { ++starts; })
        .Append(Tween::Scale(t, 2.f, 0.25f).SetEase(Ease::Linear))
        .Append(Tween::Scale(t, 4.f, 0.25f).SetEase(Ease::Linear))
        .AppendCallback(&owner, [&] { ++ticks; })
        .SetLoops(2);
    world.Step(40);  // 0.625 s: a quarter into the second loop
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(ticks, 1);
    EXPECT_FLOAT_EQ(t.localScale().x, 1.5f) << "rewound to the first start, then half-way to 2";
    // Reaches frame 64, the end of the second and last pass.
    world.Step(24);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(t.localScale().x, 4.f);
}

TEST_F(TweenFixture, ASequenceCannotChangeOnceItRuns) {
    auto& t = MakeTransform("Late");
    Sequence s = Sequence::Create();
    s.Append(Tween::Scale(t, 2.f, 0.5f));
    world.Step();
    // The expected error is announced before the call that logs it, and the count afterwards
    // checks that it came exactly once.
    testsupport::LogCapture::ExpectError("cannot change once it runs");
    s.Append(Tween::Scale(t, 3.f, 0.5f));
    EXPECT_EQ(testsupport::LogCapture::Count(engine::LogLevel::Error, "cannot change"), 1);
}

// Three lifetimes are mixed: a target that dies while its callback owner lives, a callback owner
// that dies while its target lives, and a free value whose owner dies. A dead target or owner ends
// the tween without completing it; a dead callback owner costs just the callback, so the survivor
// still arrives at 1.
TEST_F(TweenFixture, ADestroyedTargetEndsItsTweensQuietly) {
    auto& doomed = MakeTransform("Doomed");
    auto& listener = MakeGauge("Listener");
    auto& viewOwner = MakeGauge("View");
    int completions = 0, otherCompletions = 0;
    Tween onDoomed = Tween::Move(doomed, {1.f, 1.f, 1.f}, 0.5f).OnComplete(&listener, [&] { ++completions; });
    // A callback whose owner dies: the tween plays on, the callback is dropped.
    auto& survivor = MakeTransform("Survivor");
    Tween::Move(survivor, {1.f, 0.f, 0.f}, 0.5f).OnComplete(&viewOwner, [&] { ++otherCompletions; });
    // A free value owned by the dying object.
    float last = -1.f;
    Tween owned = Tween::Value(&doomed.gameObject(), 0.f, 1.f, 0.5f, [&](float v) { last = v; });
    world.Step(8);
    world.scene().Destroy(doomed.gameObject());
    world.scene().Destroy(viewOwner.gameObject());
    world.Step();
    // Taken one step after the Destroy calls, so a write during the frame of destruction is
    // tolerated and later ones are not.
    const float lastSeen = last;
    world.Step(40);
    EXPECT_FALSE(onDoomed.IsActive());
    EXPECT_FALSE(owned.IsActive());
    EXPECT_EQ(last, lastSeen);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(otherCompletions, 0);
    EXPECT_EQ(survivor.position().x, 1.f);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// The punch goes from 1 out to 1 + 1.4 = 2.4 and back. Its 0.4 s is 25.6 frames, so a frame need
// not hit the peak exactly, hence the tolerance. The return is exact for both effects, otherwise
// repeated punches or shakes would let the object drift.
TEST_F(TweenFixture, PunchAndShakeEndWhereTheyBegan) {
    auto& punched = MakeTransform("Count");
    auto& shaken = MakeTransform("Camera");
    shaken.SetLocalPosition({1.f, 2.f, 3.f});
    float biggest = 1.f, farthest = 0.f;
    Tween::PunchScale(punched, Vector3{1.4f, 1.4f, 1.4f}, 0.4f, 0, 0.f)
        .OnUpdate(&punched, [&] { biggest = std::max(biggest, punched.localScale().x); });
    Tween::ShakePosition(shaken, 2.f, 1.f, 10, 90.f)
        .OnUpdate(&shaken, [&] { farthest = std::max(farthest, Vector3::Distance(shaken.localPosition(), {1.f, 2.f, 3.f})); });
    // Covers the shake's whole 2 s; the punch ends well before.
    world.StepSeconds(2.0);
    EXPECT_NEAR(biggest, 2.4f, 0.01f) << "out to start + punch once";
    EXPECT_EQ(punched.localScale().x, 1.f);
    EXPECT_GT(farthest, 0.2f);
    EXPECT_TRUE(shaken.localPosition().x == 1.f && shaken.localPosition().y == 2.f && shaken.localPosition().z == 3.f);
}

TEST_F(TweenFixture, ACallbackMayStartTheNextTweenOnTheSameTarget) {
    auto& t = MakeTransform("Button");
    auto& owner = MakeGauge("Owner");
    // Press then release, as a button animation chains them.
    Tween::Scale(t, 0.95f, 0.25f).OnComplete(&owner, [&] { Tween::Scale(t, 1.f, 0.25f); });
    // On this frame the first tween ends and its callback starts the second while tweens are being
    // updated, so the system must cope with additions at that moment. The target still shows 0.95,
    // yet already counts as tweening.
    world.Step(16);
    EXPECT_EQ(t.localScale().x, 0.95f);
    EXPECT_TRUE(Tween::IsTweening(t));
    // The release takes its own 16 frames from there, so no frame may be lost between the two.
    world.Step(16);
    EXPECT_EQ(t.localScale().x, 1.f);
    EXPECT_FALSE(Tween::IsTweening(t));
}

TEST_F(TweenFixture, APlainOwnerOwnsItsFreeValues) {
    // A presenter that is no scene object: killing by it, and its death, end what it started.
    struct Presenter : engine::Trackable {};
    auto kept = std::make_unique<Presenter>();
    auto dropped = std::make_unique<Presenter>();
    float keptValue = 0.f, droppedValue = 0.f;
    Tween k = Tween::Value(kept.get(), 0.f, 1.f, 0.5f, [&](float v) { keptValue = v; });
    Tween d = Tween::Value(dropped.get(), 0.f, 1.f, 0.5f, [&](float v) { droppedValue = v; });
    world.Step(8);
    // Two ways of ending are compared: an explicit kill through the owner, and the owner's
    // destruction on the next line with no kill at all.
    EXPECT_EQ(Tween::Kill(*kept), 1);
    dropped.reset();
    const float keptAt = keptValue, droppedAt = droppedValue;
    world.Step(32);
    // Shows that the value had been moving, since an unchanged 0 would satisfy the comparison
    // after it too.
    EXPECT_GT(keptAt, 0.f);
    EXPECT_EQ(keptValue, keptAt);
    EXPECT_EQ(droppedValue, droppedAt);
    EXPECT_FALSE(k.IsActive());
    EXPECT_FALSE(d.IsActive());
}
