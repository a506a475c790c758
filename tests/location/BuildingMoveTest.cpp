// Moving a building in the camp with the player service behind it: where it is put down is kept
// in the profile, where it may not stand it goes back, and the next run shows it where it was
// kept.
#include <gtest/gtest.h>

#include <memory>

#include "BuildingFixture.h"
#include "LogCapture.h"
#include "data/records/BuildingData.h"
#include "engine/scene/Scene.h"
#include "location/PlaceableObject.h"
#include "tests/data/saves/ProfileFixture.h"

using namespace game;
using namespace buildingtest;

namespace {

// The profile fixture's design data with the buildings of the camp fixture.
GameDataTables CampTables() {
    GameDataTables tables = profiletest::FixtureTables();
    tables.buildings.clear();
    for (auto& building : Tables().buildings) tables.buildings.push_back(std::move(building));
    return tables;
}

// A new player's profile in a real file, and the camp as its scene shows it: the storage under
// its scene name, a workbench, and a tree.
class BuildingMoveTest : public ::testing::Test, public profiletest::ProfileWorld {
public:
    BuildingMoveTest() {
        gameData->SetTables(CampTables());
        logic->ResetPlayerProfile();
        camp = std::make_unique<Camp>(world, gameData);
        BuildCampAndStart();
    }

    // The camp's buildings at their scene places, then the scene set-up of the player service.
    void BuildCampAndStart() {
        storage = camp->Make("Building_Storage", kStorage, 3, 3, {0.5f, 0, 0.5f}, 0, 1, {}, "camp-storage");
        bench = camp->Make("Building_Workbench", kBench, 2, 2, {-5, 0, -5}, 0, 1, {}, "camp-bench");
        camp->grid->SetServices(logic, nullptr);
        logic->UpdateAfterChangingStage(nullptr);
        world.Step(10);
    }

    const BuildingData* Record(const std::string& id) const {
        for (const BuildingData* b : logic->Buildings()) {
            if (b->Id() == id) return b;
        }
        return nullptr;
    }

    // Starts a move of the bench, drags it to a point and lets go.
    void MoveBenchTo(engine::Vector3 point) {
        camp->grid->StartMovingBuilding(*bench);
        IPlaceableObject* ghost = camp->grid->ObjectToPlace();
        ASSERT_NE(ghost, nullptr);
        ghost->OnStartDrag(bench->transform().position());
        ghost->OnDrag(point);
        world.Step(3);
        camp->grid->DropMovedBuilding();
        world.Step(6);
    }

    std::unique_ptr<Camp> camp;
    BuildingView* storage = nullptr;
    BuildingView* bench = nullptr;
};

} // namespace

TEST_F(BuildingMoveTest, ANewProfileRecordsTheCampsBuildingsWhereTheyStand) {
    const BuildingData* storageRecord = Record("camp-storage");
    ASSERT_NE(storageRecord, nullptr) << "the storage record takes the storage building's id";
    EXPECT_EQ(storageRecord, logic->Storages().front()) << "one record in both lists";
    EXPECT_EQ(storageRecord->Pos(), (engine::Vector3{0.5f, 0, 0.5f}));
    const BuildingData* benchRecord = Record("camp-bench");
    ASSERT_NE(benchRecord, nullptr);
    EXPECT_EQ(benchRecord->TypeId(), kBench);
    EXPECT_EQ(benchRecord->Pos(), (engine::Vector3{-5, 0, -5}));
    EXPECT_EQ(logic->Buildings().size(), 2u);
    EXPECT_EQ(logic->GetStorageBuilding(), static_cast<IBuilding*>(storage));
}

TEST_F(BuildingMoveTest, AnAcceptedDropIsKeptARefusedOneGoesBackAndTheNextRunShowsItWhereItWasKept) {
    camp->Resource("Tree", {6.5f, 0, 6.5f}, false);
    world.Step();

    MoveBenchTo({-8, 0, 8});
    EXPECT_EQ(bench->transform().position(), (engine::Vector3{-8, 0, 8}));
    EXPECT_EQ(Record("camp-bench")->Pos(), (engine::Vector3{-8, 0, 8}));
    EXPECT_FALSE(bench->IsInPlacingProcess());
    EXPECT_EQ(camp->grid->CellsOf(bench->gameObject()).size(), 4u) << "its cells are held again where it stands";
    EXPECT_TRUE(camp->grid->IsCellOccupied({-9, 7}));
    EXPECT_FALSE(camp->grid->IsCellOccupied({-6, -6})) << "and freed where it stood";

    struct Refused {
        const char* what;
        engine::Vector3 point;
    };
    const Refused refused[] = {{"onto the storage", {1, 0, 1}}, {"onto the tree", {7, 0, 7}}, {"over the grid's edge", {13, 0, 0}}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        MoveBenchTo(r.point);
        EXPECT_EQ(bench->transform().position(), (engine::Vector3{-8, 0, 8}));
        EXPECT_EQ(Record("camp-bench")->Pos(), (engine::Vector3{-8, 0, 8}));
        EXPECT_TRUE(camp->grid->IsCellOccupied({-9, 7}));
        EXPECT_EQ(camp->grid->ObjectToPlace(), nullptr);
    }
    world.StepSeconds(0.5);   // the saves are written

    // The next run: the scene as shipped, a new service loading the file.
    world.scene().DestroyNow(storage->gameObject());
    world.scene().DestroyNow(bench->gameObject());
    world.scene().DestroyNow(logic->gameObject());
    logic = NewService();
    world.Step();
    ASSERT_TRUE(Wait(logic->Load()));
    BuildCampAndStart();
    EXPECT_EQ(bench->transform().position(), (engine::Vector3{-8, 0, 8}));
    EXPECT_EQ(storage->transform().position(), (engine::Vector3{0.5f, 0, 0.5f}));
    EXPECT_EQ(logic->Buildings().size(), 2u) << "the restart adds no record";
}
