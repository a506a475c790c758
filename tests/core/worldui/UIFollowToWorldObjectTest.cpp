#include "../ShellTestScene.h"
#include "core/worldui/UIFollowToWorldObject.h"
#include "engine/camera/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace game;
using engine::Vector2;
using engine::Vector3;

namespace {

// A camera 10 units above the ground looking straight down at an 800 x 600 screen, and a label
// that a popup under a screen-space canvas hangs over a world object.
class Follower : public ::testing::Test {
protected:
    Follower() {
        engine::Screen::SetSize(800, 600);
        auto& cam = world.Create("Camera");
        cam.transform().SetPosition({0.f, 10.f, 0.f});
        cam.transform().SetEulerAngles({90.f, 0.f, 0.f});
        camera = cam.AddComponent<engine::Camera>();
        target = &world.Create("Tree").transform();
        canvasObject = &engine::CreateUIObject(world.scene(), "Canvas");
        canvasObject->AddComponent<engine::Canvas>();
        popup = &engine::CreateUIObject(world.scene(), "Popup", canvasObject);
        label = static_cast<engine::RectTransform*>(&popup->transform());
        follower = popup->AddComponent<UIFollowToWorldObject>();
        engine::Canvas::ForceUpdateCanvases();
    }
    engine::Transform& AddGround() {
        auto& ground = world.Create("Ground");
        ground.transform().SetPosition({0.f, -0.5f, 0.f});
        ground.AddComponent<engine::BoxCollider>()->SetSize({100.f, 1.f, 100.f});
        return ground.transform();
    }

    testsupport::TestWorld world;
    engine::Camera* camera = nullptr;
    engine::Transform* target = nullptr;
    engine::GameObject* canvasObject = nullptr;
    engine::GameObject* popup = nullptr;
    engine::RectTransform* label = nullptr;
    UIFollowToWorldObject* follower = nullptr;
};

} // namespace

TEST_F(Follower, SitsOverItsObjectLowerTheFartherTheGroundIs) {
    follower->Setup(camera, nullptr, target, {5.f, 20.f});
    // Nothing under the camera: no drop.
    EXPECT_NEAR(label->anchoredPosition().x, 5.f, 1e-3f);
    EXPECT_NEAR(label->anchoredPosition().y, 20.f, 1e-3f);

    AddGround();
    world.Step();
    // The ground is 10 units in front of the camera: 10 / 15 of a unit lower.
    EXPECT_NEAR(label->anchoredPosition().x, 5.f, 1e-3f);
    EXPECT_NEAR(label->anchoredPosition().y, 20.f - 10.f / 15.f, 1e-3f);

    const Vector3 screen = camera->WorldToScreenPoint({2.f, 0.f, 1.f});
    target->SetPosition({2.f, 0.f, 1.f});
    world.Step();
    EXPECT_NEAR(label->anchoredPosition().x, screen.x - 400.f + 5.f, 1e-2f);
    EXPECT_NEAR(label->anchoredPosition().y, screen.y - 300.f + 20.f - 10.f / 15.f, 1e-2f);
}

// Every follower under one camera drops by the same ground distance, cast once a frame: a moved
// ground counts from the next frame, a camera moved within the frame at once, for all of them.
TEST_F(Follower, FollowersUnderOneCameraDropByTheGroundAsItIsNow) {
    engine::Transform& ground = AddGround();
    auto& other = engine::CreateUIObject(world.scene(), "Other", canvasObject);
    auto* otherLabel = static_cast<engine::RectTransform*>(&other.transform());
    auto* otherFollower = other.AddComponent<UIFollowToWorldObject>();
    follower->Setup(camera, nullptr, target, {0.f, 20.f});
    otherFollower->Setup(camera, nullptr, target, {0.f, 20.f});
    auto expectDrop = [&](float distance) {
        EXPECT_NEAR(label->anchoredPosition().y, 20.f - distance / 15.f, 1e-3f);
        EXPECT_NEAR(otherLabel->anchoredPosition().y, 20.f - distance / 15.f, 1e-3f);
    };
    world.Step();
    expectDrop(10.f);

    ground.SetPosition({0.f, -2.5f, 0.f});
    world.Step();
    expectDrop(12.f);

    // Raised within the frame: both are placed again at once (as a popup's set-up does).
    camera->transform().SetPosition({0.f, 14.f, 0.f});
    follower->Setup(camera, nullptr, target, {0.f, 20.f});
    otherFollower->Setup(camera, nullptr, target, {0.f, 20.f});
    expectDrop(16.f);
}

