/*
 * Exercises the push-based sources: the message broker, reactive properties, subjects and streams
 * driven by time, and then the ways to tie a subscription to something else's lifetime.
 * Subscribing returns a token, and values arrive until that token is disposed or the holder it was
 * given to ends it. The sources differ at the start: a property sends its current value at once,
 * while the broker and a subject send only what comes later. The broker belongs to the current
 * engine and the timed streams move with its frames, so those tests create a world first.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/rx/MessageBroker.h"
#include "engine/rx/ReactiveProperty.h"

using engine::CompositeDisposable;
using engine::Disposable;
using engine::DisposeOn;
using engine::MessageBroker;
using engine::Observable;
using engine::ReactiveProperty;
using testsupport::TestWorld;

namespace {

struct ScreenResized {
    int width = 0, height = 0;
};
// Carries no data: its type alone decides who receives it.
struct OtherMessage {};

// Has no behaviour of its own; it only gives subscriptions a component to be tied to.
struct Holder : engine::Component {};

} // namespace

// --- message broker -----------------------------------------------------------------------

TEST(MessageBroker, DeliversInSubscriptionOrderOnlyToThePresentAndOnlyItsClass) {
    TestWorld world;
    auto& broker = MessageBroker::Default();
    std::vector<std::string> heard;
    broker.Publish(ScreenResized{1, 1});  // nobody listens yet: not replayed later
    Disposable a = broker.Receive<ScreenResized>().Subscribe([&](const ScreenResized& m) {
        heard.push_back("a" + std::to_string(m.width));
    });
    Disposable b = broker.Receive<ScreenResized>().Subscribe([&](const ScreenResized& m) {
        heard.push_back("b" + std::to_string(m.width));
    });
    Disposable other = broker.Receive<OtherMessage>().Subscribe([&](const OtherMessage&) { heard.push_back("other"); });
    broker.Publish(ScreenResized{2, 1});
    EXPECT_EQ(heard, (std::vector<std::string>{"a2", "b2"}));
}

TEST(MessageBroker, DisposingInsideAHandlerSparesTheOthers) {
    TestWorld world;
    auto& broker = MessageBroker::Default();
    std::vector<std::string> heard;
    // Declared ahead of the subscriptions because the handlers capture these tokens by reference
    // and dispose them while a publish is running.
    Disposable first, second, third;
    first = broker.Receive<ScreenResized>().Subscribe([&](const ScreenResized&) {
        heard.push_back("first");
        first.Dispose();  // itself, while it runs
    });
    second = broker.Receive<ScreenResized>().Subscribe([&](const ScreenResized&) {
        heard.push_back("second");
        // Takes effect within the same publish: third is still waiting for its turn and is passed
        // over. In the second publish this disposes an ended token again, which changes nothing.
        third.Dispose();  // a later one of the same publish
    });
    third = broker.Receive<ScreenResized>().Subscribe([&](const ScreenResized&) { heard.push_back("third"); });
    Disposable fourth = broker.Receive<ScreenResized>().Subscribe([&](const ScreenResized&) { heard.push_back("fourth"); });
    broker.Publish(ScreenResized{});
    broker.Publish(ScreenResized{});
    // Round one runs first, second and fourth; round two runs second and fourth.
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "fourth", "second", "fourth"}));
}

TEST(MessageBroker, EachEngineHasItsOwnBroker) {
    int heard = 0;
    {
        TestWorld first;
        // Bound to the first engine's broker, since that engine is the current one at this point.
        Disposable d = MessageBroker::Default().Receive<OtherMessage>().Subscribe([&](const OtherMessage&) { ++heard; });
        TestWorld second;  // the current engine now
        // Default now returns the second engine's broker, so the subscription above hears nothing.
        MessageBroker::Default().Publish(OtherMessage{});
    }
    EXPECT_EQ(heard, 0);
}

// --- reactive properties ------------------------------------------------------------------

TEST(ReactiveProperty, SubscriberSeesTheCurrentValueFirstThenOnlyChanges) {
    ReactiveProperty<int> coins(5);
    const engine::IReadOnlyReactiveProperty<int>& readOnly = coins;
    std::vector<int> all, changes;
    Disposable a = readOnly.Subscribe([&](const int& v) { all.push_back(v); });
    // Skip(1) swallows the current value sent on subscribing, which leaves only later
    // notifications.
    Disposable b = readOnly.Skip(1).Subscribe([&](const int& v) { changes.push_back(v); });
    coins.SetValue(5);  // same value: nothing
    coins.SetValue(7);
    // Notifies although the value is equal, which gives both lists their second 7.
    coins.SetValueAndForceNotify(7);
    a.Dispose();
    // Only the second subscriber is left to hear 8.
    coins.SetValue(8);
    EXPECT_EQ(all, (std::vector<int>{5, 7, 7}));
    EXPECT_EQ(changes, (std::vector<int>{7, 7, 8}));
    EXPECT_EQ(readOnly.Value(), 8);
}

TEST(ReactiveProperty, CopiesTakeTheValueButNotTheSubscribers) {
    ReactiveProperty<std::string> name("Ada");
    std::vector<std::string> heard;
    Disposable d = name.Subscribe([&](const std::string& v) { heard.push_back(v); });
    ReactiveProperty<std::string> copy = name;
    // The copy starts with "Ada" but without subscribers, so this change goes unheard.
    copy.SetValue("Bea");
    name = copy;  // assignment is a SetValue: the original's subscriber hears it
    EXPECT_EQ(heard, (std::vector<std::string>{"Ada", "Bea"}));
    EXPECT_FALSE(copy.HasObservers());
}

TEST(ReactiveProperty, AHandlerMaySetTheValueAgain) {
    ReactiveProperty<int> level(0);
    std::vector<int> heard;
    // Clamps from inside its own notification: later subscribers get the clamped value only.
    Disposable clamp = level.Skip(1).Subscribe([&](const int& v) {
        if (v > 10) level.SetValue(10);
    });
    Disposable watch = level.Subscribe([&](const int& v) { heard.push_back(v); });
    // The clamp sees 15 and sets 10 from inside. That inner notification reaches the clamp again,
    // which leaves 10 alone and so ends the recursion, and then watch. The outer 15 is not passed
    // on to watch afterwards.
    level.SetValue(15);
    EXPECT_EQ(level.Value(), 10);
    EXPECT_EQ(heard, (std::vector<int>{0, 10}));
}

TEST(Subject, DeliversValuesSentAfterSubscribing) {
    engine::Subject<int> s;
    s.OnNext(1);
    std::vector<int> heard;
    Disposable d = s.AsObservable().Where([](const int& v) { return v % 2 == 0; }).Subscribe([&](const int& v) {
        heard.push_back(v);
    });
    for (int i = 2; i <= 5; ++i) s.OnNext(i);
    d.Dispose();
    // 6 would pass the filter, so its absence from the list is due to the disposed token.
    s.OnNext(6);
    EXPECT_EQ(heard, (std::vector<int>{2, 4}));
}

// --- time-driven streams ------------------------------------------------------------------

TEST(Observable, TimersIntervalsAndFramesFireOnTheirFrames) {
    TestWorld world;  // 1/64 s a frame: 0.5 s is frame 32
    std::vector<uint64_t> timer, interval, unscaled;
    int frames = 0;
    // The handlers note the frame they run in, so the lists show when they fired and how often.
    auto frameNow = [] { return engine::Time::frameCount(); };
    Disposable t = Observable::Timer(0.5).Subscribe([&](const int64_t&) { timer.push_back(frameNow()); });
    Disposable i = Observable::Interval(0.25).Subscribe([&](const int64_t&) { interval.push_back(frameNow()); });
    // The second argument makes the timer count unscaled time, which the time scale below does not
    // touch.
    Disposable u = Observable::Timer(0.25, true).Subscribe([&](const int64_t&) { unscaled.push_back(frameNow()); });
    Disposable f = Observable::EveryUpdate().Subscribe([&](const int64_t&) { ++frames; });
    // Set after subscribing and still honoured, since the streams measure time as frames pass.
    engine::Time::SetTimeScale(0.5f);  // scaled time now runs at half speed
    world.Step(64);
    // At half speed 0.5 s takes 1 s of frames, 64 in all, and each 0.25 s interval takes 32. The
    // unscaled 0.25 s is over at frame 16.
    EXPECT_EQ(timer, (std::vector<uint64_t>{64}));
    EXPECT_EQ(interval, (std::vector<uint64_t>{32, 64}));
    EXPECT_EQ(unscaled, (std::vector<uint64_t>{16}));
    EXPECT_EQ(frames, 64);
}

TEST(Observable, ADisposedTimerNeverFires) {
    TestWorld world;
    int fired = 0;
    Disposable t = Observable::Timer(0.5).Subscribe([&](const int64_t&) { ++fired; });
    // One frame short of the 32 that 0.5 s takes; the ten frames after disposing go well past it.
    world.Step(31);
    t.Dispose();
    world.Step(10);
    EXPECT_EQ(fired, 0);
}

// --- lifetimes ----------------------------------------------------------------------------

TEST(Lifetimes, SubscriptionsTiedToAComponentEndWithIt) {
    TestWorld world;
    auto& broker = MessageBroker::Default();
    auto& untilDestroyed = world.CreateWith<Holder>("Destroyed");
    auto& untilDeactivated = world.CreateWith<Holder>("Deactivated");
    std::vector<std::string> heard;
    // AddTo hands the token to the component, so no variable has to keep it alive.
    broker.Receive<OtherMessage>().Subscribe([&](const OtherMessage&) { heard.push_back("destroyed"); }).AddTo(untilDestroyed);
    broker.Receive<OtherMessage>()
        .Subscribe([&](const OtherMessage&) { heard.push_back("deactivated"); })
        .AddTo(untilDeactivated, DisposeOn::Deactivated);
    Observable::EveryUpdate().Subscribe([&](const int64_t&) { heard.push_back("frame"); }).AddTo(untilDestroyed);

    untilDestroyed.SetEnabled(false);  // a disabled holder keeps its subscriptions
    broker.Publish(OtherMessage{});
    world.Step();
    untilDeactivated.gameObject().SetActive(false);
    // Takes effect during the next step, after that frame's update has been sent out.
    world.scene().Destroy(untilDestroyed.gameObject());
    world.Step();
    broker.Publish(OtherMessage{});
    world.Step();
    // The first publish reaches both holders and the first step adds a frame. The second frame
    // comes from the step that carries out the destruction; the last publish and step add nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"destroyed", "deactivated", "frame", "frame"}));
}

TEST(Lifetimes, CompositeEndsEverythingItHoldsAndLaterAdditions) {
    engine::Subject<int> s;
    int heard = 0;
    CompositeDisposable group;
    s.Subscribe([&](const int&) { ++heard; }).AddTo(group);
    // Adds to the group just as AddTo does.
    group += s.Subscribe([&](const int&) { ++heard; });
    s.OnNext(1);
    // Ends what the group holds but leaves it usable, unlike Dispose, after which additions end at
    // once.
    group.Clear();
    s.OnNext(2);
    s.Subscribe([&](const int&) { ++heard; }).AddTo(group);
    group.Dispose();
    s.Subscribe([&](const int&) { ++heard; }).AddTo(group);  // ended at once
    s.OnNext(3);
    // Both calls come from the first value; by the second and third, no subscription was alive.
    EXPECT_EQ(heard, 2);
    EXPECT_FALSE(s.HasObservers());
}
