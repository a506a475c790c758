/*
 * Checks the small popup widgets against live engine components: a health bar, a scroll list with
 * arrows, an on-screen keyboard bridge and a tab. Make writes a JSON template to disk and
 * instantiates it; Bar and List build on Make and hand back the widget component. A test then
 * drives the widget through its own methods, a button press or the simulated clock, and reads the
 * result from the images, groups, fields and active flags around it. Frames or seconds have to be
 * stepped wherever a widget animates, counts its items or scans on a timer, so the step lengths
 * belong to what is tested.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "PopupTestScene.h"
#include "core/LocalizationManager.h"
#include "core/popups/HealthBar.h"
#include "core/popups/ScrollWithButtons.h"
#include "core/popups/TabView.h"
#include "core/popups/TouchKeyboardHelper.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchScreenKeyboard.h"
#include "engine/ui/UISystem.h"

using namespace game;
using popuptest::PopupScene;

namespace {

// PopupScene supplies the world, the canvas and WriteTemplate. GoogleTest builds a new fixture for
// each test, but the cases of a table inside one test share a single world, so whatever a case
// leaves behind is still there for the next.
class Widgets : public ::testing::Test, public PopupScene {
protected:
    // Writes the template, loads it back and instantiates it under `parent`, or under the canvas
    // when that is null. The result is a reference, so a failed instantiation throws, and
    // GoogleTest reports the exception with the template's path instead of the test running on
    // with a null object.
    engine::GameObject& Make(const std::string& path, const std::string& json, engine::GameObject* parent = nullptr) {
        WriteTemplate(path, json);
        engine::Assets::ClearCache();  // the same path is rewritten from case to case
        engine::GameObject* o = engine::Instantiate(engine::Assets::LoadTemplate(path), parent ? parent : canvas);
        if (!o) throw std::runtime_error("no template " + path);
        return *o;
    }

    // A bar whose fill starts full and green, under a unit turned 90 degrees.
    HealthBar& Bar() {
        // The turned parent is what gives the upright check its meaning: a bar that simply
        // inherited its rotation would not end up at identity.
        engine::GameObject& unit = world.Create("Unit");
        unit.transform().SetEulerAngles({0.f, 90.f, 0.f});
        // "#fill" refers to the child by its id, while FillOf looks it up by its name "Fill", so
        // both have to stay in step with the template.
        engine::GameObject& bar = Make("Test/HealthBar", R"({"rect": {}, "components": {"HealthBar": {"healthBar": "#fill"}},
            "children": [{"name": "Fill", "id": "fill", "rect": {},
                          "components": {"Image": {"color": "#00FF00FF", "type": "Filled", "fillMethod": "Horizontal"}}}]})",
                                        &unit);
        return *bar.GetComponent<HealthBar>();
    }
    static engine::Image& FillOf(HealthBar& bar) { return *bar.gameObject().Find("Fill")->GetComponent<engine::Image>(); }

    // A horizontal list of `items` items of 100 units in a 400-unit viewport, 100 units per arrow tap,
    // the shades half visible and both arrows shown as the template has them.
    ScrollWithButtons& List(int items, bool horizontal = true) {
        // The comma goes before each item except the first, which keeps the JSON array valid for
        // any count, zero included. The x positions run 50, 150, 250 and so on, one item width
        // apart.
        std::string children;
        for (int i = 0; i < items; ++i) {
            children += std::string(i ? "," : "") + R"({"name": "Item)" + std::to_string(i) +
                        R"(", "rect": {"anchors": "middle-left", "sizeDelta": [100, 100], "anchoredPosition": [)" +
                        std::to_string(50 + 100 * i) + R"(, 0]}})";
        }
        // The content is as wide as its items together: 12 items give 1200 units against the
        // viewport's 400. "#root" is the list object itself, which carries the ScrollRect. The two
        // axis flags are opposites, so a list scrolls along one axis.
        engine::GameObject& list = Make("Test/List", R"({"rect": {"sizeDelta": [400, 100]}, "components": {
            "ScrollRect": {"content": "#content", "horizontal": )" + std::string(horizontal ? "true" : "false") +
                                                          R"(, "vertical": )" + (horizontal ? "false" : "true") + R"(},
            "ScrollWithButtons": {"_scrollRect": "#root", "_leftBorder": "#leftShade", "_rightBorder": "#rightShade",
                                  "_leftArrowButton": "#left", "_rightArrowButton": "#right", "_deltaShift": 100}},
            "children": [
                {"name": "Content", "id": "content", "rect": {"anchors": "middle-left", "pivot": [0, 0.5],
                 "sizeDelta": [)" + std::to_string(100 * items) + R"(, 100]}, "children": [)" + children + R"(]},
                {"name": "LeftShade", "id": "leftShade", "rect": {}, "components": {"CanvasGroup": {"alpha": 0.5}}},
                {"name": "RightShade", "id": "rightShade", "rect": {}, "components": {"CanvasGroup": {"alpha": 0.5}}},
                {"name": "Left", "id": "left", "rect": {}, "components": {"Image": {}, "Button": {}}},
                {"name": "Right", "id": "right", "rect": {}, "components": {"Image": {}, "Button": {}}}
            ]})");
        return *list.GetComponent<ScrollWithButtons>();
    }
    // Reads the arrow's own active flag, which does not depend on whether its parents are active.
    static bool Shown(ScrollWithButtons& list, const char* arrow) { return list.gameObject().Find(arrow)->activeSelf(); }
    static float ShadeAlpha(ScrollWithButtons& list, const char* shade) {
        return list.gameObject().Find(shade)->GetComponent<engine::CanvasGroup>()->alpha();
    }
};

} // namespace

// --- health bar ---------------------------------------------------------------------------------

TEST_F(Widgets, AHealthBarMovesToItsShareAfterAPauseAndHidesWhenEmpty) {
    // `fill` is the share current / max, so 50 of 100 gives 0.5. Both empty cases also expect the
    // bar's object to be switched off.
    const struct {
        float current, max;
        float fill;
        bool shown;
    } cases[] = {
        {50.f, 100.f, 0.5f, true},
        {0.f, 100.f, 0.f, false},
        {30.f, 0.f, 0.f, false},  // no maximum: empty, never NaN
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " of " << c.max);
        HealthBar& bar = Bar();
        world.Step();
        bar.UpdateValue(c.current, c.max);
        // The two waits bracket the animation. At 0.09 s the fill must still be at its full 1, and
        // at 0.09 + 0.13 = 0.22 s it must have reached the target exactly. A longer pause or a
        // slower move in the widget needs new numbers here.
        world.StepSeconds(0.09);
        EXPECT_FLOAT_EQ(FillOf(bar).fillAmount(), 1.f);
        world.StepSeconds(0.13);  // 0.22 s: the fill has arrived
        EXPECT_FLOAT_EQ(FillOf(bar).fillAmount(), c.fill);
        EXPECT_EQ(bar.gameObject().activeSelf(), c.shown);
    }
}

TEST_F(Widgets, AHealthBarFlashesWhiteAndSwellsThenReturnsAndStaysUpright) {
    HealthBar& bar = Bar();
    world.Step();
    engine::Image& fill = FillOf(bar);
    bar.Flick();
    world.StepSeconds(0.2 + 1e-3);
    // Red is the telling channel: the fill starts green, so red climbs from 0 to 1, while green
    // reads 1 either way. The tolerance allows for the peak not falling exactly on the sampled
    // frame.
    EXPECT_NEAR(fill.color().r, 1.f, 0.02f);
    EXPECT_NEAR(fill.transform().localScale().y, 1.5f, 0.02f);
    // About 0.41 s after the flick the effect must be over. The colour is compared exactly, so a
    // fill left slightly tinted fails.
    world.StepSeconds(0.21);
    EXPECT_EQ(fill.color(), (engine::Color{0.f, 1.f, 0.f, 1.f}));
    EXPECT_FLOAT_EQ(fill.transform().localScale().y, 1.f);
    EXPECT_EQ(bar.transform().rotation(), engine::Quaternion::identity());
}

// --- scroll list with arrows --------------------------------------------------------------------

TEST_F(Widgets, ArrowsAndShadesFollowTheScrollOnlyWhenTheItemsDoNotFit) {
    // Eight items leave arrows and shades untouched, and from nine on they follow the position:
    // near 0 the left side goes, near 1 the right side goes, and at 0.5 both show. The template's
    // alpha of 0.5 differs from both 0 and 1, so it reveals whether the widget wrote to a shade at
    // all.
    const struct {
        int items;
        float position;
        bool left, right;
        float leftShade, rightShade;
    } cases[] = {
        {8, 0.03f, true, true, 0.5f, 0.5f},  // they all fit: the template's state stays
        {9, 0.03f, false, true, 0.f, 1.f},
        {9, 0.5f, true, true, 1.f, 1.f},
        {9, 0.97f, true, false, 1.f, 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items << " items at " << c.position);
        ScrollWithButtons& list = List(c.items);
        world.Step(12);  // the items are counted about ten frames after the start
        // The handler is called directly with a position, so the case does not depend on how far
        // the content has really been scrolled.
        list.OnScrollValueChanged({c.position, 0.f});
        EXPECT_EQ(Shown(list, "Left"), c.left);
        EXPECT_EQ(Shown(list, "Right"), c.right);
        EXPECT_FLOAT_EQ(ShadeAlpha(list, "LeftShade"), c.leftShade);
        EXPECT_FLOAT_EQ(ShadeAlpha(list, "RightShade"), c.rightShade);
        // Removed at once, so that the next case starts without the old list on the canvas.
        world.scene().DestroyNow(list.gameObject());
    }
}

TEST_F(Widgets, AnArrowTapMovesTheContentByOneShiftAndReportsTheScroll) {
    ScrollWithButtons& list = List(12);
    world.Step(12);
    // Counting moved the list to its start, which hides the left arrow.
    EXPECT_FALSE(Shown(list, "Left"));
    EXPECT_TRUE(Shown(list, "Right"));
    int scrolls = 0;
    engine::Disposable token = list.OnScroll().Subscribe([&] { ++scrolls; });
    auto* content = list.GetComponent<engine::ScrollRect>()->content();
    // Taken after the items are counted, because counting moves the list; an earlier value would
    // mix that move into the measured shift.
    const float startX = content->anchoredPosition().x;
    list.gameObject().Find("Right")->GetComponent<engine::Button>()->Press();
    // The scroll is reported during the press itself, before any time has passed.
    EXPECT_EQ(scrolls, 1);
    world.StepSeconds(0.25);
    // The content goes left by `_deltaShift`, 100 units, to bring later items into view. A quarter
    // of a second is enough for the glide to finish.
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, startX - 100.f);
}

// Movement counts when the velocity is positive along the list's own axis: x for a horizontal
// list, y for a vertical one.
TEST_F(Widgets, AListIsMovingOnlyWhileItGlidesTowardItsEnd) {
    const struct {
        bool horizontal;
        engine::Vector2 velocity;
        bool moving;
    } cases[] = {
        {true, {40.f, 0.f}, true},
        {true, {-40.f, 0.f}, false},  // toward the start
        {true, {0.f, 40.f}, false},   // across the list
        {false, {0.f, 40.f}, true},
    };
    for (const auto& c : cases) {
        ScrollWithButtons& list = List(3, c.horizontal);
        // No frame is stepped between setting the velocity and asking, so the scroll rect has no
        // chance to slow down or change the value.
        list.GetComponent<engine::ScrollRect>()->SetVelocity(c.velocity);
        EXPECT_EQ(list.IsMoving(), c.moving) << c.velocity.x << ", " << c.velocity.y;
        world.scene().DestroyNow(list.gameObject());
    }
}

// --- on-screen keyboard bridge ------------------------------------------------------------------

TEST_F(Widgets, TheKeyboardBridgeReadsAndWritesTheFieldsItHas) {
    TouchKeyboardHelper& bare = world.CreateWith<TouchKeyboardHelper>("Bare");
    // Without an input field on its object, the bridge answers with an empty string.
    EXPECT_EQ(bare.GetTextFromInputField(), "");

    engine::GameObject& field = Make("Test/Field", R"({"rect": {}, "components": {
        "InputField": {}, "TouchKeyboardHelper": {}}})");
    auto* helper = field.GetComponent<TouchKeyboardHelper>();
    field.GetComponent<engine::InputField>()->SetText("Bramble");
    EXPECT_EQ(helper->GetTextFromInputField(), "Bramble");  // its own field, found when first asked
    helper->SetTextToInputField("Holt");
    EXPECT_EQ(field.GetComponent<engine::InputField>()->text(), "Holt");
}

TEST_F(Widgets, TheKeyboardBridgeCopiesTheTextUntilTheKeyboardCloses) {
    using Status = engine::TouchScreenKeyboard::Status;
    // The way the keyboard closes decides the last copy: Done and LostFocus still bring "Camp"
    // into the field, Canceled does not.
    const struct {
        const char* name;
        Status end;
        const char* text;
    } cases[] = {
        {"done", Status::Done, "Camp"},
        {"lost focus", Status::LostFocus, "Camp"},
        {"cancelled: the field keeps its text", Status::Canceled, "Old name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& field = Make("Test/Field", R"({"rect": {}, "components": {
            "InputField": {}, "TouchKeyboardHelper": {"inputField": "#root"}}})");
        auto* helper = field.GetComponent<TouchKeyboardHelper>();
        auto* input = field.GetComponent<engine::InputField>();
        input->SetText("Old name");
        // Something has to be selected first, or the final check that the selection was cleared
        // would pass without the bridge doing anything.
        engine::EventSystem::Get().SetSelectedGameObject(&world.Create("Selected"));

        engine::TouchScreenKeyboard& keyboard = engine::TouchScreenKeyboard::Open("Old name");
        helper->SetOpenedKeyboard(&keyboard);
        // The scan repeats every 0.1 s under this name, and the checks below use the same name to
        // see whether it is still pending.
        helper->CallRepeating("ScanKeyboardText", 0.1, 0.1, [helper] { helper->ScanKeyboardText(); });
        keyboard.SetText("Camp");
        // The first scan comes at 0.1 s and the second is due at 0.2 s, so exactly one has run by
        // 0.15 s.
        world.StepSeconds(0.15);
        EXPECT_EQ(input->text(), "Camp");
        EXPECT_TRUE(helper->IsCallPending("ScanKeyboardText"));

        keyboard.Close(c.end);
        // The first scan already put "Camp" into the field. Resetting it shows what the closing
        // scan does: a copy brings "Camp" back, a cancel leaves "Old name".
        input->SetText("Old name");
        // This takes the clock to 0.25 s, past the scan due at 0.2 s, which finds the keyboard
        // closed, ends the repetition and clears the selection.
        world.StepSeconds(0.1);
        EXPECT_EQ(input->text(), c.text);
        EXPECT_FALSE(helper->IsCallPending("ScanKeyboardText"));
        EXPECT_EQ(engine::EventSystem::Get().currentSelectedGameObject(), nullptr);
        world.scene().DestroyNow(field);
    }
}

TEST_F(Widgets, ABridgeThatGoesClosesItsOpenKeyboard) {
    TouchKeyboardHelper& helper = world.CreateWith<TouchKeyboardHelper>("Field");
    engine::TouchScreenKeyboard& keyboard = engine::TouchScreenKeyboard::Open("x");
    helper.SetOpenedKeyboard(&keyboard);
    // Destroy takes effect during the following step, so the keyboard is checked after it.
    world.scene().Destroy(helper.gameObject());
    world.Step();
    EXPECT_FALSE(keyboard.active());
}

// --- tabs ---------------------------------------------------------------------------------------

TEST_F(Widgets, ATabShowsItsLocalisedTitleAndIconAndSwitchesItsLook) {
    // The table must be on disk before the localisation manager wakes, and the manager must be
    // running before the tab is made, or the title has nothing to resolve against. Binary mode
    // keeps the \r\n line ends as written on every platform.
    std::filesystem::create_directories(world.TempDir() + "/resources/Localization");
    std::ofstream(world.TempDir() + "/resources/Localization/Tabs.csv", std::ios::binary)
        << "Comment,ID,English\r\nTab,text-id-tab-food,Food\r\n";
    engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
    // Created inactive so that `languagesData` can be set before the component wakes; SetActive
    // then starts it with the table in place.
    auto& object = world.scene().CreateGameObject("LocalizationManager", nullptr, nullptr, false);
    object.AddComponent<LocalizationManager>()->languagesData = engine::TextAssetRef("Localization/Tabs");
    object.SetActive(true);

    // Both labels are listed as title fields, since each belongs to one look of the tab and either
    // may be the visible one. The glow starts inactive, so the first HighlightActive has something
    // to change.
    engine::GameObject& tab = Make("Test/Tab", R"({"rect": {}, "components": {"TabView": {
            "_activeObject": "#on", "_passiveObject": "#off", "_button": "#button", "_buttonHighlight": "#glow",
            "titleTextId": "text-id-tab-food", "titleTextFields": ["#on", "#off"], "tabIcon": "Icons/Food",
            "tabIconImages": ["#button"]}},
        "children": [
            {"name": "On", "id": "on", "rect": {}, "components": {"Text": {}}},
            {"name": "Off", "id": "off", "rect": {}, "components": {"Text": {}}},
            {"name": "Button", "id": "button", "rect": {}, "components": {"Image": {}, "Button": {}}},
            {"name": "Glow", "id": "glow", "active": false, "rect": {}}
        ]})");
    world.Step();
    auto* view = tab.GetComponent<TabView>();
    for (const char* label : {"On", "Off"}) EXPECT_EQ(tab.Find(label)->GetComponent<engine::Text>()->text(), "Food");
    EXPECT_EQ(tab.Find("Button")->GetComponent<engine::Image>()->sprite(), "Icons/Food");
    EXPECT_EQ(view->Button(), tab.Find("Button")->GetComponent<engine::Button>());

    // Going to true and then back to false tests both directions. SetActive swaps the two labels,
    // while the highlight is a separate switch that drives the glow.
    for (bool active : {true, false}) {
        view->SetActive(active);
        EXPECT_EQ(tab.Find("On")->activeSelf(), active);
        EXPECT_EQ(tab.Find("Off")->activeSelf(), !active);
        view->HighlightActive(active);
        EXPECT_EQ(tab.Find("Glow")->activeSelf(), active);
    }
}
