// The camp's scene half: the roots it hands the factory, the first location call after start-up,
// and switching between the home camp and the generated location.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StageFakes.h"
#include "LogCapture.h"
#include "TestWorld.h"
#include "core/camera/CameraController2.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "data/records/AdventureMapData.h"
#include "data/saves/PlayerLogic.h"
#include "location/Stage3d.h"

using namespace game;

namespace {

// Two locations with bounds far apart, the resources root in the home camp, the characters and
// buildings roots beside it.
constexpr const char* kStage = R"({"name": "Location_3d",
    "components": {"Stage3d": {"_locations": ["#home", "#away"], "_commonResourcesRoot": "#resources",
                               "_charactersRoot": "#characters", "_buildingsRoot": "#buildings",
                               "_stageCameraController": "#rig"}},
    "children": [
        {"name": "Rig", "id": "rig", "components": {"CameraController2": {"myCamera": "#cam"}},
         "children": [{"name": "Cam", "id": "cam", "components": {"Camera": {}}}]},
        {"name": "Camp", "id": "home", "children": [
            {"name": "Bounds", "components": {"CameraBounderMinMax": {"_minPositionTr": "#homeMin", "_maxPositionTr": "#homeMax"}},
             "children": [{"name": "Min", "id": "homeMin", "transform": {"position": [-10, 0, -10]}},
                          {"name": "Max", "id": "homeMax", "transform": {"position": [10, 0, 10]}}]},
            {"name": "Resources", "id": "resources", "transform": {"position": [1, 0, 2]}},
            {"name": "Characters", "id": "characters"},
            {"name": "Buildings", "id": "buildings"}]},
        {"name": "Generated", "id": "away", "active": false, "transform": {"position": [5, 0, 0]}, "children": [
            {"name": "Bounds", "components": {"CameraBounderMinMax": {"_minPositionTr": "#awayMin", "_maxPositionTr": "#awayMax"}},
             "children": [{"name": "Min", "id": "awayMin", "transform": {"position": [100, 0, 100]}},
                          {"name": "Max", "id": "awayMax", "transform": {"position": [120, 0, 120]}}]}]}
    ]})";

// The player service as far as the catch-up asks it: the refreshes it is asked for.
class RefreshLogic : public PlayerLogic {
public:
    struct Asked {
        int seconds;
        int framesBefore;
        bool keepCharacters;
    };
    engine::Task<engine::Result<bool>> RefreshOrders(int seconds, int framesBefore, bool keepCharacters) override {
        asked.push_back({seconds, framesBefore, keepCharacters});
        return Answer();
    }
    static engine::Task<engine::Result<bool>> Answer() { co_return engine::Result<bool>::Ok(true); }
    std::vector<Asked> asked;
};

struct StageWorld {
    testsupport::TestWorld world;
    stagetest::TestFactory* factory = nullptr;
    PlayerLogic* logic = nullptr;
    Stage3d* stage = nullptr;
    int catchUps = 0;
    int lastCatchUp = -1;

    StageWorld() {
        factory = &world.CreateWith<stagetest::TestFactory>("Factory");
        logic = &world.CreateWith<PlayerLogic>("PlayerDataAndLogic");
        auto source = engine::TemplateAsset::Parse(kStage, "Test/Location_3d", "Location_3d.json");
        engine::GameObject* object = engine::Instantiate(*source);
        stage = object->GetComponent<Stage3d>();
        stage->SetServices(logic, nullptr, factory, nullptr);
        stage->OnOrdersCatchUp().Subscribe([this](int seconds) {
            ++catchUps;
            lastCatchUp = seconds;
        }).AddTo(world.Create("Listener"));
        world.Step(2);
    }

    engine::GameObject& Find(const std::string& path) const { return *stage->gameObject().Find(path); }
    // Where the rig ends up when asked to the world's origin: inside the active location's bounds.
    engine::Vector3 RigAtOrigin() const {
        CameraController2* rig = stage->CameraController();
        rig->SetCameraPosition({0, 0, 0}, true);
        return rig->transform().position();
    }
};

} // namespace

TEST(Stage3d, HandsItsThreeRootsToTheFactoryOnce) {
    StageWorld w;
    EXPECT_EQ(w.factory->rootsHanded, 1);
    EXPECT_EQ(w.factory->resourcesRoot, &w.Find("Camp/Resources").transform());
    EXPECT_EQ(w.factory->charactersRoot, &w.Find("Camp/Characters").transform());
    EXPECT_EQ(w.factory->buildingsRoot, &w.Find("Camp/Buildings").transform());
    w.stage->gameObject().SetActive(false);
    w.stage->gameObject().SetActive(true);
    w.world.Step(2);
    EXPECT_EQ(w.factory->rootsHanded, 1);
}

TEST(Stage3d, TheFirstCallOnlyMarksItselfAndLaterOnesCatchTheOrdersUp) {
    StageWorld w;
    w.stage->SetLocation(Stage3d::DEFAULT_LOCATION_INDEX, {});
    w.world.Step(8);
    EXPECT_EQ(w.catchUps, 0) << "the start-up has already replayed the time away";
    EXPECT_EQ(w.stage->LocationIndex(), 0);
    EXPECT_TRUE(w.Find("Camp").activeSelf());

    // Closed and opened again at the same place: the orders catch up, nothing is rebuilt.
    w.stage->gameObject().SetActive(false);
    w.stage->gameObject().SetActive(true);
    w.stage->SetLocation(Stage3d::DEFAULT_LOCATION_INDEX, {});
    w.world.Step(1);
    EXPECT_EQ(w.catchUps, 1);
    EXPECT_GE(w.lastCatchUp, 0);
    EXPECT_LT(w.lastCatchUp, 5);
}

