/*
 * Checks the timing of GameFader: an optional delay, then a fade of 0.2 seconds, then the
 * callback. The fixture builds a canvas with its own raycaster and a fully opaque fader below it,
 * and the tests advance the world by exact times between checks. Besides opacity they follow the
 * input, which is blocked while a fade is pending or running and must come back however the fade
 * ends.
 */
#include "ShellTestScene.h"
#include "engine/assets/Instantiate.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"

using namespace game;
using shelltest::ShellTest;
using testsupport::TestWorld;

namespace {

class Fader : public ShellTest {
protected:
    void SetUp() override {
        WriteTemplate("Fader", R"({
            "rect": {}, "components": {"Canvas": {}, "GraphicRaycaster": {}},
            "children": [{"name": "GameFader", "rect": {"anchors": "stretch"},
                          "components": {"CanvasGroup": {"alpha": 1}, "Image": {}, "GameFader": {}}}]
        })");
        engine::GameObject* root = engine::Instantiate(engine::Assets::LoadTemplate("Fader"));
        ASSERT_NE(root, nullptr);
        fader = root->Find("GameFader")->GetComponent<GameFader>();
        raycaster = root->GetComponent<engine::GraphicRaycaster>();
        world.Step();
    }
    static bool InputBlocked() { return engine::EventSystem::Get().inputBlocked(); }

    // Both pointers belong to the scene's objects; the fixture does not delete them.
    GameFader* fader = nullptr;
    engine::GraphicRaycaster* raycaster = nullptr;
};

} // namespace

TEST_F(Fader, HidingAfterADelayKeepsTheInputOffUntilTheFadeEnds) {
    int called = 0;
    fader->Hide(2.f, [&] { ++called; });
    EXPECT_TRUE(InputBlocked());
    EXPECT_FALSE(raycaster->enabled());
    world.StepSeconds(2.0);
    EXPECT_FLOAT_EQ(fader->Opacity(), 1.f);  // still covering when the delay ends
    world.Step();
    EXPECT_LT(fader->Opacity(), 1.f);
    // One fade step was taken above, so this brings the fade to one step short of its 0.2 seconds.
    // The two steps that follow carry it past the end.
    world.StepSeconds(0.2 - 2 * TestWorld::kDt);
    EXPECT_TRUE(fader->gameObject().activeSelf());
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(InputBlocked());
    world.Step(2);
    EXPECT_FLOAT_EQ(fader->Opacity(), 0.f);
    EXPECT_FALSE(fader->gameObject().activeSelf());  // switched off once hidden
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(InputBlocked());
    EXPECT_TRUE(raycaster->enabled());
}

TEST_F(Fader, ShowingSwitchesTheFaderOnAndCoversInAFifthOfASecond) {
    // Hidden first, so that Show has to switch an inactive object on again.
    fader->Hide(0.f);
    world.StepSeconds(0.5);
    ASSERT_FALSE(fader->gameObject().activeSelf());
    bool shown = false;
    fader->Show(0.f, [&] { shown = true; });
    EXPECT_TRUE(fader->gameObject().activeSelf());
    world.StepSeconds(0.2);
    EXPECT_TRUE(shown);
    EXPECT_FLOAT_EQ(fader->Opacity(), 1.f);
    // The input is free again although the fader still covers the screen: the block lasts as long
    // as the fade, not as long as the cover.
    EXPECT_FALSE(InputBlocked());
}

TEST_F(Fader, ANewFadeStopsTheOneUnderWayAndItsCallbackNeverRuns) {
    bool showEnded = false, hideEnded = false;
    fader->Show(0.f, [&] { showEnded = true; });
    // Half of the 0.2 seconds, so the first fade is really under way when the second replaces it.
    world.StepSeconds(0.1);
    fader->Hide(0.f, [&] { hideEnded = true; });
    world.StepSeconds(1.0);
    EXPECT_FALSE(showEnded);
    EXPECT_TRUE(hideEnded);
    // The replaced fade must not leave its own block behind.
    EXPECT_FALSE(InputBlocked());
}

TEST_F(Fader, UIMadeAfterTheFirstFadeKeepsItsRaycasterButIsBlockedToo) {
    fader->Hide(0.f);
    world.StepSeconds(0.5);
    engine::GameObject* later = engine::Instantiate(engine::Assets::LoadTemplate("Fader"));
    auto* lateRaycaster = later->GetComponent<engine::GraphicRaycaster>();
    // The second canvas was made after the first fade had run. This fade switches off the older
    // raycaster only.
    fader->Show(0.f);
    EXPECT_FALSE(raycaster->enabled());
    EXPECT_TRUE(lateRaycaster->enabled());
    EXPECT_TRUE(InputBlocked());  // which stops every pointer, whatever raycaster it would reach
}

TEST_F(Fader, InstantlyVisibleStopsTheFadeAndGivesTheInputBack) {
    bool ended = false;
    fader->Hide(0.f, [&] { ended = true; });
    world.StepSeconds(0.1);
    fader->InstaSetVisible(true);
    EXPECT_FLOAT_EQ(fader->Opacity(), 1.f);
    EXPECT_FALSE(InputBlocked());
    // Longer than the rest of the stopped fade, so a fade still alive would have lowered the
    // opacity or run its callback by now.
    world.StepSeconds(0.5);
    EXPECT_FALSE(ended);
    EXPECT_FLOAT_EQ(fader->Opacity(), 1.f);
}
