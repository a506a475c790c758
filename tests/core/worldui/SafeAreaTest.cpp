/*
 * Checks how UI panels adapt to the part of the screen left free by notches and bars. Each test
 * sets the screen size, instantiates a small canvas with a fitted, a switched-off and a top panel,
 * and steps time to just before and just after a moment when the fitter acts. Size and safe area
 * belong to the global Screen, so they are set before the panels whose first layout depends on
 * them.
 */
#include "../ShellTestScene.h"
#include "core/worldui/SafeAreaFitter.h"
#include "core/worldui/SafeAreaShift.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"

using namespace game;
using engine::Vector2;
using shelltest::ShellTest;

namespace {

class SafeArea : public ShellTest {
protected:
    // The cast is unchecked, so name only objects whose template entry has a "rect".
    engine::RectTransform& Panel(const std::string& name) {
        return static_cast<engine::RectTransform&>(Object("Screen/" + name).transform());
    }
    void MakeScreen() {
        WriteTemplate("Screen", R"({"rect": {}, "components": {"Canvas": {}}, "children": [
            {"name": "Fitted", "rect": {"anchorMin": [0.1, 0.1], "anchorMax": [0.9, 0.9]}, "components": {"SafeAreaFitter": {}}},
            {"name": "Idle", "rect": {"anchorMin": [0.1, 0.1], "anchorMax": [0.9, 0.9]},
             "components": {"SafeAreaFitter": {"activated": false}}},
            {"name": "Top", "rect": {"anchors": "top-stretch", "sizeDelta": [0, 40]}, "components": {"SafeAreaShift": {}}}]})");
        engine::Instantiate(engine::Assets::LoadTemplate("Screen"));
    }
};

} // namespace

TEST_F(SafeArea, PanelsFitTheSafeAreaFromThreeSecondsOnAndTheTopPanelReachesUnderTheNotch) {
    struct Case {
        const char* name;
        int w, h;
        engine::Rect safe;
        Vector2 min, max;
        float topHeight;
    };
    // The second safe area spans y 50 to 1900 of 2000, giving anchors 0.025 and 0.95. The 100
    // pixels above it are added to the top panel's 80, making 180.
    const Case cases[] = {
        {"no notch", 1280, 720, {0.f, 0.f, 1280.f, 720.f}, {0.f, 0.f}, {1.f, 1.f}, 80.f},
        {"notch and home bar", 1000, 2000, {0.f, 50.f, 1000.f, 1850.f}, {0.f, 0.025f}, {1.f, 0.95f}, 180.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Screen::SetSize(c.w, c.h);
        engine::Screen::SetSafeArea(c.safe);
        MakeScreen();
        EXPECT_FLOAT_EQ(Panel("Top").rect().height, c.topHeight);
        world.StepSeconds(2.9);
        EXPECT_EQ(Panel("Fitted").anchorMin(), Vector2(0.1f, 0.1f));  // the template's, until the first fit
        world.StepSeconds(0.2);
        EXPECT_EQ(Panel("Fitted").anchorMin(), c.min);
        EXPECT_EQ(Panel("Fitted").anchorMax(), c.max);
        EXPECT_EQ(Panel("Idle").anchorMax(), Vector2(0.9f, 0.9f));
        // Both cases use the same object names, so the old screen has to go before the next
        // lookup.
        world.scene().DestroyNow(Object("Screen"));
        world.Step();
    }
}

TEST_F(SafeArea, TheFitterFollowsAChangedSafeAreaEveryTenSeconds) {
    engine::Screen::SetSize(1000, 1000);
    MakeScreen();
    world.StepSeconds(3.1);
    ASSERT_EQ(Panel("Fitted").anchorMax(), Vector2(1.f, 1.f));
    engine::Screen::SetSafeArea({100.f, 0.f, 800.f, 1000.f});
    // The first fit came at 3 s, so the next is due at 13. This stops at 12.9 with the old anchors
    // still in place; the following 0.2 s cross it.
    world.StepSeconds(9.8);
    EXPECT_EQ(Panel("Fitted").anchorMin(), Vector2(0.f, 0.f));
    world.StepSeconds(0.2);
    EXPECT_EQ(Panel("Fitted").anchorMin(), Vector2(0.1f, 0.f));
    EXPECT_EQ(Panel("Fitted").anchorMax(), Vector2(0.9f, 1.f));
}
