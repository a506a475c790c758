// The shipped Main scene boots through the start-up routine with the shipped assets.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestWorld.h"
#include "core/GameController.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"

using testsupport::LogCapture;

TEST(MainScene, BootsThroughStartUpToTheCampStage) {
    testsupport::TestWorld world;
    engine::ScopedAssetRoot root(BRAMBLEHOLT_ASSETS_DIR);
    ASSERT_TRUE(engine::SceneLoader::LoadScene(world.engine(), "Main"));
    world.StepSeconds(5.0);

    for (const char* line : {"Loading: 50%", "Loading: 75%", "Loading: 89%", "Loading: 100%", "GameIsReady"}) {
        EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Info, line)) << line;
    }
    auto* controller = world.scene().FindFirst<game::GameController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->CurStage(), nullptr);
    EXPECT_NE(world.scene().Find("GameCanvas/StageUIRoot/Location_2d"), nullptr);
    EXPECT_NE(world.scene().Find("Stage3DRoot/Location_3d"), nullptr);
    // The loading screen and the fader are gone, and the player can touch the game.
    EXPECT_EQ(world.scene().Find("LoadingScreen/LoadingCanvas"), nullptr);
    EXPECT_EQ(world.scene().Find("FaderCanvas/GameFader"), nullptr);
    EXPECT_FALSE(engine::EventSystem::Get().inputBlocked());
    engine::Assets::ClearCache();
}
