// The shipped Main scene boots through the start-up routine with the shipped assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LogCapture.h"
#include "TestWorld.h"
#include "core/GameController.h"
#include "data/saves/LocalRepository.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"

using testsupport::LogCapture;

TEST(MainScene, BootsThroughStartUpToTheCampStage) {
    testsupport::TestWorld world;
    engine::ScopedAssetRoot root(BRAMBLEHOLT_ASSETS_DIR);
    ASSERT_TRUE(engine::SceneLoader::LoadScene(world.engine(), "Main"));
    // Start-up spreads over frames, so these seconds must cover the whole of it: the loading
    // messages, the stage and the fade-out.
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
    // The cache is reached through a static call and belongs to no world, so it is emptied before
    // another test loads the same names from a different root.
    engine::Assets::ClearCache();
}

TEST(MainScene, StopsWithTheLoadingScreenUpWhenTheDesignDataCannotBeRead) {
    testsupport::TestWorld world;
    namespace fs = std::filesystem;
    const std::string assets = world.TempDir() + "/assets";
    // The damage below goes into this private copy, so the shipped assets stay as they are for
    // other tests.
    fs::copy(BRAMBLEHOLT_ASSETS_DIR, assets, fs::copy_options::recursive);
    {
        // The first item's type, a number where the table names it.
        const std::string items = assets + "/data/Items.json";
        std::stringstream text;
        text << std::ifstream(items).rdbuf();
        std::string json = text.str();
        // The search text is 18 characters long, which is the count replaced, so the file stays
        // valid JSON and only the type is wrong. If the text were not found, `find` would give
        // npos and `replace` would throw, so the test cannot go on with undamaged data.
        json.replace(json.find("\"Type\": \"Resource\""), 18, "\"Type\": 7");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the scene loads it.
        std::ofstream(items, std::ios::trunc) << json;
    }
    engine::ScopedAssetRoot root(assets);
    LogCapture::ExpectError("Items.json: Items[0].Type: must be a name");
    LogCapture::ExpectError("cannot be used");
    LogCapture::ExpectError("The game cannot start: the player service's set-up failed: Items.json: Items[0].Type");
    // Loading the scene still succeeds with the bad file; the failure comes later, in the player
    // service's set-up.
    ASSERT_TRUE(engine::SceneLoader::LoadScene(world.engine(), "Main"));
    world.StepSeconds(5.0);

    auto* controller = world.scene().FindFirst<game::GameController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->CurStage(), nullptr);
    EXPECT_FALSE(LogCapture::Contains(engine::LogLevel::Info, "GameIsReady"));
    EXPECT_NE(world.scene().Find("LoadingScreen/LoadingCanvas"), nullptr);
    // No profile was written (nor kept aside, nor backed up).
    auto* repository = world.scene().FindFirst<game::LocalRepository>();
    ASSERT_NE(repository, nullptr);
    for (const auto& entry : fs::directory_iterator(engine::Application::persistentDataPath())) {
        // `rfind` from position 0 can match only at the start, so 0 means the entry begins with
        // the profile's file name. That catches the profile itself and copies with a suffix added.
        EXPECT_NE(entry.path().filename().string().rfind(repository->Filename(), 0), 0u) << "written: " << entry.path();
    }
    engine::Assets::ClearCache();
}
