/*
 * Checks the animator's state machine from the outside: a test sets parameters or names a state,
 * steps the world by a known time, then reads the state, its normalised time and the events
 * raised. Most of the expected numbers follow from the clip lengths and event times in the
 * fixture's controller. Each test builds its own world, so parameters and states never carry over
 * between tests. The last ones turn to loading, with a template that names its controller and with
 * files that are broken or absent.
 */
#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "LogCapture.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"

using namespace engine;
using animtest::AnimWorld;
using animtest::EventRecorder;
using testsupport::LogCapture;

namespace {

using Lines = std::vector<std::string>;

// An empty component that serves only as the owner of state hooks, on an object that can be
// destroyed while the animator lives on.
struct Listener : Component {};

} // namespace

TEST(Animator, ClipEventsFireOncePerPassInOrderWhateverTheFrames) {
    // Chopping is a 0.5 s loop with events at a quarter, a half and the end of each pass: one
    // second of it is two passes, whether it comes in small frames, uneven ones or all at once.
    const struct {
        const char* name;
        // The frame lengths are sums of powers of two and add up to exactly one second in binary,
        // so rounding cannot push the last event, at the very end of the second pass, out of the
        // run.
        std::vector<double> frames;
    } cases[] = {
        {"sixty-four frames", std::vector<double>(64, 1.0 / 64.0)},
        {"uneven frames", {0.25, 0.5, 0.25}},
        {"one frame of a second", {1.0}},
    };
    // The controller text lists FinalAction first, at time 1.0, but events are raised by time:
    // 0.25, 0.5, then 1.0.
    const Lines expected = {"StartAction", "Action 3", "FinalAction", "StartAction", "Action 3", "FinalAction"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimWorld w;
        EventRecorder* recorder = nullptr;
        Animator& a = w.Woodcutter(&recorder);
        Lines raised;
        // A second way to hear the same events: subscribers get the event itself, so its name
        // comes without the number that the recorder adds.
        Disposable sub = a.OnAnimationEvent.Subscribe([&](const AnimationEvent& e) { raised.push_back(e.name); });
        a.SetTrigger("Chop");
        for (double dt : c.frames) w.Step(1, dt);
        EXPECT_EQ(AnimWorld::StateOf(a), "Chop");
        EXPECT_EQ(recorder->log, expected);
        EXPECT_EQ(raised, (Lines{"StartAction", "Action", "FinalAction", "StartAction", "Action", "FinalAction"}));
        // Normalised time counts passes and does not wrap: 1 s / 0.5 s = 2. It also shows that the
        // trigger is taken before the first frame's time is spent, since none of the second went
        // to Idle.
        EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 2.f, 1e-5f);
    }
}

TEST(Animator, ATriggerIsUsedUpByTheTransitionThatTakesIt) {
    AnimWorld w;
    EventRecorder* recorder = nullptr;
    Animator& a = w.Woodcutter(&recorder);
    a.SetTrigger("Pick");
    w.Step();
    EXPECT_EQ(AnimWorld::StateOf(a), "PickItem");
    EXPECT_FALSE(a.IsTriggerSet("Pick"));

    // The clip takes 0.8 s and leaves at exit time 1.0, so a second is enough to be back in Idle.
    // A trigger still set would have started another pass.
    w.StepSeconds(1.0);
    EXPECT_EQ(AnimWorld::StateOf(a), "Idle") << "back after the clip, and not picked up again";
    EXPECT_EQ(recorder->log, (Lines{"CollectAction"}));

    // Set while no transition can take it (already picking up), it waits; a reset drops it.
    a.SetTrigger("Pick");
    w.Step();
    a.SetTrigger("Pick");
    w.Step();
    EXPECT_EQ(AnimWorld::StateOf(a), "PickItem");
    EXPECT_TRUE(a.IsTriggerSet("Pick"));
    a.ResetTrigger("Pick");
    // Had the trigger survived, a second pass would start at about 0.8 s and log a third
    // CollectAction about 0.4 s later, well inside these two seconds.
    w.StepSeconds(2.0);
    EXPECT_EQ(AnimWorld::StateOf(a), "Idle");
    EXPECT_EQ(recorder->log, (Lines{"CollectAction", "CollectAction"}));
}

