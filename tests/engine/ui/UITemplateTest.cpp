/*
 * Checks that a popup described in JSON becomes a live UI tree with the expected layout, component
 * values and button wiring. The tests write a template through the asset fixture, load and
 * instantiate it, then read the results back from the objects. Button presses are observed through
 * a small counting component that the template refers to by its registered name, so registration
 * has to come before instantiation.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "engine/assets/Instantiate.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/assets/AssetTestFixture.h"

using namespace engine;

namespace {

struct Closer : Component {
    int closed = 0;
    void Close() { ++closed; }
    // Publishes Close under the string that the template's onClick entry uses. The counter is not
    // listed, so a copied popup starts counting from zero.
    void Reflect(Fields& f) override { f.Method("Close", &Closer::Close); }
};

class UITemplates : public assettest::AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        ClassRegistry::Global().Register<Closer>("UITestCloser");
    }
};

// Pass only objects whose transform is a RectTransform: the cast is unchecked.
Rect WorldRect(GameObject* o) { return RectTransformUtility::WorldRectOf(static_cast<RectTransform&>(o->transform())); }

const char* kPopup = R"({
    "name": "Popup", "id": "root",
    "rect": {"anchors": "stretch"},
    "components": {"Canvas": {"sortingOrder": 3}, "GraphicRaycaster": {}, "CanvasGroup": {"alpha": 0.5},
                   "UITestCloser": {}},
    "children": [
        {"name": "TopBar", "rect": {"anchors": "top-stretch", "sizeDelta": [0, 80]},
         "components": {"Image": {"color": "#203040", "sprite": "UI/Bar"}}},
        {"name": "Ok", "rect": {"anchors": "bottom-center", "sizeDelta": [200, 60], "anchoredPosition": [0, 20]},
         "components": {"Image": {"type": "Filled", "fillAmount": 1.5},
                        "Button": {"onClick": [{"target": "#root", "method": "Close"}]}},
         "children": [{"name": "Label", "rect": {"anchors": "stretch"},
                       "components": {"Text": {"text": "<b>OK</b>", "alignment": "MiddleCenter", "fontSize": 24}}}]}
    ]
})";

} // namespace

TEST_F(UITemplates, RectsPresetsAndListenersComeFromTheTemplate) {
    WriteTemplate("UI/Popups/Test", kPopup);
    GameObject* popup = Instantiate(Assets::LoadTemplate("UI/Popups/Test"));
    ASSERT_NE(popup, nullptr);
    world.Step();

    EXPECT_EQ(popup->GetComponent<Canvas>()->sortingOrder(), 3);
    EXPECT_FLOAT_EQ(popup->GetComponent<CanvasGroup>()->alpha(), 0.5f);
    EXPECT_EQ(WorldRect(popup), Rect(0, 0, 1280, 720));
    GameObject* bar = popup->Find("TopBar");
    // Stretched along the top edge: the width is 1280 + 0, and a bar 80 high hanging from y = 720
    // starts at 640.
    EXPECT_EQ(WorldRect(bar), Rect(0, 640, 1280, 80));
    EXPECT_EQ(bar->GetComponent<Image>()->sprite(), "UI/Bar");
    EXPECT_EQ(bar->GetComponent<Image>()->color(), Color::FromBytes(0x20, 0x30, 0x40));
    GameObject* ok = popup->Find("Ok");
    // Centred on x = 640, so the left edge is 640 - 200 / 2 = 540; the lower edge sits 20 above
    // the parent's bottom.
    EXPECT_EQ(WorldRect(ok), Rect(540, 20, 200, 60));
    EXPECT_FLOAT_EQ(ok->GetComponent<Image>()->fillAmount(), 1.f);  // out of range in data: clamped
    // A stretch preset fills the parent: no offsets unless the template gives them.
    EXPECT_EQ(WorldRect(popup->Find("Ok/Label")), Rect(540, 20, 200, 60));
    Text* label = popup->Find("Ok/Label")->GetComponent<Text>();
    EXPECT_EQ(label->text(), "<b>OK</b>");
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);

    ok->GetComponent<Button>()->Press();
    EXPECT_EQ(popup->GetComponent<Closer>()->closed, 1);

    // A copy of the live popup keeps its layout and its listener, bound to the copy.
    GameObject* copy = Instantiate(*popup);
    ASSERT_NE(copy, nullptr);
    world.Step();
    EXPECT_EQ(WorldRect(copy->Find("Ok")), Rect(540, 20, 200, 60));
    copy->Find("Ok")->GetComponent<Button>()->Press();
    // The source had already been pressed once when it was copied, so 1 here means its count was
    // not carried over. The source staying at 1 shows that this press reached the copy's own
    // component.
    EXPECT_EQ(copy->GetComponent<Closer>()->closed, 1);
    EXPECT_EQ(popup->GetComponent<Closer>()->closed, 1);
}

TEST_F(UITemplates, UnknownAnchorPresetIsAnErrorAndKeepsTheDefaults) {
    WriteTemplate("UI/Odd", R"({"name": "Odd", "rect": {"anchors": "sideways", "sizeDelta": [10, 10]}})");
    testsupport::LogCapture::ExpectError("Unknown anchor preset 'sideways'");
    GameObject* odd = Instantiate(Assets::LoadTemplate("UI/Odd"));
    ASSERT_NE(odd, nullptr);
    auto& rt = static_cast<RectTransform&>(odd->transform());
    // Only the preset is rejected: the anchors stay at the centre, while the size from the same
    // rect block is still applied.
    EXPECT_EQ(rt.anchorMin(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(rt.sizeDelta(), Vector2(10, 10));
}
