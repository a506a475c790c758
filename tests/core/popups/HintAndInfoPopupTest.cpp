// The hint and info popups as the game ships them: their templates and the localisation table.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "PopupTestScene.h"
#include "core/Constants.h"
#include "core/LocalizationManager.h"
#include "core/popups/HintPopup.h"
#include "core/popups/InfoPopup.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace game;
using popuptest::PopupScene;

namespace {

// PopupScene records this message, and counting it tells how often a popup asked for the zoom to
// be locked.
constexpr int32_t kOpen = ConstantMessages::MSG_UI_POPUP_OPEN;

// Works on the shipped asset folder and adds a live LocalizationManager to the popup scene, so
// text ids resolve through the real table and the expected strings must match it.
class ShippedPopups : public ::testing::Test, public PopupScene {
protected:
    ShippedPopups() : PopupScene(BRAMBLEHOLT_ASSETS_DIR) {
        // Fixed before the manager wakes, so the English texts expected below do not depend on the
        // machine's language.
        engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
        // Created inactive so that languagesData is in place before SetActive(true) starts the
        // manager; an active object could start without its table.
        auto& object = world.scene().CreateGameObject("LocalizationManager", nullptr, nullptr, false);
        auto* manager = object.AddComponent<LocalizationManager>();
        manager->languagesData = engine::TextAssetRef("Localization/Localization");
        object.SetActive(true);
    }

    HintPopup& OpenHint() {
        HintPopup* hint = ui->OpenPopup<HintPopup>(Constants::HINT_POPUP);
        // ASSERT macros need a function returning void, and this one returns a reference. The
        // exception fails the test instead.
        if (!hint) throw std::runtime_error("the hint popup did not open");
        return *hint;
    }
    InfoPopup& OpenInfo(const std::string& text) {
        InfoPopup* info = ui->OpenPopup<InfoPopup>(Constants::INFO_POPUP);
        if (!info) throw std::runtime_error("the info popup did not open");
        info->Setup(text);
        return *info;
    }
    static std::string TextOf(engine::GameObject& popup, const char* path) {
        // The path starts below the popup's root. The object and its Text must exist, since
        // neither result is checked.
        return popup.Find(path)->GetComponent<engine::Text>()->text();
    }
};

} // namespace

// --- hint popup ---------------------------------------------------------------------------------

TEST_F(ShippedPopups, AHintShowsItsTextsAndThePriceInTheBuyFormat) {
    // The price goes into the text found under formatId: 25 gives "Buy for 25", and 0 is still
    // printed as a price. An unknown id gives the manager's "not defined" text.
    const struct {
        int price;
        const char* formatId;
        const char* buyText;
    } cases[] = {
        {25, "text-id-hint-buy", "Buy for 25"},
        {0, "text-id-hint-buy", "Buy for 0"},
        {25, "text-id-hint-craft", "Craft"},  // a text without a placeholder shows as it is
        {7, "text-id-no-such-text", LocalizationManager::kNotDefined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formatId);
        HintPopup& hint = OpenHint();
        hint.Setup("Icons/Axe", "You need an axe.", "Equip", c.price, c.formatId);
        // Hints from earlier rounds are not closed, so every lookup starts from this hint's own
        // object.
        engine::GameObject& o = hint.gameObject();
        EXPECT_EQ(o.Find("Window/Icon")->GetComponent<engine::Image>()->sprite(), "Icons/Axe");
        EXPECT_EQ(TextOf(o, "Window/Info"), "You need an axe.");
        EXPECT_EQ(TextOf(o, "Window/ActionButton/Text"), "Equip");
        EXPECT_EQ(TextOf(o, "Window/BuyButton/Text"), c.buyText);
        // The second icon stays hidden until SetAdditionalIcon is called.
        EXPECT_FALSE(o.Find("Window/AdditionalIcon")->activeSelf());
    }
}

TEST_F(ShippedPopups, AHintCanShowASecondIconAndALargerMainOne) {
    HintPopup& hint = OpenHint();
    engine::GameObject& o = hint.gameObject();
    hint.SetAdditionalIcon("Icons/Stone");
    hint.SetBiggerIconSize();
    engine::GameObject* second = o.Find("Window/AdditionalIcon");
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(second->GetComponent<engine::Image>()->sprite(), "Icons/Stone");
    // The cast to a reference throws if the icon has no RectTransform, so the size check cannot be
    // skipped unnoticed.
    auto& icon = dynamic_cast<engine::RectTransform&>(o.Find("Window/Icon")->transform());
    EXPECT_EQ(icon.sizeDelta(), (engine::Vector2{226.f, 226.f}));
}

