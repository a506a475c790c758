// The camera-drag tutorial and the lightning flash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "core/Constants.h"
#include "core/LocalizationManager.h"
#include "engine/platform/Application.h"
#include "core/camera/CameraController2.h"
#include "engine/ui/CanvasGroup.h"
#include "story/CameraMoveTutorialPopup.h"
#include "story/LightningFader.h"
#include "tests/core/ComponentTestWorld.h"
#include "tests/core/popups/PopupTestScene.h"

using namespace game;

namespace {

class Fader : public componenttest::ComponentTest {
protected:
    // Builds the flash from template text, so its alpha and active state are in place before the
    // component first runs. `group` is pointed at the newest flash, so after a second call the
    // assertions read that one and not the earlier.
    LightningFader& MakeFader(float alpha, bool active = true) {
        auto& f = Make<LightningFader>(R"({"name": "Flash", "active": )" + std::string(active ? "true" : "false") +
                                       R"(, "components": {"CanvasGroup": {"alpha": )" + std::to_string(alpha) +
                                       R"(}, "LightningFader": {"_sendEvents": false, "_lockZoom": false}}})");
        group = f.GetComponent<engine::CanvasGroup>();
        return f;
    }
    // Null until MakeFader has run.
    engine::CanvasGroup* group = nullptr;
    // Counts callbacks. Show adds 1 and Hide adds 10 where both are passed, so the sum tells which
    // of them ran.
    int calls = 0;
};

} // namespace

// Brackets the timing from both sides: at 1.0 s the alpha is still untouched, and by 1.25 s a
// flash that began at 1 is at 0 and inactive. One that starts at 0 or 0.5 keeps both its alpha and
// its active state.
TEST_F(Fader, AFullyShownFlashFadesOutAfterItsStartDelayAndGoesInactive) {
    const struct {
        float alpha;
        bool fades;
    } cases[] = {{1.f, true}, {0.f, false}, {0.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        LightningFader& f = MakeFader(c.alpha);
        world.StepSeconds(1.0);
        EXPECT_FLOAT_EQ(group->alpha(), c.alpha);
        world.StepSeconds(0.25);
        EXPECT_FLOAT_EQ(group->alpha(), c.fades ? 0.f : c.alpha);
        EXPECT_EQ(f.gameObject().activeSelf(), !c.fades);
    }
}

// The 0.5 s delay comes before the fade. At 0.68 s the flash is not yet full, at 0.73 s it is, so
// the fade itself takes about a fifth of a second.
TEST_F(Fader, ShowOnAHiddenFlashActivatesItAtOnceAndCallsBackWhenFullyShown) {
    LightningFader& f = MakeFader(0.f, false);
    f.Show(0.5f, [this] { ++calls; });
    EXPECT_TRUE(f.gameObject().activeSelf());
    world.StepSeconds(0.68);
    EXPECT_LT(group->alpha(), 1.f);
    EXPECT_EQ(calls, 0);
    world.StepSeconds(0.05);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    EXPECT_EQ(calls, 1);
}

TEST_F(Fader, ARequestToAHalfFadedFlashStopsItWhereItIsAndNeverCallsBack) {
    LightningFader& f = MakeFader(0.f, false);
    f.Show(0.f, [this] { ++calls; });
    world.StepSeconds(0.1);
    const float halfway = group->alpha();
    // Guards the premise: the later checks mean something only if the flash is caught strictly
    // between hidden and shown.
    ASSERT_GT(halfway, 0.01f);
    ASSERT_LT(halfway, 0.99f);
    f.Hide(0.f, [this] { calls += 10; });
    world.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(group->alpha(), halfway);
    // Zero rules out both callbacks, since Show's would leave 1, Hide's 10 and the two together
    // 11.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(f.gameObject().activeSelf());
}

namespace {

class Tutorial : public ::testing::Test, public popuptest::PopupScene {
protected:
    // The manager is created inactive so that its language file is assigned before it wakes; the
    // system language is set before that too.
    Tutorial() : PopupScene(BRAMBLEHOLT_ASSETS_DIR) {
        engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
        auto& texts = world.scene().CreateGameObject("LocalizationManager", nullptr, nullptr, false);
        texts.AddComponent<LocalizationManager>()->languagesData = engine::TextAssetRef("Localization/Localization");
        texts.SetActive(true);
    }
};

} // namespace

TEST_F(Tutorial, TheCameraTutorialStaysUntilTheFirstDrag) {
    testsupport::LogCapture::ExpectError("has no camera");  // a rig is all the popup needs here
    auto& rig = world.CreateWith<CameraController2>("CameraRig");
    auto* popup = ui->OpenPopup<CameraMoveTutorialPopup>(Constants::MOVE_CAMERA_TUTORIAL_POPUP);
    ASSERT_NE(popup, nullptr);
    // The popup is destroyed during the test, so its life is checked through this reference, not
    // through the raw pointer.
    engine::Ref<CameraMoveTutorialPopup> ref(popup);
    world.StepSeconds(2.0);
    EXPECT_TRUE(ref);
    rig.OnDrag.Invoke();
    // Checked before the world steps: the close is reported within the drag call itself, while the
    // object goes by the next frame.
    EXPECT_EQ(Events("Window_closed"),
              (std::vector<engine::AnalyticsParams>{{{"window_name", "CameraMoveTutorialPopup"}}}));
    world.Step();
    EXPECT_FALSE(ref);
    rig.OnDrag.Invoke();  // the gone popup no longer listens
    EXPECT_EQ(Events("Window_closed").size(), 1u);
}