TEST(Animator, ALongFrameGoesOnInTheNextStatePastAnExitTime) {
    AnimWorld w;
    Animator& a = w.Woodcutter();
    ASSERT_TRUE(a.Play("PickItem"));
    w.Step(1, 1.0);  // 0.8 s of picking up, then 0.2 s of standing
    EXPECT_EQ(AnimWorld::StateOf(a), "Idle");
    // Idle is 1 s long, so the 0.2 s left over from the frame reads as 0.2.
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 0.2f, 1e-4f);
}

TEST(Animator, ParametersDriveTheTransitions) {
    AnimWorld w;
    Animator& a = w.Woodcutter();
    EXPECT_EQ(a.GetInteger("Logs"), 2) << "the default from the file";
    const struct {
        const char* step;
        std::function<void()> change;
        const char* state;
        // Only the Walk to Idle transition has a duration, 0.25 s, so only that row is still
        // fading after its frame. The current state is already the target during a fade.
        bool inTransition;
    } timeline[] = {
        {"walks when the speed goes up", [&] { a.SetFloat("Speed", 1.f); }, "Walk", false},
        {"stands, fading, when it drops", [&] { a.SetFloat("Speed", 0.f); }, "Idle", true},
        {"chops on the trigger", [&] { a.SetTrigger("Chop"); }, "Chop", false},
        {"a count that is not zero keeps it chopping", [&] { a.SetInteger("Logs", 1); }, "Chop", false},
        {"stops when the logs are gone", [&] { a.SetInteger("Logs", 0); }, "Idle", false},
        {"by hashed id", [&] { a.SetFloat(Animator::StringToHash("Speed"), 0.5f); }, "Walk", false},
    };
    // The rows build on each other: each starts from the state and parameters the row before left,
    // so their order matters.
    for (const auto& t : timeline) {
        SCOPED_TRACE(t.step);
        t.change();
        w.Step();
        EXPECT_EQ(AnimWorld::StateOf(a), t.state);
        EXPECT_EQ(a.IsInTransition(0), t.inTransition);
    }
    EXPECT_EQ(a.GetFloat(Animator::StringToHash("Speed")), 0.5f);
}

TEST(Animator, UnknownParametersAreWarnedAboutOnceAndIgnored) {
    AnimWorld w;
    Animator& a = w.Woodcutter();
    // Three calls with the same unknown name give one warning, which keeps a call made every frame
    // from flooding the log.
    for (int i = 0; i < 3; ++i) a.SetFloat("Jump", 1.f);
    // A setter of the wrong type is warned about as well, and the float keeps its value of 0.
    a.SetBool("Speed", true);
    EXPECT_EQ(LogCapture::Count(LogLevel::Warning, "no parameter 'Jump'"), 1);
    EXPECT_TRUE(LogCapture::Contains(LogLevel::Warning, "parameter 'Speed' is a float, not a bool"));
    EXPECT_EQ(a.GetFloat("Speed"), 0.f);
    EXPECT_FALSE(a.HasParameter("Jump"));
}

TEST(Animator, LayerWeightsReadBackAndSilenceTheirClips) {
    AnimWorld w;
    EventRecorder* recorder = nullptr;
    Animator& a = w.Woodcutter(&recorder);
    ASSERT_EQ(a.layerCount(), 2);
    EXPECT_EQ(a.GetLayerIndex("Carry"), 1);
    EXPECT_EQ(a.GetLayerName(1), "Carry");
    EXPECT_EQ(a.GetLayerWeight(0), 1.f);
    EXPECT_EQ(a.GetLayerWeight(1), 0.f) << "from the file";
    // Weights are held within 0 to 1, so 1.5 reads back as 1 and -2 as 0; NaN, which no comparison
    // would clamp, becomes 0.
    const struct {
        float set, read;
    } weights[] = {{0.75f, 0.75f}, {1.5f, 1.f}, {-2.f, 0.f}, {NAN, 0.f}};
    for (const auto& c : weights) {
        a.SetLayerWeight(1, c.set);
        EXPECT_EQ(a.GetLayerWeight(1), c.read) << "set " << c.set;
    }

    // Weight 0 silences the layer but does not stop it: it still moves from Empty to Hold, and
    // passes the Shift event at half a second unheard.
    a.SetBool("Carrying", true);
    w.StepSeconds(1.0);
    EXPECT_EQ(AnimWorld::StateOf(a, 1), "Hold");
    EXPECT_TRUE(recorder->log.empty()) << "a layer at weight 0 raises no events";
    a.SetLayerWeight(1, 1.f);
    // Another second of the 1 s Hold loop passes the halfway mark once, so there is one Shift; the
    // one missed at weight 0 is not made up for.
    w.StepSeconds(1.0);
    EXPECT_EQ(recorder->log, (Lines{"Shift"}));

    a.SetLayerWeight(5, 1.f);
    EXPECT_TRUE(LogCapture::Contains(LogLevel::Warning, "no layer 5"));
    EXPECT_EQ(a.GetLayerWeight(5), 0.f);
}

