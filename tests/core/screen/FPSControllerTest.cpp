/*
 * Drives FPSController with frames of known length and compares its last, lowest, highest and
 * average figures with counts worked out by hand. The meter throws away the first second and
 * afterwards publishes a figure each time a whole second has passed, so the tests step to just
 * before and just after such a boundary. The other tests cover the label, the frame limit and the
 * analytics that read the same figures.
 */
#include "core/analytics/AnalyticsEvent.h"
#include "core/screen/FPSController.h"
#include "data/saves/PlayerData.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Text.h"
#include "tests/core/ComponentTestWorld.h"

using componenttest::ComponentTest;

namespace {

class FrameRateMeter : public ComponentTest {
protected:
    struct Figures {
        int last, min, max, middle;
        bool operator==(const Figures&) const = default;
    };
    // Gathers the four figures so that one comparison covers them all; the order must match the
    // members of Figures.
    static Figures Of(const game::FPSController& m) { return {m.FPSLastFrame(), m.FPSMin(), m.FPSMax(), m.FPSMiddle()}; }
};

} // namespace

TEST_F(FrameRateMeter, SkipsTheFirstSecondThenReportsEachWholeSecond) {
    auto& meter = Make<game::FPSController>(R"({"components": {"FPSController": {}}})");
    // 64 frames a second (exact in binary): the first second ends on frame 65 and is not measured.
    world.StepSeconds(2.0);
    // Two seconds are 128 frames, one short of the frame that closes the first measured second.
    EXPECT_EQ(Of(meter), (Figures{0, 0, 0, 0}));
    world.Step();  // frame 129 ends the first measured second
    EXPECT_EQ(Of(meter), (Figures{64, 64, 64, 64}));
    world.Step(64);
    EXPECT_EQ(Of(meter), (Figures{64, 64, 64, 64}));

    // A slower second: the minimum and the average of the whole run follow.
    world.Step(31, 1.0 / 32.0);
    // 31 frames of 1/32 s fill only 31/32 of the second, so the previous figure still stands.
    EXPECT_EQ(Of(meter).last, 64);
    world.Step(1, 1.0 / 32.0);
    EXPECT_EQ(Of(meter), (Figures{32, 32, 64, 53}));  // (64 + 64 + 32) / 3, truncated
}

TEST_F(FrameRateMeter, CountsRealTimeShowsTheLastFigureAndLiftsTheFrameLimit) {
    // 75 differs from the 64 frames a second being stepped, so the limit checked below can only
    // have come from the screen.
    engine::Screen::SetRefreshRate(75);
    engine::GameObject& o = Make(R"({"components": {"FPSController": {"showLastFPS": "#label"}},
                                    "children": [{"name": "Label", "id": "label", "rect": {}, "components": {"Text": {}}}]})");
    engine::Time::SetTimeScale(0.5f);
    // At half speed each frame is 1/128 s of game time, so a meter that counted scaled time would
    // find 128 frames in a second instead of 64.
    world.StepSeconds(3.1);
    const auto& meter = *o.GetComponent<game::FPSController>();
    EXPECT_EQ(meter.FPSLastFrame(), 64) << "a slowed game still draws 64 frames a real second";
    EXPECT_EQ(o.Find("Label")->GetComponent<engine::Text>()->text(), "64");
    EXPECT_EQ(engine::Application::targetFrameRate(), 75);
}

TEST_F(FrameRateMeter, TheProfileReportsTheScenesMeterInItsAnalytics) {
    auto& player = world.CreateWith<game::PlayerData>("Player");
    game::CommonParameters before;
    player.SetCommonParams(before);  // no meter yet: the figures stay 0
    EXPECT_EQ(before.FPSMax, 0);

    Make(R"({"components": {"FPSController": {}}})");
    world.StepSeconds(3.1);
    game::CommonParameters params;
    // The profile is given no reference to the meter; it has to find it in the scene. By 3.1 s two
    // seconds have been measured, so the figures are no longer 0.
    player.SetCommonParams(params);
    EXPECT_EQ(params.FPSMin, 64);
    EXPECT_EQ(params.FPSMax, 64);
    EXPECT_EQ(params.FPSAverage, 64);
}