TEST_F(ShippedPopups, EachHintButtonReportsRaisesItsOwnEventOnceAndCloses) {
    const struct {
        const char* button;
        const char* analyticsName;
        bool buy;
    } cases[] = {{"Window/BuyButton", "hint_buy", true}, {"Window/ActionButton", "hint_action", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Each round counts its own events, so those of the previous button have to go first.
        analytics->Clear();
        HintPopup& hint = OpenHint();
        // The Ref turns false once the object is destroyed, which makes it usable after the close,
        // when the plain `hint` reference no longer is.
        engine::Ref<engine::GameObject> object(&hint.gameObject());
        int actions = 0, buys = 0;
        bool stoodDuringHandler = false;
        auto handler = [&](int& counter) {
            ++counter;
            // Notes whether the popup was still standing when the handler ran: subscribers must be
            // called before it is marked for destruction, so that they can still read from it.
            stoodDuringHandler = object && !object->IsDestroyPending();
        };
        // The subscriptions last as long as these two objects, that is, to the end of the round.
        engine::Disposable onAction = hint.OnAction().Subscribe([&] { handler(actions); });
        engine::Disposable onBuy = hint.OnBuy().Subscribe([&] { handler(buys); });

        auto* button = object->Find(c.button)->GetComponent<engine::Button>();
        button->Press();
        button->Press();  // a second tap before the popup is gone must not buy twice
        EXPECT_EQ(buys, c.buy ? 1 : 0);
        EXPECT_EQ(actions, c.buy ? 0 : 1);
        EXPECT_TRUE(stoodDuringHandler);
        // Two presses must leave a single tap event and a single close event, so the second press
        // is ignored by the reporting as well as by the handlers.
        EXPECT_EQ(Events("UITap"), (std::vector<engine::AnalyticsParams>{{{"button_name", c.analyticsName}}}));
        EXPECT_EQ(Events("Window_closed").size(), 1u);
        world.Step();
        EXPECT_FALSE(object);
    }
}

TEST_F(ShippedPopups, ADialogueClosesAHintButNotAnInfoPopup) {
    HintPopup& hint = OpenHint();
    InfoPopup& info = OpenInfo("Not enough coins");
    engine::Ref<engine::GameObject> hintObject(&hint.gameObject());
    engine::Ref<engine::GameObject> infoObject(&info.gameObject());
    // Both popups are open at this point. The step that follows lets the destruction finish before
    // the Refs are read.
    ui->CloseAllClosablePopups();
    world.Step();
    EXPECT_FALSE(hintObject);
    EXPECT_TRUE(infoObject);
}

// --- info popup ---------------------------------------------------------------------------------

TEST_F(ShippedPopups, AnInfoNoticeShowsTwoSecondsFadesTwoMoreAndGoesOnItsOwnTimer) {
    InfoPopup& first = OpenInfo("All order slots are busy");
    engine::Ref<engine::GameObject> firstObject(&first.gameObject());
    auto* firstGroup = first.GetComponent<engine::CanvasGroup>();
    EXPECT_EQ(TextOf(first.gameObject(), "Banner/Text"), "All order slots are busy");

    world.StepSeconds(1.0);
    // The second notice starts one second after the first, so its age is always the total time
    // minus one. This lets the checks below tell two separate timers from a shared one.
    InfoPopup& second = OpenInfo("Not enough coins");
    engine::Ref<engine::GameObject> secondObject(&second.gameObject());
    // The newer notice draws above the one already fading.
    EXPECT_GT(second.gameObject().GetSiblingIndex(), first.gameObject().GetSiblingIndex());

    world.StepSeconds(0.9);  // 1.9 s
    EXPECT_FLOAT_EQ(firstGroup->alpha(), 1.f);
    world.StepSeconds(1.0);  // 2.9 s: half way through the first one's fade
    EXPECT_GT(firstGroup->alpha(), 0.f);
    EXPECT_LT(firstGroup->alpha(), 1.f);
    // The second notice is 1.9 seconds old here, just short of its own fade, while the first is
    // already fading.
    EXPECT_FLOAT_EQ(second.GetComponent<engine::CanvasGroup>()->alpha(), 1.f);
    world.StepSeconds(1.15);  // just past 4 s
    // The total is 4.05 seconds. The first notice has outlived its two plus two seconds, and the
    // second, at 3.05, is in the middle of its fade.
    EXPECT_FALSE(firstObject);
    ASSERT_TRUE(secondObject);
    world.StepSeconds(1.0);  // just past 5 s
    // At 5.05 seconds in total the second notice is 4.05 old and must be gone too.
    EXPECT_FALSE(secondObject);

    // It reports its text on opening, never closes through the close step, and never locks the zoom.
    EXPECT_EQ(Events("Window_opened"),
              (std::vector<engine::AnalyticsParams>{{{"window_name", "InfoPopup"}, {"text", "All order slots are busy"}},
                                                    {{"window_name", "InfoPopup"}, {"text", "Not enough coins"}}}));
    // A notice that runs out is removed without the close event that a pressed hint button causes.
    EXPECT_TRUE(Events("Window_closed").empty());
    EXPECT_EQ(Count(kOpen), 0);
}

TEST_F(ShippedPopups, OnlyTheHintPopupLocksTheZoom) {
    OpenInfo("Saved");
    world.StepSeconds(1.0);
    EXPECT_EQ(Count(kOpen), 0);
    OpenHint();
    // Gives the hint time to finish appearing; the open message is expected by then.
    world.StepSeconds(0.6);
    EXPECT_EQ(Count(kOpen), 1);
    // The info notice is only 1.6 seconds old and still on screen, so a count of 1 shows that the
    // counter takes in the hint and leaves the notice out.
    EXPECT_EQ(BasePopupCounter::OpenedCount(), 1);
}
