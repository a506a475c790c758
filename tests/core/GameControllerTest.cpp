#include <cmath>

#include "LogCapture.h"
#include "ShellTestScene.h"
#include "core/IGameController.h"
#include "engine/nav/PathfindingSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Application.h"
#include "engine/platform/Permissions.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "location/ICampStage.h"

using namespace game;
using shelltest::FakePlayerLogic;
using shelltest::ShellTest;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

// When each visible step of start-up happened (scene time in seconds; -1: not yet).
struct Timeline {
    double locationOpened = -1, canvasHidden = -1, gameIsReady = -1, faderMoved = -1, faderGone = -1;
    double inputBlocked = -1, inputBack = -1;
    float fillWhenHidden = -1.f;
};

class StartUp : public ShellTest {
protected:
    // Runs `seconds` frame by frame, noting the first frame of each step.
    Timeline Watch(double seconds) {
        Timeline t;
        auto& controller = Find<GameController>();
        auto& fader = Find<GameFader>();
        auto& fill = *Object("LoadingScreen/LoadingCanvas/BarFill").GetComponent<engine::Image>();
        engine::GameObject& canvas = Object("LoadingScreen/LoadingCanvas");
        engine::Disposable opened = controller.OnLocationOpened().Subscribe([&](bool v) {
            if (v && t.locationOpened < 0) t.locationOpened = engine::Time::time();
        });
        const int frames = static_cast<int>(std::lround(seconds / TestWorld::kDt));
        for (int i = 0; i < frames; ++i) {
            world.Step();
            const double now = engine::Time::time();
            auto first = [now](double& at, bool happened) {
                if (happened && at < 0) at = now;
            };
            first(t.canvasHidden, !canvas.activeSelf());
            if (t.canvasHidden == now) t.fillWhenHidden = fill.fillAmount();
            first(t.gameIsReady, LogCapture::Contains("GameIsReady"));
            first(t.faderMoved, fader.Opacity() < 1.f);
            first(t.faderGone, !fader.gameObject().activeSelf());
            const bool blocked = engine::EventSystem::Get().inputBlocked();
            first(t.inputBlocked, blocked);
            first(t.inputBack, t.inputBlocked >= 0 && !blocked);
        }
        return t;
    }
};

} // namespace

TEST_F(StartUp, RunsItsTimelineFromTheEndOfThePlayerServiceSetUp) {
    ASSERT_TRUE(Load());
    // Made when the controller is created: the display's rate, and a screen that never dims.
    EXPECT_EQ(engine::Application::targetFrameRate(), engine::Screen::currentRefreshRate());
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);

    auto& player = Find<FakePlayerLogic>();
    auto& controller = Find<GameController>();
    world.Step();
    ASSERT_TRUE(player.operation);
    EXPECT_TRUE(Object("LoadingScreen/LoadingCanvas").activeSelf());
    EXPECT_FLOAT_EQ(player.operation->Progress(), 0.5f);
    EXPECT_FLOAT_EQ(Object("LoadingScreen/LoadingCanvas/BarFill").GetComponent<engine::Image>()->fillAmount(), 0.5f);

    // A camp obstacle that appeared while the profile loaded: start-up rescans the graphs for it.
    engine::GridGraphConfig grid;
    grid.width = grid.depth = 8;
    grid.obstacleMask = 1;  // the default layer
    auto& graphs = engine::PathfindingSystem::Current();
    graphs.SetGraph(0, grid);
    ASSERT_TRUE(graphs.GetGraph(0)->IsWalkable(2, 2));
    world.Create("Rock").AddComponent<engine::BoxCollider>();
    world.scene().Find("Rock")->transform().SetPosition({2.5f, 0.f, 2.5f});

    world.StepSeconds(1.0);  // the player service takes its time; nothing moves on meanwhile
    EXPECT_TRUE(player.stages.empty());
    EXPECT_TRUE(graphs.GetGraph(0)->IsWalkable(2, 2));
    player.Finish();
    Timeline t = Watch(3.5);
    const double T = player.setupEndedAt;
    ASSERT_GT(T, 1.0);
    const double dt = TestWorld::kDt;

    // The stage is built and handed to the player service in the frame its set-up ends.
    EXPECT_DOUBLE_EQ(player.stageHandedAt, T);
    ASSERT_EQ(player.stages.size(), 1u);
    ASSERT_TRUE(player.stages[0]);
    EXPECT_EQ(controller.CurStage(), player.stages[0].Get());
    ASSERT_NE(ICampStage::Of(controller.CurStage()), nullptr);
    EXPECT_NE(ICampStage::Of(controller.CurStage())->GetStage3d(), nullptr);
    EXPECT_FALSE(graphs.GetGraph(0)->IsWalkable(2, 2));

    EXPECT_DOUBLE_EQ(t.locationOpened, T + 0.5);
    EXPECT_DOUBLE_EQ(t.canvasHidden, T + 1.5);
    EXPECT_FLOAT_EQ(t.fillWhenHidden, 1.f);
    EXPECT_DOUBLE_EQ(t.gameIsReady, T + 2.5);
    // The fader's hide is asked with a 2 s delay: it covers until T + 2.5 and is gone 0.2 s later;
    // input stays blocked from the request to the end of the fade.
    EXPECT_DOUBLE_EQ(t.inputBlocked, T + 0.5);
    EXPECT_DOUBLE_EQ(t.faderMoved, T + 2.5 + dt);
    EXPECT_GE(t.faderGone, T + 2.7 - 1e-9);
    EXPECT_LT(t.faderGone, T + 2.7 + dt);
    EXPECT_DOUBLE_EQ(t.inputBack, t.faderGone);

    EXPECT_TRUE(player.operation->IsDone());
    EXPECT_EQ(controller.CurrentState(), GameState::Location);
    EXPECT_EQ(controller.PrevState(), GameState::Location);
    EXPECT_FALSE(Object("LoadingScreen/LoadingCanvas/ErrorText").activeSelf());
    EXPECT_EQ(engine::Application::exitCode(), 0);
}

