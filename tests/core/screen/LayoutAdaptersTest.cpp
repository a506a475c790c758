/*
 * Checks that the adapters switch a UI element's layout, or a canvas's reference resolution, when
 * the screen changes orientation. Screen::SetSize fixes the size the adapters find when they
 * start; after that Announce publishes each new size as a message. The adapters react while the
 * message is being published, so a test can compare the result straight after Announce without
 * stepping a frame.
 */
#include "core/MessageBase.h"
#include "core/screen/HorizVertCanvasScalerAdapter.h"
#include "core/screen/HorizVertUIItemAdapter.h"
#include "engine/platform/Screen.h"
#include "engine/rx/MessageBroker.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "tests/core/ComponentTestWorld.h"

using componenttest::ComponentTest;

namespace {

// A bar laid out along the bottom of a portrait screen, and along the left side otherwise.
constexpr const char* kBar = R"({"rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "sizeDelta": [0, 200], "pivot": [0.5, 0],
    "anchoredPosition": [0, 10]},
    "components": {"HorizVertUIItemAdapter": {DEFAULT "changeResParameters": {"anchorMin": [0, 0], "anchorMax": [0, 1],
        "localScale": [1, 1], "sizeDelta": [300, 0], "pivot": [0, 0.5], "anchorPos": [10, 0], "showObject": SHOW},
        "anchorMinActive": true, "anchorMaxActive": true, "localScaleActive": true, "sizeDeltaActive": true,
        "pivotActive": true, "anchorPosActive": true, "showObjectActive": true}}})";

// The values that differ between the layouts. anchorMin is [0, 0] in both and would tell nothing,
// and one scale number serves for x and y.
struct Layout {
    engine::Vector2 anchorMax, sizeDelta, pivot, anchoredPosition;
    float scale;
};
// Repeats the rect written in kBar, which the adapter takes as its default layout; kSide repeats
// changeResParameters.
const Layout kBottom{{1, 0}, {0, 200}, {0.5f, 0}, {0, 10}, 1.f};
const Layout kSide{{0, 1}, {300, 0}, {0, 0.5f}, {10, 0}, 1.f};
const Layout kSideSmaller{{0, 1}, {300, 0}, {0, 0.5f}, {10, 0}, 0.85f};

class LayoutAdapters : public ComponentTest {
protected:
    engine::RectTransform& Bar(bool defaultIsVertical = true, bool showInOther = true) {
        // kBar is not valid JSON until both placeholders are replaced, and the lengths 7 and 4 are
        // those of DEFAULT and SHOW. Replacing DEFAULT with nothing leaves the flag at the
        // component's own default.
        std::string json = kBar;
        json.replace(json.find("DEFAULT"), 7, defaultIsVertical ? "" : R"("defaultIsVertical": false,)");
        json.replace(json.find("SHOW"), 4, showInOther ? "true" : "false");
        engine::GameObject& o = Make(json);
        // The adapter starts in this frame, so the bar returned already has the layout for the
        // current screen size.
        world.Step();
        // The cast is valid because the JSON has a "rect", which gives the object a RectTransform
        // for its transform.
        return static_cast<engine::RectTransform&>(o.transform());
    }
    static void Announce(int width, int height) {
        // Screen keeps its old size here, so the adapters have to work from the size carried in
        // the message.
        engine::MessageBroker::Default().Publish(
            game::MessageBase::Create(nullptr, game::SystemMessagesConstants::MSG_SCREEN_CHANGE_RESOLUTION, engine::Vector2Int{width, height}));
    }
    static void ExpectLayout(const engine::RectTransform& r, const Layout& l, const std::string& what) {
        EXPECT_EQ(r.anchorMax(), l.anchorMax) << what;
        EXPECT_EQ(r.sizeDelta(), l.sizeDelta) << what;
        EXPECT_EQ(r.pivot(), l.pivot) << what;
        EXPECT_EQ(r.anchoredPosition(), l.anchoredPosition) << what;
        EXPECT_NEAR(r.localScale().x, l.scale, 1e-6f) << what;
        EXPECT_NEAR(r.localScale().y, l.scale, 1e-6f) << what;
    }
};

} // namespace

