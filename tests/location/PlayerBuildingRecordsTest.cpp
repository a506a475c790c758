// The player service's records of the camp's buildings: rebuilding the camp from them, and the
// record forms the orders and screens hand it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BuildingFixture.h"
#include "LogCapture.h"
#include "app/compose/GameFactory.h"
#include "data/records/BuildingData.h"
#include "engine/scene/Scene.h"
#include "tests/data/saves/ProfileFixture.h"

using namespace game;
using namespace buildingtest;
using testsupport::LogCapture;

namespace {

// The real factory, making buildings from the camp fixture's templates.
class BuildingFactory : public GameFactory {
public:
    void OnStart() override {}   // no composition root to take services from
    // Uses nothing of the profile but its id and makes a 3x3 view at (20, 20), far from the
    // records' places. A position that matches a record therefore proves that the view was moved
    // after it was made. The count lets a test see how often the factory was asked.
    IBuildingView* CreateBuilding(const BuildingProfile* profile, engine::Transform*, bool isBuilt, int bLevel,
                                  const std::string& bId, bool) override {
        ++made;
        BuildingView* view = camp->Make("Made", profile->Id(), 3, 3, {20, 0, 20}, 0, 2);
        view->Setup(bLevel, isBuilt, bId);
        return view;
    }
    Camp* camp = nullptr;
    int made = 0;
};

// The saves fixture's tables with their buildings swapped for those of the camp fixture, so that
// records and scene views speak of the same kinds.
GameDataTables RecordTables() {
    GameDataTables tables = profiletest::FixtureTables();
    tables.buildings.clear();
    for (auto& building : Tables().buildings) tables.buildings.push_back(std::move(building));
    return tables;
}

// Goes the way of a saved record: position and rotation are given as text and read by Deserialize.
// A type that the design data does not know still gives a record, which the x-1 case relies on.
std::shared_ptr<BuildingData> Record(const std::string& id, const char* type, int level, const char* pos, int viewMode,
                                     const IGameData* gameData) {
    ServerPlayerBuilding record{id, type, level, pos, "(0.000, 0.000, 0.000)", true, 0, viewMode};
    SerializerParams prms;
    prms.recordProfiles = gameData;
    auto data = std::make_shared<BuildingData>();
    data->Deserialize(record, prms);
    return data;
}

class PlayerBuildingRecordsTest : public ::testing::Test, public profiletest::RecordedSavesWorld {
public:
    PlayerBuildingRecordsTest() {
        // The tables are in place before the profile is made, and the factory has its camp before
        // the logic gets hold of it, since CreateBuilding goes through that pointer.
        gameData->SetTables(RecordTables());
        NewProfile();
        camp = std::make_unique<Camp>(world, gameData);
        factory = &world.CreateWith<BuildingFactory>("GameFactory");
        factory->camp = camp.get();
        logic->SetGameFactory(engine::Ref<IGameFactory>(factory));
    }
    // Null when no record has the id. Tests ask again after a change instead of keeping the
    // pointer, so they do not depend on the record object staying the same.
    const BuildingData* RecordOf(const std::string& id) const {
        for (const BuildingData* b : logic->Buildings()) {
            if (b->Id() == id) return b;
        }
        return nullptr;
    }

    std::unique_ptr<Camp> camp;
    // Made in the world's scene and not owned by this fixture.
    BuildingFactory* factory = nullptr;
};

} // namespace

