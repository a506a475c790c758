// Popups in the shipped Main scene, once start-up has built the camp stage: they open on the
// stage's layers and take the player's taps through the event system.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestWorld.h"
#include "core/Constants.h"
#include "core/GameContextRoot.h"
#include "core/GameController.h"
#include "core/IGameStage.h"
#include "core/IUISystem.h"
#include "core/popups/HintPopup.h"
#include "core/popups/InfoPopup.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Container.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "StoryOpening.h"
#include "tests/e2e/TapThroughDialogue.h"

using namespace game;

namespace {

class CampPopups : public ::testing::Test {
protected:
    CampPopups() : root(BRAMBLEHOLT_ASSETS_DIR) {}
    ~CampPopups() override { engine::Assets::ClearCache(); }

    void Boot() {
        ASSERT_TRUE(engine::SceneLoader::LoadScene(world.engine(), "Main"));
        // The camp after the story's opening cutscenes, with the arrival that follows them tapped
        // through, as a new profile starts.
        world.StepSeconds(5.0 - testsupport::SkipStoryOpening(world));
        testsupport::TapThroughDialogue(world, 0.0);
        ui = GameContextRoot::Services().Resolve<IUISystem>();
        ASSERT_NE(ui, nullptr);
        // Activating a stage hands its layers to the popup system (the camp stage also does so
        // when it starts).
        auto* controller = world.scene().FindFirst<GameController>();
        ASSERT_TRUE(controller && controller->CurStage());
        controller->CurStage()->Activate(true);
    }
    void Tap(engine::GameObject& target) {
        const engine::Rect r = engine::RectTransformUtility::WorldRectOf(dynamic_cast<engine::RectTransform&>(target.transform()));
        const engine::Vector2 at{r.x + r.width / 2.f, r.y + r.height / 2.f};
        auto& input = world.engine().GetSystem<engine::InputSystem>();
        input.Inject(engine::InputEvent::PointerDown(0, at));
        world.Step();
        input.Inject(engine::InputEvent::PointerUp(0, at));
        world.Step();
    }

    testsupport::TestWorld world;
    engine::ScopedAssetRoot root;
    IUISystem* ui = nullptr;
};

} // namespace

TEST_F(CampPopups, AHintOpensOnItsLayerOfTheCampAndItsBuyButtonTakesATap) {
    Boot();
    HintPopup* hint = ui->OpenPopup<HintPopup>(Constants::HINT_POPUP);
    ASSERT_NE(hint, nullptr);
    hint->Setup("", "You need an axe.", "Craft", 25, "text-id-hint-buy");
    EXPECT_EQ(hint->gameObject().parent(), world.scene().Find("GameCanvas/StageUIRoot/Location_2d/PopupLayer2"));
    int buys = 0, actions = 0;
    engine::Disposable onBuy = hint->OnBuy().Subscribe([&] { ++buys; });
    engine::Disposable onAction = hint->OnAction().Subscribe([&] { ++actions; });
    engine::Ref<engine::GameObject> object(&hint->gameObject());

    Tap(*object->Find("Window/BuyButton"));
    EXPECT_EQ(buys, 1);
    EXPECT_EQ(actions, 0);
    EXPECT_FALSE(object);
    EXPECT_TRUE(ui->GetOpenedPopups().empty());
}

TEST_F(CampPopups, AnInfoNoticeShowsAboveTheHintAndLetsTapsThrough) {
    Boot();
    HintPopup* hint = ui->OpenPopup<HintPopup>(Constants::HINT_POPUP);
    InfoPopup* info = ui->OpenPopup<InfoPopup>(Constants::INFO_POPUP);
    ASSERT_TRUE(hint && info);
    info->Setup("All order slots are busy");
    EXPECT_EQ(info->gameObject().parent(), world.scene().Find("GameCanvas/StageUIRoot/Location_2d/PopupLayer3"));
    int actions = 0;
    engine::Disposable onAction = hint->OnAction().Subscribe([&] { ++actions; });
    engine::Ref<engine::GameObject> hintObject(&hint->gameObject());

    // The notice lies over the top of the screen; the hint's buttons below it still answer.
    Tap(*hintObject->Find("Window/ActionButton"));
    EXPECT_EQ(actions, 1);
    world.StepSeconds(4.1);
    EXPECT_EQ(world.scene().Find("GameCanvas/StageUIRoot/Location_2d/PopupLayer3/InfoPopup"), nullptr);
}