TEST_F(LayoutAdapters, TheOrientationPicksTheLayoutAndVeryWideScreensShrinkIt) {
    engine::Screen::SetSize(1080, 1920);
    engine::RectTransform& bar = Bar();
    ExpectLayout(bar, kBottom, "portrait at start");

    struct Case {
        int width, height;
        const Layout* layout;
    };
    const Case cases[] = {
        {1920, 1080, &kSide},         // 1.78: landscape, not wide enough to shrink
        {2400, 1080, &kSideSmaller},  // 2.22
        {1080, 1920, &kBottom},
        {1000, 1000, &kSide},  // a square screen is not vertical
        {0, 0, &kSide},        // a minimised window's empty size changes nothing
        {1080, 1920, &kBottom},
    };
    // One bar goes through the sizes in order, so each case also checks the way back from the one
    // before: after 2400x1080 the scale must return from 0.85 to 1.
    for (const Case& c : cases) {
        Announce(c.width, c.height);
        ExpectLayout(bar, *c.layout, std::to_string(c.width) + "x" + std::to_string(c.height));
    }
    Announce(1920, 1080);
    // localScale has just two numbers in the parameters, so z ends up 0 and not the usual 1.
    EXPECT_EQ(bar.localScale().z, 0.f) << "the adapter writes a flat scale";
}

TEST_F(LayoutAdapters, TheDefaultsAreTheLayoutOfTheFirstCallForTheWholeLife) {
    engine::Screen::SetSize(1920, 1080);
    // With defaultIsVertical false the rect in the JSON belongs to landscape, and the side layout,
    // which also hides the object, belongs to portrait.
    engine::RectTransform& bar = Bar(false, false);
    ExpectLayout(bar, kBottom, "a landscape-first element keeps its layout on a landscape screen");
    EXPECT_TRUE(bar.gameObject().activeSelf());

    // If the adapter read the element again on leaving a layout, this 500 would come back with the
    // return to landscape; the height of 200 remembered at the start is expected instead.
    bar.SetSizeDelta({0, 500});  // other code moves it later: not remembered
    Announce(1080, 1920);
    ExpectLayout(bar, kSide, "portrait: the other layout, without the wide-screen factor");
    // The object has to receive messages while inactive, or the next change could never show it
    // again.
    EXPECT_FALSE(bar.gameObject().activeSelf()) << "hidden in the other orientation, still listening";
    // The ratio of 2.22 shrinks the bar in the test above, but here landscape is the default
    // layout, which comes back at scale 1.
    Announce(2400, 1080);
    ExpectLayout(bar, kBottom, "back to the first layout");
    EXPECT_TRUE(bar.gameObject().activeSelf());
}

TEST_F(LayoutAdapters, ACanvasTakesTheReferenceResolutionOfItsOrientationUntilTheAdapterGoes) {
    engine::Screen::SetSize(1080, 1920);
    engine::GameObject& canvas = Make(R"({"rect": {}, "components": {"CanvasScaler": {"referenceResolution": [1080, 1920]},
        "HorizVertCanvasScalerAdapter": {"resParameters": [1920, 1080]}}})");
    world.Step();
    auto& scaler = *canvas.GetComponent<engine::CanvasScaler>();
    EXPECT_EQ(scaler.referenceResolution, (engine::Vector2{1080, 1920}));
    Announce(1920, 1080);
    EXPECT_EQ(scaler.referenceResolution, (engine::Vector2{1920, 1080}));
    // A square counts as not vertical, so the landscape resolution stays.
    Announce(1000, 1000);
    EXPECT_EQ(scaler.referenceResolution, (engine::Vector2{1920, 1080}));
    Announce(720, 1280);
    EXPECT_EQ(scaler.referenceResolution, (engine::Vector2{1080, 1920}));

    // Just the adapter goes; the canvas and its scaler stay. The portrait resolution was restored
    // beforehand, so a listener left behind would show itself by switching to 1920x1080.
    world.scene().DestroyNow(*canvas.GetComponent<game::HorizVertCanvasScalerAdapter>());
    world.Step();
    Announce(1920, 1080);
    EXPECT_EQ(scaler.referenceResolution, (engine::Vector2{1080, 1920})) << "no listener after the adapter is gone";
}

TEST_F(LayoutAdapters, ARotatorSpinsItsElementAtItsSpeed) {
    engine::GameObject& o = Make(R"({"rect": {}, "components": {"UIRotator": {}}})");
    world.StepSeconds(1.0);
    // No speed is given in the JSON, so this is the component's default of 30 degrees a second.
    EXPECT_NEAR(o.transform().localEulerAngles().z, 30.f, 0.01f);
}
