// The shipped camp as a new player first sees it, and the world's taps and drags played onto it
// through the input system, past whatever the screens put in front.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ShippedCamp.h"
#include "TestWorld.h"
#include "core/GameController.h"
#include "core/IGameStage.h"
#include "core/ISelectable.h"
#include "core/camera/CameraController2.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/camera/Camera.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "location/ICampStage.h"
#include "location/ObjectSelectorLocation.h"
#include "location/ResourceView.h"

using engine::InputEvent;
using engine::Vector2;
using engine::Vector3;

using testsupport::ShippedCamp;
using testsupport::kCamp;

TEST(ShippedCamp, TheMainCameraLooksDownOnTheGroundWithEveryKindOfResourceInSight) {
    ShippedCamp camp;
    ASSERT_NE(camp.stage, nullptr);
    ASSERT_NE(camp.camera, nullptr);
    ASSERT_NE(camp.stage->GetCameraController(), nullptr);
    EXPECT_EQ(camp.stage->GetCameraController()->Camera(), camp.camera) << "the main camera is the rig's";
    EXPECT_FALSE(camp.camera->orthographic());

    // The ground fills the middle of the screen and both lower corners.
    for (Vector2 at : {Vector2{640.f, 360.f}, Vector2{5.f, 5.f}, Vector2{1275.f, 5.f}}) {
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast(camp.camera->ScreenPointToRay({at.x, at.y, 0.f}), hit, 1000.f,
                                             engine::LayerMask::GetMask({"Ground"})));
        EXPECT_EQ(hit.transform->gameObject().GetPath(), std::string(kCamp) + "/Ground");
    }
    for (const char* kind : {"Tree", "Rock", "Bush", "Branch", "Stones"}) {
        SCOPED_TRACE(kind);
        int inSight = 0;
        for (engine::GameObject* r : camp.Resources(kind)) {
            EXPECT_NE(r->GetComponent<game::ResourceView>(), nullptr) << r->GetName();
            if (camp.OnScreen(r->transform().position())) ++inSight;
        }
        EXPECT_GE(inSight, 1);
    }
}

TEST(ShippedCamp, TapsSelectWhatIsOnTheGroundAndDragsAndPinchesMoveTheCameraInsideTheCamp) {
    ShippedCamp camp;
    ASSERT_NE(camp.stage, nullptr);
    game::ObjectSelectorLocation* selector = game::ICampStage::Of(camp.stage)->GetObjectSelectorLocation();
    ASSERT_NE(selector, nullptr);
    game::CameraController2* rig = camp.stage->GetCameraController();

    // A tree in sight, tapped on its crown.
    game::ResourceView* tree = nullptr;
    Vector2 crown;
    for (engine::GameObject* r : camp.Resources("Tree")) {
        const Vector3 top = r->transform().position() + Vector3{0.f, 2.2f * r->transform().localScale().y, 0.f};
        // Clear of the main screen's rows along the top and the bottom.
        if (camp.OnScreen(top, &crown) && crown.y > 160.f && crown.y < static_cast<float>(engine::Screen::height()) - 160.f) {
            tree = r->GetComponent<game::ResourceView>();
            break;
        }
    }
    ASSERT_NE(tree, nullptr);
    camp.Tap(crown);
    EXPECT_EQ(selector->SelectedObject(), static_cast<game::ISelectable*>(tree));
    // Empty ground between the buildings and the trees: the tree is let go.
    Vector2 ground;
    ASSERT_TRUE(camp.OnScreen({-3.f, 0.f, -7.5f}, &ground));
    camp.Tap(ground);
    EXPECT_EQ(selector->SelectedObject(), nullptr);

    // Dragging the ground to the left takes the camera to the right; far drags stop at the camp's edge.
    const Vector3 before = rig->transform().position();
    camp.Drag({900.f, 360.f}, {500.f, 360.f});
    EXPECT_GT(rig->transform().position().x, before.x + 1.f);
    const Vector3 min = camp.Object(std::string(kCamp) + "/CameraBounds/Min")->transform().position();
    const Vector3 max = camp.Object(std::string(kCamp) + "/CameraBounds/Max")->transform().position();
    // (from open ground: the main screen's buttons take the corners)
    for (int i = 0; i < 6; ++i) camp.Drag({1200.f, 200.f}, {100.f, 650.f});
    EXPECT_NEAR(rig->transform().position().x, max.x, 1e-2f);
    EXPECT_NEAR(rig->transform().position().z, min.z, 1e-2f);

    // Two fingers spreading bring the camera closer, never closer than its nearest zoom.
    const float zoom = rig->GetCurrentZoom();
    const Vector2 c{640.f, 360.f};
    camp.input().Inject(InputEvent::PointerDown(1, c - Vector2{50.f, 0.f}));
    camp.input().Inject(InputEvent::PointerDown(2, c + Vector2{50.f, 0.f}));
    camp.world.Step();
    for (float half = 60.f; half <= 500.f; half += 10.f) {
        camp.input().Inject(InputEvent::PointerMove(1, c - Vector2{half, 0.f}));
        camp.input().Inject(InputEvent::PointerMove(2, c + Vector2{half, 0.f}));
        camp.world.Step();
        if (half == 200.f) {
            EXPECT_LT(rig->GetCurrentZoom(), zoom - 5.f);
        }
    }
    camp.input().Inject(InputEvent::PointerCancel(1, c - Vector2{500.f, 0.f}));
    camp.input().Inject(InputEvent::PointerCancel(2, c + Vector2{500.f, 0.f}));
    camp.world.StepSeconds(2.0);
    EXPECT_NEAR(rig->GetCurrentZoom(), rig->MinMaxZoom().x, 1e-2f);
}

TEST(ShippedCamp, TheResourcesKeepTheIdsTheProfileRemembersTakenOnesBy) {
    ShippedCamp camp;
    std::map<std::string, std::string> ids;
    for (const char* kind : {"Tree", "Rock", "Bush", "Branch", "Stones"}) {
        for (engine::GameObject* r : camp.Resources(kind)) ids[r->GetName()] = r->GetComponent<game::ResourceView>()->Id();
    }
    // A change to the camp's scene that gives one of these a new id (a rename, a move to another
    // parent or place among its siblings) brings a taken resource back in every saved camp.
    const std::map<std::string, std::string> pinned{
#include "CampResourceIds.inc"
    };
    EXPECT_EQ(ids, pinned);
}
