/*
 * Runs the pulsation, canvas-group fade, vibration and scale-animator components in a simulated
 * world and checks what they leave on the transform, the alpha and the activation. Each test
 * builds its object from a JSON template, calls the effect, advances the world by frames or
 * seconds and then reads the result, so nothing depends on real time. The frame counts are read as
 * 64 frames a second, and the tolerances are mostly a frame or two wide. The fixture adds helpers
 * that build a pulsating object, record its scale frame by frame and count the swells in that
 * record.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/core/ComponentTestWorld.h"
#include "core/effects/PulsationEffect.h"
#include "core/effects/ScaleAnimator.h"
#include "core/effects/ShowHideCanvasGroup.h"
#include "core/effects/VibrationEffect.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"

using componenttest::ComponentTest;

namespace {

// The template gives the object a scale of 2, so an effect that went back to 1 instead of the
// object's own rest scale would be caught.
class UIEffects : public ComponentTest {
protected:
    // The given text is spliced between the braces of the component's JSON, so it must be a bare
    // member list such as "autoStart": true, without outer braces. An empty text leaves the
    // component at its defaults.
    game::PulsationEffect& Pulsing(const char* fields = "") {
        return Make<game::PulsationEffect>(std::string(R"({"transform": {"scale": 2}, "components": {"PulsationEffect": {)") +
                                           fields + "}}}");
    }
    // The x scale of every frame until the pulsation ends (at most 5 s).
    std::vector<float> Record(game::PulsationEffect& p) {
        // The scale before the first step is stored too, so the record holds one entry more than
        // the frames stepped.
        std::vector<float> scales{p.transform().localScale().x};
        // 320 frames at 64 a second are the 5 s limit. It keeps an endless pulsation from hanging
        // the test; the caller has to check IsPulsating() itself to tell the two endings apart.
        for (int i = 0; i < 320 && p.IsPulsating(); ++i) {
            world.Step();
            scales.push_back(p.transform().localScale().x);
        }
        return scales;
    }
    // Counts local maxima above the rest scale. The comparison is >= on the left and > on the
    // right, so a flat top such as 2.1, 2.2, 2.2, 2.1 counts once. The first and last samples have
    // only one neighbour and are not counted.
    static int Swells(const std::vector<float>& s, float rest) {
        int peaks = 0;
        for (size_t i = 1; i + 1 < s.size(); ++i) {
            if (s[i] > rest && s[i] >= s[i - 1] && s[i] > s[i + 1]) ++peaks;
        }
        return peaks;
    }
};

} // namespace

TEST_F(UIEffects, APulsationSwellsAndShrinksByItsAmplitudeAndEndsAtTheRestScale) {
    auto& p = Pulsing();
    world.Step();
    p.Pulsate(2, 1.f);
    const std::vector<float> scales = Record(p);
    EXPECT_FALSE(p.IsPulsating());
    EXPECT_EQ(Swells(scales, 2.f), 2);
    // The default amplitude is a tenth of the rest scale: 2 * 1.1 = 2.2 at the top and 2 * 0.9 =
    // 1.8 at the bottom.
    EXPECT_NEAR(*std::max_element(scales.begin(), scales.end()), 2.2f, 0.01f);
    EXPECT_NEAR(*std::min_element(scales.begin(), scales.end()), 1.8f, 0.01f);
    // Exact equality: the end has to restore the stored scale, not merely come close to it on the
    // last frame.
    EXPECT_EQ(p.transform().localScale(), (engine::Vector3{2.f, 2.f, 2.f}));
    // One pulse is a third of a second at speed 1.
    EXPECT_NEAR(static_cast<double>(scales.size() - 1) / 64.0, 2.0 / 3.0, 2.0 / 64.0);

    // Zero pulses must not start anything, and the ten frames after it show that no late change
    // follows.
    p.Pulsate(0, 1.f);
    EXPECT_FALSE(p.IsPulsating());
    world.Step(10);
    EXPECT_EQ(p.transform().localScale(), (engine::Vector3{2.f, 2.f, 2.f}));
}

TEST_F(UIEffects, ARestartOrAStopGoesBackToTheRestScaleNotTheMomentaryOne) {
    auto& p = Pulsing();
    world.Step();
    p.Pulsate(-1, 1.f);
    world.Step(5);
    // Makes sure the restart below happens away from the rest scale. At 2.0 the test would pass
    // even if the restart took the current scale as its new rest scale.
    ASSERT_GT(p.transform().localScale().x, 2.05f);
    p.Pulsate(1, 1.f);
    Record(p);
    EXPECT_EQ(p.transform().localScale(), (engine::Vector3{2.f, 2.f, 2.f}));

    p.Pulsate(-1, 2.f);
    // Three seconds would be nine pulses at speed 1, long enough for a counted pulsation to have
    // run out.
    world.StepSeconds(3.0);
    EXPECT_TRUE(p.IsPulsating()) << "-1 pulses until stopped";
    p.PulsateStop();
    EXPECT_FALSE(p.IsPulsating());
    EXPECT_EQ(p.transform().localScale(), (engine::Vector3{2.f, 2.f, 2.f}));
}

TEST_F(UIEffects, AnAutomaticPulsationStartsOnEachActivationAndStopsWithTheObject) {
    auto& p = Pulsing(R"("autoStart": true, "autoStartAfterTime": 0.5)");
    // 0.45 s stays below the delay of 0.5 s, and the next 0.1 s carries the total to 0.55 s, just
    // past it.
    world.StepSeconds(0.45);
    EXPECT_FALSE(p.IsPulsating());
    world.StepSeconds(0.1);
    EXPECT_TRUE(p.IsPulsating());

    world.Step(3);
    const float momentary = p.transform().localScale().x;
    // Without a scale that differs from the rest scale, the checks after the deactivation could
    // not tell "left as it was" from "restored".
    ASSERT_NE(momentary, 2.f);
    p.gameObject().SetActive(false);
    world.Step(5);
    EXPECT_FALSE(p.IsPulsating());
    EXPECT_EQ(p.transform().localScale().x, momentary) << "left where the last frame had it";

    p.gameObject().SetActive(true);
    // The delay counts anew from the reactivation, so another 0.55 s is needed before the
    // pulsation runs again.
    world.StepSeconds(0.55);
    EXPECT_TRUE(p.IsPulsating());
    p.PulsateStop();
    EXPECT_EQ(p.transform().localScale(), (engine::Vector3{2.f, 2.f, 2.f})) << "the rest scale, not the stopped one";
}

TEST_F(UIEffects, AFadeShowsOrHidesTheGroupOverItsTimeAndThenSetsTheActivation) {
    engine::GameObject& o = Make(R"({"active": false, "rect": {},
                                     "components": {"CanvasGroup": {"alpha": 0.3}, "ShowHideCanvasGroup": {}}})");
    auto& fade = *o.GetComponent<game::ShowHideCanvasGroup>();
    auto& group = *o.GetComponent<engine::CanvasGroup>();
    int over = 0;
    // The object starts inactive. Show has to activate it at once, before any step, since the fade
    // needs an active object to run.
    fade.Show(0.5f, [&] { ++over; });
    EXPECT_TRUE(o.activeSelf());
    EXPECT_LT(group.alpha(), 0.1f) << "a fade in starts from 0 whatever the alpha was";
    world.StepSeconds(0.25);
    EXPECT_NEAR(group.alpha(), 0.5f, 0.05f);
    // 0.25 s and 0.3 s make 0.55 s, past the 0.5 s of the fade, so the alpha must be exactly 1 and
    // the callback must have run once.
    world.StepSeconds(0.3);
    EXPECT_EQ(group.alpha(), 1.f);
    EXPECT_EQ(over, 1);

    fade.Hide(0.5f, [&] { ++over; });
    world.StepSeconds(0.6);
    EXPECT_EQ(group.alpha(), 0.f);
    // The deactivation comes at the end of the fade out, together with the callback.
    EXPECT_FALSE(o.activeSelf());
    EXPECT_EQ(over, 2);

    fade.Hide(0.5f, [&] { ++over; });  // an inactive object runs no fade
    world.StepSeconds(1.0);
    EXPECT_EQ(over, 2);
}

TEST_F(UIEffects, AFadeKeepsTheActivationWhenToldAndEndsAtOnceWithoutTimeOrGroup) {
    // With this flag off, a finished fade changes the alpha but leaves the object active.
    engine::GameObject& o = Make(R"({"rect": {}, "components": {"CanvasGroup": {"alpha": 0.3},
                                     "ShowHideCanvasGroup": {"activateDisactivateInOver": false}}})");
    auto& fade = *o.GetComponent<game::ShowHideCanvasGroup>();
    int over = 0;
    fade.Hide(0.25f, [&] { ++over; });
    world.StepSeconds(0.5);
    EXPECT_EQ(o.GetComponent<engine::CanvasGroup>()->alpha(), 0.f);
    EXPECT_TRUE(o.activeSelf());
    EXPECT_EQ(over, 1);

    o.GetComponent<engine::CanvasGroup>()->SetAlpha(0.3f);
    // The callback runs inside the call, as no step lies between it and the check.
    fade.Show(0.f, [&] { ++over; });
    EXPECT_EQ(over, 2) << "no time: the end at once";
    EXPECT_EQ(o.GetComponent<engine::CanvasGroup>()->alpha(), 0.3f) << "and the alpha left as it was";

    // The flag is at its default here, yet the object stays active: without a group the callback
    // runs at once and the activation is not touched.
    auto& bare = Make<game::ShowHideCanvasGroup>(R"({"rect": {}, "components": {"ShowHideCanvasGroup": {}}})");
    bare.Hide(1.f, [&] { ++over; });
    EXPECT_EQ(over, 3) << "without a canvas group there is nothing to fade";
    EXPECT_TRUE(bare.gameObject().activeSelf());
}

TEST_F(UIEffects, AWobbleSwingsAboutZForItsTimeThenRemovesItself) {
    // A rotation of -30 degrees reads back as 330 from localEulerAngles, hence the 330 in the
    // checks below.
    engine::GameObject& o = Make(R"({"transform": {"rotation": [0, 0, -30]}})");
    auto* effect = o.AddComponent<game::VibrationEffect>();
    int over = 0;
    float widest = 0.f;
    effect->Vibrate(5, 1.f, [&] { ++over; });
    double endedAt = -1.0;
    const double startedAt = engine::Time::time();
    // Stops on the frame in which the callback has run, or after 64 frames. If it does not run,
    // endedAt stays -1 and the duration check fails.
    for (int i = 0; i < 64 && endedAt < 0.0; ++i) {
        world.Step();
        float z = o.transform().localEulerAngles().z;
        // The remainder gives the shortest signed turn, so an angle that wraps past 360 is still
        // measured correctly: 345 gives 15, and 5 would give 35 instead of 325.
        float off = std::fabs(std::remainder(z - 330.f, 360.f));
        widest = std::max(widest, off);
        if (over) endedAt = engine::Time::time();
    }
    EXPECT_NEAR(endedAt - startedAt, 0.5, 2.0 / 64.0);
    EXPECT_EQ(over, 1);
    // The swing reaches 15 degrees to a side. The lower bound is looser because a frame need not
    // fall exactly on the turning point.
    EXPECT_GT(widest, 14.f);
    EXPECT_LE(widest, 15.01f);
    EXPECT_NEAR(std::remainder(o.transform().localEulerAngles().z - 330.f, 360.f), 0.f, 1e-3f);
    // The component is gone one frame after its callback, so the effect pointer must not be used
    // from here on. Only the component goes; its object stays alive.
    world.Step();
    EXPECT_EQ(o.GetComponent<game::VibrationEffect>(), nullptr);
    EXPECT_TRUE(o.IsAlive());
}

TEST_F(UIEffects, AScaleAnimatorWaitsThenScalesEvenly) {
    engine::GameObject& o = Make(R"({"components": {"ScaleAnimator": {"initScale": [0, 0, 0], "scaleAfterTime": 0.5,
                                     "toScale": [1, 1, 1], "toScaleTime": 1}}})");
    // Checked before any step, so the object does not show at its full size for a frame.
    EXPECT_EQ(o.transform().localScale(), (engine::Vector3{0.f, 0.f, 0.f})) << "from its creation";
    world.StepSeconds(0.5);
    EXPECT_LT(o.transform().localScale().x, 0.05f);
    // One second in, the 0.5 s wait is over and half of the 1 s scaling is done, which gives 0.5
    // on a straight line. The last 0.6 s goes past the end at 1.5 s.
    world.StepSeconds(0.5);
    EXPECT_NEAR(o.transform().localScale().x, 0.5f, 0.05f) << "linear";
    world.StepSeconds(0.6);
    EXPECT_EQ(o.transform().localScale(), (engine::Vector3{1.f, 1.f, 1.f}));
}
