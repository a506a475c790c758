// The cutscene frame: it fades in as it appears and closes only once it is fully shown.
#include <gtest/gtest.h>

#include "core/Constants.h"
#include "core/popups/CutsceneBoxView.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/core/popups/PopupTestScene.h"

using namespace game;

namespace {

class CutsceneBox : public ::testing::Test, public popuptest::PopupScene {
protected:
    CutsceneBox() : PopupScene(BRAMBLEHOLT_ASSETS_DIR) {}
    CutsceneBoxView& Open() {
        auto* box = ui->OpenPopup<CutsceneBoxView>(Constants::CUTSCENE_BOX_POPUP);
        if (!box) throw std::runtime_error("the cutscene box did not open");
        return *box;
    }
};

} // namespace

TEST_F(CutsceneBox, ItFadesInAndAHideClosesItOnlyWhenFullyShown) {
    CutsceneBoxView& box = Open();
    engine::Ref<CutsceneBoxView> ref(&box);
    auto* group = box.GetComponent<engine::CanvasGroup>();
    world.StepSeconds(0.1);
    EXPECT_GT(group->alpha(), 0.f);
    box.Hide();  // still fading in: nothing happens
    world.StepSeconds(0.5);
    ASSERT_TRUE(ref);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    box.Hide();
    world.StepSeconds(0.15);
    EXPECT_TRUE(ref);
    world.StepSeconds(0.1);
    EXPECT_FALSE(ref);
    // it opens without the zoom lock or the opening event of other popups
    EXPECT_TRUE(Events("Window_opened").empty());
}

TEST_F(CutsceneBox, ARequestThatChangesNothingDropsItsCallback) {
    CutsceneBoxView& box = Open();
    world.StepSeconds(0.5);
    int calls = 0;
    box.SetUiVisible(true, [&calls] { ++calls; });
    world.StepSeconds(0.5);
    EXPECT_EQ(calls, 0);
    box.SetUiVisible(false, [&calls] { ++calls; });
    world.StepSeconds(0.5);
    EXPECT_EQ(calls, 1);
}
