// The camp's scene half putting new buildings on the placement grid: a new building gets a ghost
// that finds room, the camera jumps to it, and a second build replaces a ghost still being placed.
#include <gtest/gtest.h>

#include <string>

#include "BuildingFixture.h"
#include "StageFakes.h"
#include "core/camera/CameraController2.h"
#include "location/Stage3d.h"

using namespace game;
using namespace buildingtest;

namespace {

// A factory whose new buildings are the fixture's kiosks, standing on the storage at first.
class BuildingFactory : public stagetest::TestFactory {
public:
    IBuildingView* CreateBuilding(const BuildingProfile*, engine::Transform*, bool, int, const std::string& , bool) override {
        BuildingView* view = camp->Make("Kiosk" + std::to_string(++made), kKiosk, 3, 3, {0.5f, 0, 0.5f});
        view->Setup(0, false, "k-" + std::to_string(made));
        return view;
    }
    Camp* camp = nullptr;
    int made = 0;
};

constexpr const char* kStage = R"({"name": "Location_3d", "components": {"Stage3d": {"_stageCameraController": "#rig"}},
    "children": [{"name": "Rig", "id": "rig", "components": {"CameraController2": {"myCamera": "#cam"}},
                  "children": [{"name": "Cam", "id": "cam", "components": {"Camera": {}}}]}]})";

} // namespace

TEST(Stage3dBuild, ANewBuildingFindsRoomAndASecondBuildReplacesTheGhostStillBeingPlaced) {
    CampWorld w;
    w.camp->Make("Storage", kStorage, 3, 3, {0.5f, 0, 0.5f});
    auto& factory = w.world.CreateWith<BuildingFactory>("Factory");
    factory.camp = w.camp.get();
    auto source = engine::TemplateAsset::Parse(kStage, "Test/Location_3d", "Location_3d.json");
    auto* stage = engine::Instantiate(*source)->GetComponent<Stage3d>();
    stage->SetServices(nullptr, nullptr, &factory, nullptr);
    w.world.Step(6);

    int cancelled = 0, placed = 0;
    engine::Ref<BuildingView> first(stage->BuildBuilding(nullptr, [&](BuildingView*) { ++placed; }, [&] { ++cancelled; }));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsInPlacingProcess());
    w.world.Step(4);
    CameraController2* rig = stage->CameraController();
    EXPECT_LT(engine::Vector3::Distance(rig->transform().position(), first->transform().position()), 1.f)
        << "the camera jumps to where the ghost appeared";
    EXPECT_NE(first->transform().position(), (engine::Vector3{0.5f, 0, 0.5f})) << "not on the storage";

    engine::Ref<BuildingView> second(stage->BuildBuilding(nullptr, nullptr, nullptr));
    ASSERT_TRUE(second);
    w.world.Step();
    EXPECT_FALSE(first) << "the building of a ghost given up goes with it";
    EXPECT_TRUE(second->IsInPlacingProcess());
    EXPECT_EQ(placed, 0);
    EXPECT_EQ(cancelled, 0) << "without its placement bubble the old ghost is dropped, not cancelled by the player";
}