TEST(Stage3d, SwitchingLocationsSwapsTheActiveOneAndTakesTheResourcesAndCameraWithIt) {
    StageWorld w;
    w.stage->SetLocation(Stage3d::DEFAULT_LOCATION_INDEX, {});
    w.world.Step(2);
    engine::Transform& resources = w.Find("Camp/Resources").transform();
    const engine::Vector3 where = resources.position();
    EXPECT_EQ(w.RigAtOrigin(), (engine::Vector3{0, 0, 0}));

    w.stage->SetLocation(Stage3d::GENERATED_LOCATION, {});
    EXPECT_EQ(w.stage->LocationIndex(), 1);
    EXPECT_FALSE(w.Find("Camp").activeSelf());
    EXPECT_TRUE(w.Find("Generated").activeSelf());
    EXPECT_EQ(resources.parent(), &w.Find("Generated").transform());
    EXPECT_EQ(resources.position(), where) << "the resources keep their place in the world";
    EXPECT_EQ(w.stage->ResourcesRoot(), &w.Find("Generated").transform());
    EXPECT_EQ(w.RigAtOrigin(), (engine::Vector3{105, 0, 100})) << "the generated location stands 5 units aside";
    EXPECT_EQ(w.catchUps, 0);
    w.world.Step(6);
    EXPECT_EQ(w.catchUps, 1) << "the orders catch up once the new location has settled";

    w.stage->SetLocation(Stage3d::DEFAULT_LOCATION_INDEX, {});
    EXPECT_TRUE(w.Find("Camp").activeSelf());
    EXPECT_FALSE(w.Find("Generated").activeSelf());
    EXPECT_EQ(resources.parent(), &w.Find("Camp").transform());
    EXPECT_EQ(w.RigAtOrigin(), (engine::Vector3{0, 0, 0}));
}

TEST(Stage3d, ASavedIndexWithoutALocationShowsTheHomeCamp) {
    StageWorld w;
    w.stage->SetLocation(Stage3d::GENERATED_LOCATION, {});
    w.world.Step(6);
    testsupport::LogCapture::ExpectError("has no location 7");
    w.stage->SetLocation(7, {});
    EXPECT_EQ(w.stage->LocationIndex(), 0);
    EXPECT_TRUE(w.Find("Camp").activeSelf());
    EXPECT_FALSE(w.Find("Generated").activeSelf());
}

// Back at the generated location: a van moved less than 0.4 map units finds it as it was and the
// orders catch up at once; moved further, it is set up again and the orders wait for it to settle.
TEST(Stage3d, BackAtTheGeneratedLocationOnlyAVanMovedFarEnoughRebuildsIt) {
    struct Case {
        const char* what;
        float moved;
        int catchUpsAtOnce;
    };
    const Case cases[] = {
        {"moved 0.3 units: nothing is rebuilt", 0.3f, 1},
        {"moved 0.5 units: set up again around the new tile", 0.5f, 0},
        {"moved 0.4 units backwards: that is far enough", -0.4f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageWorld w;
        AdventureMapData& map = w.logic->AdventureMapsData();
        map.SetMapPlayerPosRot({2, 0, 3}, {});
        w.stage->SetLocation(Stage3d::GENERATED_LOCATION, {});
        w.world.Step(8);
        ASSERT_EQ(w.catchUps, 0);
        w.stage->gameObject().SetActive(false);
        map.SetMapPlayerPosRot({2 + c.moved, 0, 3}, {});
        w.stage->gameObject().SetActive(true);
        w.stage->SetLocation(Stage3d::GENERATED_LOCATION, {});
        EXPECT_EQ(w.catchUps, c.catchUpsAtOnce);
        w.world.Step(6);
        EXPECT_EQ(w.catchUps, 1);
        EXPECT_EQ(w.stage->LocationIndex(), 1);
    }
}

// Opened again after two minutes on the map, the camp asks the player service to replay those two
// minutes on its orders with its characters left standing; the first call after start-up and a
// camp that was never closed replay nothing.
TEST(Stage3d, TheCatchUpReplaysTheTimeTheCampWasClosedThroughThePlayerService) {
    StageWorld w;
    auto& logic = w.world.CreateWith<RefreshLogic>("RefreshLogic");
    w.stage->SetServices(&logic, &logic, w.factory, nullptr);
    w.stage->SetLocation(Stage3d::DEFAULT_LOCATION_INDEX, {});
    w.world.Step(8);
    EXPECT_TRUE(logic.asked.empty()) << "the start-up has replayed the time away already";

    w.stage->SetLocation(Stage3d::GENERATED_LOCATION, {});
    w.world.Step(8);
    ASSERT_EQ(logic.asked.size(), 1u);
    EXPECT_EQ(logic.asked[0].seconds, 0) << "never closed: nothing to replay";

    w.stage->gameObject().SetActive(false);
    w.world.AdvanceClock(120.0);
    w.stage->gameObject().SetActive(true);
    w.stage->SetLocation(Stage3d::GENERATED_LOCATION, {});
    w.world.Step(2);
    ASSERT_EQ(logic.asked.size(), 2u);
    EXPECT_EQ(logic.asked[1].seconds, 120);
    EXPECT_EQ(logic.asked[1].framesBefore, 2);
    EXPECT_TRUE(logic.asked[1].keepCharacters);
    EXPECT_EQ(w.lastCatchUp, 120);
}