TEST_F(Follower, GoesWithItsPopupWhenTheObjectOrTheCameraIsGone) {
    for (const bool loseCamera : {false, true}) {
        SCOPED_TRACE(loseCamera ? "camera destroyed" : "object destroyed");
        auto& cam = world.Create("Camera 2");
        auto* otherCamera = cam.AddComponent<engine::Camera>();
        auto& tree = world.Create("Tree 2");
        auto& label2 = engine::CreateUIObject(world.scene(), "Label", canvasObject);
        auto& child = engine::CreateUIObject(world.scene(), "Icon", &label2);
        label2.AddComponent<UIFollowToWorldObject>()->Setup(otherCamera, nullptr, &tree.transform(), {});
        engine::Ref<engine::GameObject> labelRef(&label2), childRef(&child);
        world.Step();
        ASSERT_TRUE(labelRef);
        world.scene().Destroy(loseCamera ? cam : tree);
        world.Step();  // the object goes at the end of this frame
        world.Step();  // the label notices on the next and goes at its end
        EXPECT_FALSE(labelRef);
        EXPECT_FALSE(childRef);
    }
}

TEST_F(Follower, WaitsForItsSetupWithoutATarget) {
    world.Step(3);
    EXPECT_FALSE(popup->IsDestroyPending());
    engine::Ref<engine::GameObject> popupRef(popup);
    world.Step();
    EXPECT_TRUE(popupRef);
}

// A bubble over an object near an edge is pushed in so that all it shows is on the screen; one
// too wide for the screen keeps its left edge in; a title (the default) leaves with its object.
TEST_F(Follower, ABubbleThatKeepsInsideStaysWhollyOnTheScreen) {
    auto& body = engine::CreateUIObject(world.scene(), "Body", popup);
    auto* bodyRect = static_cast<engine::RectTransform*>(&body.transform());
    body.AddComponent<engine::Image>();
    const struct {
        const char* name;
        Vector3 at;   // the object, in the world
        float width;  // of the bubble's body
        bool keep;
        float left, bottom;  // where the body's lower left corner ends on the 800 x 600 screen
    } cases[] = {
        {"in the middle", {0.f, 0.f, 0.f}, 200.f, true, 300.f, 250.f},
        {"at the left edge", {-100.f, 0.f, 0.f}, 200.f, true, 0.f, 250.f},
        {"above the top", {0.f, 0.f, 100.f}, 200.f, true, 300.f, 500.f},
        {"wider than the screen", {0.f, 0.f, 0.f}, 900.f, true, 0.f, 250.f},
        {"a title at the left edge", {-100.f, 0.f, 0.f}, 200.f, false, -1.f, 250.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bodyRect->SetSizeDelta({c.width, 100.f});
        target->SetPosition(c.at);
        follower->SetKeepInside(c.keep);
        follower->Setup(camera, nullptr, target, {});
        world.Step();
        engine::Vector3 corners[4];
        bodyRect->GetWorldCorners(corners);
        if (c.left >= 0.f) {
            EXPECT_NEAR(corners[0].x, c.left, 0.5f);
        } else {
            EXPECT_LT(corners[0].x, 0.f);  // partly off the screen, with its object
        }
        EXPECT_NEAR(corners[0].y, c.bottom, 0.5f);
    }
}
