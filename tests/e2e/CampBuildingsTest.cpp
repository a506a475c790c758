// The shipped camp on a new profile: its buildings stand where the profile records them, each on
// the placement grid.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ShippedCamp.h"
#include "StoryOpening.h"
#include "TestWorld.h"
#include "data/items/BuildingProfile.h"
#include "data/records/BuildingData.h"
#include "data/saves/PlayerLogic.h"
#include "data/saves/SaveJson.h"
#include "engine/platform/Files.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/scene/Scene.h"
#include "location/BuildingSystem.h"
#include "location/BuildingView.h"

TEST(CampBuildings, ANewProfileShowsTheShippedBuildingsWhereItsRecordsSay) {
    testsupport::TestWorld world;
    engine::ScopedAssetRoot root(BRAMBLEHOLT_ASSETS_DIR);
    ASSERT_TRUE(engine::SceneLoader::LoadScene(world.engine(), "Main"));
    // SkipStoryOpening runs first, as part of the argument, and its result is taken off the 5 s,
    // so the camp is looked at 5 s after the load however long the opening took.
    world.StepSeconds(5.0 - testsupport::SkipStoryOpening(world));

    auto* logic = world.scene().FindFirst<game::PlayerLogic>();
    ASSERT_NE(logic, nullptr);
    auto recordOf = [&](const std::string& id) -> const game::BuildingData* {
        for (const game::BuildingData* b : logic->Buildings()) {
            if (b->Id() == id) return b;
        }
        return nullptr;
    };
    struct Expect {
        const char* path;
        const char* profile;
        engine::Vector3 at;   // where the shipped camp stands it
    };
    const Expect buildings[] = {
        {"Stage3DRoot/Location_3d/Camp/Buildings/Building_Storage", "id-building-storage", {0.5f, 0, 1.5f}},
        {"Stage3DRoot/Location_3d/Camp/Buildings/Building_Workbench", "id-building-workbench", {-4, 0, 1}},
        {"Stage3DRoot/Location_3d/Camp/Buildings/Building_Tent", "id-building-tent", {5, 0, 1}},
        {"Stage3DRoot/Location_3d/Camp/Buildings/Building_Campfire", "id-building-campfire", {0.5f, 0, -4.5f}},
    };
    game::BuildingSystem* grid = game::BuildingSystem::current();
    ASSERT_NE(grid, nullptr);
    for (const Expect& e : buildings) {
        SCOPED_TRACE(e.path);
        engine::GameObject* object = world.scene().Find(e.path);
        ASSERT_NE(object, nullptr);
        auto* view = object->GetComponent<game::BuildingView>();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->BuildingProfile(), nullptr);
        EXPECT_EQ(view->BuildingProfile()->Id(), e.profile);
        EXPECT_TRUE(view->IsBuilt());
        const game::BuildingData* record = recordOf(view->Id());
        ASSERT_NE(record, nullptr);
        // Two comparisons chained: the record agrees with the standing view, and the view with the
        // table, so neither can be off while the other hides it.
        EXPECT_EQ(record->Pos(), view->transform().position());
        EXPECT_EQ(view->transform().position(), e.at);
    }
    // Depends on the storage being the first row of the table; the loop has already asserted that
    // its object exists.
    EXPECT_EQ(logic->GetStorageBuilding(), world.scene().Find(buildings[0].path)->GetComponent<game::BuildingView>());
    // The storage takes its whole footprint; the workbench too.
    EXPECT_TRUE(grid->IsCellOccupied({0, 1}));
    // The workbench stands at x -4, z 1, yet the cell taken is -5, 0: a footprint reaches cells
    // whose indices lie below its position.
    EXPECT_TRUE(grid->IsCellOccupied({-5, 0}));
    engine::Assets::ClearCache();
}

// A profile of an earlier version (or one the server wrote) names the camp's buildings by other
// ids: after a restart on it the camp still has one building of each kind, the saved one.
TEST(CampBuildings, BuildingsSavedUnderOtherIdsAreTheCampsOwnAndGetNoTwin) {
    const char* kinds[] = {"id-building-storage", "id-building-workbench", "id-building-tent", "id-building-campfire"};
    testsupport::DataFolder folder;
    {
        // The inner scope ends the first game before its file is touched. A start on the empty
        // folder gives a new profile, and the quit call saves it to disk for the second start.
        testsupport::ShippedCamp first(folder.path);
        first.world.scene().FindFirst<game::PlayerLogic>()->OnAppQuit();
    }
    const std::string file = folder.path + "/data/profile.json";
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    game::RecordReadResult<game::ServerPlayer> read = game::ReadProfileJson(text);
    ASSERT_TRUE(read.success) << read.error;
    game::ServerPlayer profile = read.record;
    for (auto& b : profile.Buildings) b.Id = "old-" + b.Id;
    // Storages get the same prefix as buildings, so ids that matched before still match; renaming
    // one list alone would part a storage from its building.
    for (auto& s : profile.Storages) s.Id = "old-" + s.Id;
    ASSERT_TRUE(engine::WriteFileAtomic(file, game::WriteProfileJson(profile)).ok);

    testsupport::ShippedCamp second(folder.path);
    second.world.StepSeconds(1.0);
    auto* logic = second.world.scene().FindFirst<game::PlayerLogic>();
    ASSERT_NE(logic, nullptr);
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        // Records come from the loaded profile and views from the scene, so a twin added on either
        // side shows up as a longer list.
        std::vector<std::string> recorded, standing;
        for (const game::BuildingData* b : logic->Buildings()) {
            if (b->TypeId() == kind) recorded.push_back(b->Id());
        }
        for (const game::BuildingView* view : second.world.scene().FindAll<game::BuildingView>(false)) {
            if (view->BuildingProfile() && view->BuildingProfile()->Id() == kind) standing.push_back(view->Id());
        }
        ASSERT_EQ(recorded.size(), 1u);
        // Calling rfind with position 0 tests for the prefix: the saved building was kept and not
        // replaced by a new one under the shipped id.
        EXPECT_EQ(recorded[0].rfind("old-", 0), 0u) << recorded[0];
        // With one record asserted above, this equality means exactly one view stands and it
        // carries the saved id.
        EXPECT_EQ(standing, recorded);
    }
}