TEST(Animator, StateHooksHearEnterAndExitUntilTheirOwnerDies) {
    AnimWorld w;
    Animator& a = w.Woodcutter();
    Lines log;
    auto& listener = w.CreateWith<Listener>("Listener");
    a.AddStateHook(
        &listener, "Chop", [&](const AnimatorStateInfo& s) { log.push_back("enter " + s.name()); },
        [&](const AnimatorStateInfo& s) { log.push_back("exit " + s.name()); });
    // An empty state name hooks every state on every layer, which is why "Empty" from the Carry
    // layer turns up in the log too.
    a.AddStateHook(&listener, "", [&](const AnimatorStateInfo& s) { log.push_back("any enter " + s.name()); });

    w.Step();
    EXPECT_EQ(log, (Lines{"any enter Idle", "any enter Empty"})) << "first states are entered at the first update";
    a.SetTrigger("Chop");
    w.Step();
    // The hooks run inside this call, so the log is compared before another frame. The fade is
    // given in seconds: two steps of 0.25 s finish it.
    ASSERT_TRUE(a.CrossFade("PickItem", 0.5f));
    EXPECT_EQ(log, (Lines{"any enter Idle", "any enter Empty", "enter Chop", "any enter Chop", "exit Chop",
                          "any enter PickItem"}));
    EXPECT_EQ(AnimWorld::StateOf(a), "PickItem") << "at once, not at the next update";
    EXPECT_TRUE(a.IsInTransition(0));
    w.StepSeconds(0.25);
    EXPECT_TRUE(a.IsInTransition(0));
    w.StepSeconds(0.25);
    EXPECT_FALSE(a.IsInTransition(0));

    // With the owner gone its hooks must stay silent. The two plays would otherwise add four
    // lines: entering Chop twice over, leaving it, and entering Idle.
    w.scene().DestroyNow(listener.gameObject());
    a.Play("Chop");
    a.Play("Idle");
    EXPECT_EQ(log.size(), 6u);
}

TEST(Animator, PlayFindsTheStateInItsLayer) {
    LogCapture::ExpectError("no state");
    AnimWorld w;
    Animator& a = w.Woodcutter();
    // Without a layer argument the state is looked up across the layers; Hold exists only in
    // Carry, so Base is left alone.
    EXPECT_TRUE(a.Play("Hold"));
    EXPECT_EQ(AnimWorld::StateOf(a, 1), "Hold");
    EXPECT_EQ(AnimWorld::StateOf(a, 0), "Idle");
    // Idle exists, but not in layer 1, and a named layer is the only one searched. This and "Fly"
    // make the two errors counted below.
    EXPECT_FALSE(a.Play("Idle", 1));
    EXPECT_FALSE(a.Play("Fly"));
    EXPECT_EQ(LogCapture::Count(LogLevel::Error, "no state"), 2);
    // The third argument is a normalised start time, so Chop begins halfway through its clip.
    EXPECT_TRUE(a.Play("Chop", 0, 0.5f));
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-6f);
}

TEST(Animator, ADisabledAnimatorKeepsItsStateAndTime) {
    AnimWorld w;
    EventRecorder* recorder = nullptr;
    Animator& a = w.Woodcutter(&recorder);
    a.Play("Chop");
    // 0.25 s is half of the 0.5 s clip, so the event lying exactly on 0.5 has been raised as well.
    w.StepSeconds(0.25);
    a.SetEnabled(false);
    w.StepSeconds(1.0);
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    EXPECT_EQ(recorder->log, (Lines{"StartAction", "Action 3"}));
    a.SetEnabled(true);
    // The remaining quarter second reaches the clip's end: only FinalAction is added, and neither
    // earlier event is repeated.
    w.StepSeconds(0.25);
    EXPECT_EQ(recorder->log, (Lines{"StartAction", "Action 3", "FinalAction"}));
}