TEST_F(PlayerBuildingRecordsTest, EachRecordFindsItsOwnBuildingTheFactoryMakesMissingOnesAndOtherViewsAreLeftAlone) {
    // Two kiosks in the scene, in the other order than their records.
    BuildingView* second = camp->Make("Kiosk", kKiosk, 3, 3, {-8.5f, 0, -8.5f}, 0, 2, {}, "k-2");
    // Matching by order would swap the levels and positions of the two, so the checks below tell
    // it from matching by id.
    BuildingView* first = camp->Make("Kiosk", kKiosk, 3, 3, {8.5f, 0, 8.5f}, 0, 2, {}, "k-1");
    BuildingView* shownElsewise = camp->Make("Kiosk", kKiosk, 3, 3, {8.5f, 0, -8.5f}, 0, 2, {}, "k-3");
    world.Step();
    logic->AddCreatedBuilding(Record("k-1", kKiosk, 1, "(3.500, 0.000, 3.500)", 0, gameData));
    logic->AddCreatedBuilding(Record("k-2", kKiosk, 0, "(-3.500, 0.000, 3.500)", 0, gameData));
    logic->AddCreatedBuilding(Record("k-3", kKiosk, 1, "(0.500, 0.000, 9.500)", 1, gameData));   // CustomView
    logic->AddCreatedBuilding(Record("k-4", kKiosk, 1, "(-6.500, 0.000, -3.500)", 0, gameData));   // not in the scene
    logic->AddCreatedBuilding(Record("x-1", "id-building-gone", 0, "(0.000, 0.000, 0.000)", 0, gameData));

    // Of the five records, k-1 and k-2 move their views, k-3 leaves its view where it stands, k-4
    // has a view made, and x-1 is passed over with a warning.
    logic->RestoreCreatedBuildings(logic->Buildings());
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Warning, "Building x-1 of the unknown kind 'id-building-gone' is not built"));
    EXPECT_EQ(first->transform().position(), (engine::Vector3{3.5f, 0, 3.5f}));
    EXPECT_EQ(first->Level(), 1);
    EXPECT_EQ(second->transform().position(), (engine::Vector3{-3.5f, 0, 3.5f}));
    EXPECT_EQ(second->Level(), 0);
    EXPECT_EQ(shownElsewise->transform().position(), (engine::Vector3{8.5f, 0, -8.5f})) << "a record shown another way";
    EXPECT_EQ(factory->made, 1);
    BuildingView* made = nullptr;
    for (BuildingView* view : world.scene().FindAll<BuildingView>(true)) {
        if (view->Id() == "k-4") made = view;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().position(), (engine::Vector3{-6.5f, 0, -3.5f}));
    EXPECT_EQ(made->Level(), 1);
    EXPECT_TRUE(made->IsBuilt());

    // A second pass (a refresh of the camp) makes nothing more.
    logic->RestoreCreatedBuildings(logic->Buildings());
    // The view made for k-4 is now in the scene under its id, so the count stays at 1.
    EXPECT_EQ(factory->made, 1);
}

TEST_F(PlayerBuildingRecordsTest, RecordsInTheEnginesTextAreAddedAndUpgradedAndAMovedBuildingWithoutOneGetsOne) {
    const std::string text = R"json({"Id": "b-9", "TypeId": "id-building-kiosk", "Level": 0, "Pos": "(1.000, 0.000, 2.000)",
                                     "Rot": "(0.000, 90.000, 0.000)", "IsMovable": true, "UpgradeStartTime": 0, "ViewMode": 0})json";
    logic->AddCreatedBuilding(text);
    const BuildingData* added = RecordOf("b-9");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Profile(), gameData->GetBuilding(kKiosk));
    EXPECT_EQ(added->Pos(), (engine::Vector3{1, 0, 2}));
    // The text still says level 0. The stored record goes from 0 to 1, and the overload that takes
    // a view brings the same record on to 2.
    logic->UpgradeBuilding(text);
    EXPECT_EQ(RecordOf("b-9")->Level(), 1);

    BuildingView* view = camp->Make("Kiosk", kKiosk, 3, 3, {8.5f, 0, 8.5f}, 0, 2, {}, "b-9");
    logic->UpgradeBuilding(*view);
    EXPECT_EQ(RecordOf("b-9")->Level(), 2) << "the view's record by its id";

    const size_t before = logic->Buildings().size();
    // The error is announced before the call that logs it.
    LogCapture::ExpectError("Cannot read the building record");
    logic->AddCreatedBuilding(std::string("not a record"));
    EXPECT_EQ(logic->Buildings().size(), before);

    // A building of the scene that has no record yet gets one where it was put down, and it is saved.
    BuildingView* loose = camp->Make("Bench", kBench, 2, 2, {-4, 0, -4}, 0, 1, {}, "b-10");
    // Emptied so that the last check counts just the saves made by UpdateBuildingPos.
    recording.saved.clear();
    logic->UpdateBuildingPos(*loose);
    const BuildingData* record = RecordOf("b-10");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->ViewMode(), BuildingViewMode::Normal);
    EXPECT_EQ(record->TypeId(), kBench);
    EXPECT_EQ(record->Pos(), (engine::Vector3{-4, 0, -4}));
    EXPECT_EQ(recording.saved.size(), 1u);
}
