// The map screen's own screen-edge pointers, on the shipped map: one per place at each opening,
// gone with the map, and a tap on one brings its place into view.
#include <gtest/gtest.h>

#include <vector>

#include "ShippedCamp.h"
#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/camera/CameraController2.h"
#include "core/worldui/ScreenPointer.h"
#include "map/AdventureMapController.h"

using namespace game;

namespace {

ServerPlayer PastTheStory() {
    ServerPlayer record;
    record.PlayerId = "device-map-pointers";
    record.Level = 2;
    record.Inventory.Storages.push_back({25, {}});
    record.GameScenarioStep = 100;
    return record;
}

// The camp is declared before the controller because members are initialised in that order, and
// the controller is resolved from the services once the camp stands.
struct PointedMap {
    uitest::ShippedCamp camp{PastTheStory()};
    IGameController* controller = GameContextRoot::Services().TryResolve<IGameController>();

    // Passing true finds the map even while it is inactive, which BackToCamp needs to check that
    // it has closed.
    AdventureMapController* Map() { return camp.world.scene().FindFirst<AdventureMapController>(true); }
    void OpenMap() {
        ASSERT_NE(controller, nullptr);
        controller->OpenAdventureMap();
        camp.world.StepSeconds(3.0);
        // A failed assertion in a helper only leaves the helper; the calling test carries on.
        ASSERT_TRUE(Map() && Map()->Active());
    }
    void BackToCamp() {
        Map()->OnCampButtonPressed();
        camp.world.StepSeconds(4.0);
        ASSERT_FALSE(Map()->gameObject().activeInHierarchy());
    }
    std::vector<ScreenPointer*> CastlePointers() {
        std::vector<ScreenPointer*> out;
        for (ScreenPointer* pointer : camp.world.scene().FindAll<ScreenPointer>(true)) {
            engine::Transform* target = pointer->Target();
            // A pointer already marked for destruction is still found by the search, so it is left
            // out here and does not count beside its successor.
            if (target && target->gameObject().GetName() == "Castle" && !pointer->gameObject().IsDestroyPending()) {
                out.push_back(pointer);
            }
        }
        return out;
    }
};

TEST(MapScreenPointers, TheCastleHasOnePointerWhileTheMapIsOpenAtEachOpening) {
    PointedMap w;
    // The second round would find two pointers if the first opening's had survived.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        w.OpenMap();
        EXPECT_EQ(w.CastlePointers().size(), 1u);
        w.BackToCamp();
        w.camp.world.Step();
        EXPECT_TRUE(w.CastlePointers().empty()) << "the pointers go with the map";
    }
}

TEST(MapScreenPointers, ATapOnThePointerBringsTheCastleIntoView) {
    PointedMap w;
    w.OpenMap();
    CameraController2* camera = w.Map()->CameraController();
    ASSERT_NE(camera, nullptr);
    camera->SetCameraPosition({-6.f, 0.f, 0.f}, true);
    w.camp.world.StepSeconds(0.5);
    std::vector<ScreenPointer*> pointers = w.CastlePointers();
    ASSERT_EQ(pointers.size(), 1u);
    // Without this check the last expectation could pass with no camera movement at all.
    ASSERT_TRUE(pointers.front()->IsOffscreen()) << "the castle lies out of view from the map's west edge";
    pointers.front()->OnClick();
    // Gives the camera half a second to reach the castle.
    w.camp.world.StepSeconds(0.5);
    EXPECT_FALSE(pointers.front()->IsOffscreen());
}

} // namespace