TEST(Animator, ATemplateNamesTheControllerFileAndTheSpeed) {
    AnimWorld w;
    auto asset = TemplateAsset::Parse(R"({
        "name": "Woodcutter",
        "components": {"Animator": {"_controller": "Animators/Woodcutter", "_speed": 2.0}}
    })",
                                      "Test/Woodcutter", "test");
    ASSERT_TRUE(asset);
    GameObject* o = Instantiate(*asset);
    ASSERT_TRUE(o);
    Animator* a = o->GetComponent<Animator>();
    ASSERT_TRUE(a && a->controller());
    w.StepSeconds(0.25);
    EXPECT_EQ(a->GetCurrentStateInfo(0).name(), "Idle");
    // 0.25 s at speed 2 plays 0.5 s of the clip.
    EXPECT_NEAR(a->GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-5f) << "a 1 s idle at double speed";
}

TEST(Animator, ABrokenControllerFileIsReportedByKeyAndLeavesTheAnimatorIdle) {
    const struct {
        const char* name;
        const char* text;
        // A part of the message, mostly the path of keys to the faulty entry, so that someone
        // editing the file can find it.
        const char* error;
    } cases[] = {
        {"not JSON", "{ \"layers\": [", "not valid JSON"},
        {"unknown key", R"({"layers": [{"states": [{"name": "A", "lenght": 1}]}]})", "layers[0].states[0].lenght: unknown key"},
        {"unknown parameter",
         R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "when": [{"param": "Jump"}]}]}]}]})",
         "layers[0].states[0].transitions[0].when[0].param: no parameter 'Jump'"},
        {"unknown state", R"({"parameters": [{"name": "Go", "type": "trigger"}],
           "layers": [{"states": [{"name": "A", "transitions": [{"to": "B", "when": [{"param": "Go"}]}]}]}]})",
         "transitions[0].to: no state 'B'"},
        {"an operator the type has not", R"({"parameters": [{"name": "Speed", "type": "float"}],
           "layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "when": [{"param": "Speed", "op": "==", "value": 1}]}]}]}]})",
         "'==' does not apply to parameter 'Speed'"},
        {"a transition that can never go", R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A"}]}]}]})",
         "a transition needs a condition or an exit time"},
        {"an event past the clip's end", R"({"layers": [{"states": [{"name": "A", "events": [{"time": 1.5, "name": "X"}]}]}]})",
         "events[0].time: must be a normalised time from 0 to 1"},
        {"no layers", R"({"format": "animator"})", "layers: needs at least one layer"},
    };
    LogCapture::ExpectError("Animator controller Animators/Broken");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same file path. A new world per case brings a fresh folder and
        // clears the cache at its end, so no case sees the file before it.
        AnimWorld w;
        w.WriteResource("Animators/Broken.json", c.text);
        auto& o = w.Create("Broken");
        auto* a = o.AddComponent<Animator>();
        // Drops what earlier cases logged, so the message found below comes from this file.
        LogCapture::Clear();
        EXPECT_FALSE(a->SetControllerPath("Animators/Broken"));
        EXPECT_TRUE(LogCapture::Contains(LogLevel::Error, c.error));
        EXPECT_FALSE(a->controller());
        a->SetFloat("Speed", 1.f);  // quietly nothing: the file was reported already
        // An animator without a controller must get through a frame, and it reports an empty state
        // name.
        w.Step();
        EXPECT_EQ(a->GetCurrentStateInfo(0).name(), "");
    }
}

TEST(Animator, AMissingControllerFileIsAnError) {
    LogCapture::ExpectError("Cannot find animator controller: Animators/Nowhere");
    AnimWorld w;
    auto& o = w.Create("Lost");
    // The path is given without an extension, and a file that does not exist fails the call just
    // as a broken one does.
    EXPECT_FALSE(o.AddComponent<Animator>()->SetControllerPath("Animators/Nowhere"));
}