TEST_F(StartUp, ASetUpThatFailsStopsWithTheReasonOnTheLoadingScreenAndAFailingExitCode) {
    LogCapture::ExpectError("The game cannot start");
    ASSERT_TRUE(Load());
    auto& player = Find<FakePlayerLogic>();
    player.failWith = "Items.json: is not valid JSON (at byte 202)";
    world.Step();
    player.Finish();
    Timeline t = Watch(4.0);

    auto& text = *Object("LoadingScreen/LoadingCanvas/ErrorText").GetComponent<engine::Text>();
    EXPECT_TRUE(text.gameObject().activeInHierarchy());
    EXPECT_EQ(text.text(), "The game cannot start: the player service's set-up failed: Items.json: is not valid JSON (at byte 202)");
    EXPECT_LT(t.canvasHidden, 0);
    EXPECT_TRUE(player.stages.empty());  // nothing is built over data that could not be read
    EXPECT_EQ(engine::Application::exitCode(), 1);
}

TEST_F(StartUp, ADeniedNotificationPermissionChangesNothing) {
    engine::Prefs::SetString(engine::Permissions::kDeniedSetting, "*");
    ASSERT_TRUE(Load());
    auto& player = Find<FakePlayerLogic>();
    world.Step();
    player.Finish();
    Timeline t = Watch(3.0);
    EXPECT_DOUBLE_EQ(t.gameIsReady, player.setupEndedAt + 2.5);
}

TEST_F(StartUp, AStageNameWithoutTemplatesStopsWithAnErrorNamingTheStage) {
    LogCapture::ExpectError("Nowhere");
    ASSERT_TRUE(Load(shelltest::SceneOptions::Stage("Nowhere")));
    auto& player = Find<FakePlayerLogic>();
    world.Step();
    player.Finish();
    Timeline t = Watch(4.0);

    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Error, "Cannot create stage 'Nowhere': no template 'Nowhere_3d'"));
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Error, "The game cannot start: there is no stage 'Nowhere'"));
    // The player service's scene set-up, which needs a stage, is never started with none.
    EXPECT_TRUE(player.stages.empty());
    EXPECT_EQ(Find<GameController>().CurStage(), nullptr);
    EXPECT_LT(t.locationOpened, 0);
    EXPECT_LT(t.gameIsReady, 0);
    EXPECT_LT(t.canvasHidden, 0);  // the loading screen stays up over the covered game
    // and says why, and a run without a window fails
    EXPECT_EQ(Object("LoadingScreen/LoadingCanvas/ErrorText").GetComponent<engine::Text>()->text(),
              "The game cannot start: there is no stage 'Nowhere'");
    EXPECT_EQ(engine::Application::exitCode(), 1);
}
