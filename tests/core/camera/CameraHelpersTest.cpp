/*
 * Tests two camera helpers: a follower that copies chosen axes and the turn of its target, and a
 * holder that one finger pans between two corner markers and that glides on afterwards. The pan
 * tests share PanScene, whose Drag sends one pointer through the input system a frame at a time
 * and leaves it down, so each test decides how the drag ends. The last test feeds steps to the
 * controller directly and reads their mean.
 */
#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "TestWorld.h"
#include "core/camera/CameraFollowSimple.h"
#include "core/camera/CameraMoveAndZoomController.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/input/InputSystem.h"

using engine::InputEvent;
using engine::Vector2;
using engine::Vector3;
using testsupport::TestWorld;

// The target stands at (4, 5, 6) with angles (10, 20, 30). An axis that is not chosen keeps the
// follower's own 1 or 2. Its depth of -10 and its x angle of 15 stay in all cases, although the
// target has 6 and 10 there.
TEST(CameraFollowSimple, FollowsTheTargetsChosenAxesAndItsTurnAboutTheViewAxis) {
    struct Case {
        const char* name;
        bool followX, followY, followRotation;
        Vector3 expectedPosition;
        float expectedZAngle;
    } cases[] = {
        {"both axes and the turn", true, true, true, {4.f, 5.f, -10.f}, 30.f},
        {"only y", false, true, false, {1.f, 5.f, -10.f}, 0.f},
        {"only x", true, false, true, {4.f, 2.f, -10.f}, 30.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        auto& target = world.Create("Boat");
        target.transform().SetPosition({4.f, 5.f, 6.f});
        target.transform().SetEulerAngles({10.f, 20.f, 30.f});
        auto& follow = world.CreateWith<game::CameraFollowSimple>("Camera");
        follow.transform().SetPosition({1.f, 2.f, -10.f});
        follow.transform().SetEulerAngles({15.f, 0.f, 0.f});
        follow.followX = c.followX;
        follow.followY = c.followY;
        follow.followRotation = c.followRotation;
        follow.SetTarget(&target.transform());
        world.StepSeconds(0.1);
        EXPECT_EQ(follow.transform().position(), c.expectedPosition);
        const Vector3 angles = follow.transform().eulerAngles();
        EXPECT_NEAR(angles.x, 15.f, 1e-3f);
        EXPECT_NEAR(angles.z, c.expectedZAngle, 1e-3f);
    }
}

namespace {

// A holder between corner markers at (-3, 0, 5) (top left) and (3, 0, -5) (bottom right).
struct PanScene {
    TestWorld world;
    engine::GameObject* holder = nullptr;
    PanScene() {
        auto asset = engine::TemplateAsset::Parse(R"({
            "name": "Area",
            "children": [
                {"name": "TopLeft", "id": "tl", "transform": {"position": [-3, 0, 5]}},
                {"name": "BottomRight", "id": "br", "transform": {"position": [3, 0, -5]}},
                {"name": "Holder", "components": {"CameraMoveAndZoomController": {"moveLimits": ["#tl", "#br"]}},
                 "children": [{"name": "Camera", "components": {"Camera": {}}}]}
            ]
        })", "Test/Pan", "Pan.json");
        holder = engine::Instantiate(*asset)->Find("Holder");
        world.Step();
    }
    engine::InputSystem& input() { return world.engine().GetSystem<engine::InputSystem>(); }
    Vector3 at() const { return holder->transform().position(); }
    // One finger from `from`, `steps` frames of equal moves by `delta`.
    void Drag(Vector2 from, Vector2 delta, int steps) {
        // Step i goes to from + delta * i, counted from the start, and gets a frame of its own
        // because the glide is made from the steps of single frames. The pointer is still down on
        // return.
        input().Inject(InputEvent::PointerDown(0, from));
        world.Step();
        for (int i = 1; i <= steps; ++i) {
            input().Inject(InputEvent::PointerMove(0, from + delta * static_cast<float>(i)));
            world.Step();
        }
    }
};

} // namespace

TEST(CameraMoveAndZoomController, OneFingerPansTheHolderAgainstTheFinger) {
    PanScene s;
    // One pixel moves the holder 0.023 units the other way, so 100 pixels give -2.3, still inside
    // the limit of -3.
    s.Drag({100.f, 100.f}, {10.f, 0.f}, 10);  // 100 pixels to the right
    EXPECT_NEAR(s.at().x, -2.3f, 1e-4f);
    EXPECT_NEAR(s.at().z, 0.f, 1e-4f);
    // Held still, it stays.
    s.world.Step(5);
    EXPECT_NEAR(s.at().x, -2.3f, 1e-4f);
}

TEST(CameraMoveAndZoomController, ItGlidesOnAfterTheFingerAndStopsWithinHalfASecond) {
    struct Case {
        const char* name;
        bool secondFinger;
    } cases[] = {{"the finger lifts", false}, {"a second finger comes", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanScene s;
        // Five steps of 4 pixels give -0.46, or -0.092 a frame, which is also the mean step that
        // the glide starts from.
        s.Drag({100.f, 100.f}, {0.f, 4.f}, 5);  // upwards: the holder goes towards negative z
        const float dragged = s.at().z;
        EXPECT_NEAR(dragged, -5.f * 4.f * 0.023f, 1e-4f);
        // The drag ended at (100, 120), so lifting the finger there adds no movement of its own.
        if (c.secondFinger) s.input().Inject(InputEvent::PointerDown(1, {300.f, 300.f}));
        else s.input().Inject(InputEvent::PointerUp(0, {100.f, 120.f}));
        s.world.Step();
        const float afterOne = s.at().z;
        EXPECT_LT(afterOne, dragged) << "the mean step carries on";
        s.world.StepSeconds(0.5);
        const float stopped = s.at().z;
        s.world.StepSeconds(0.5);
        EXPECT_FLOAT_EQ(s.at().z, stopped);
        EXPECT_LT(stopped, afterOne);
    }
}

TEST(CameraMoveAndZoomController, TheHolderNeverLeavesTheMarkersRectangle) {
    PanScene s;
    // Twelve steps of 40 pixels come to 11.04 units in both x and z, far past the limits of 3 and
    // 5.
    s.Drag({600.f, 400.f}, {-40.f, -40.f}, 12);  // far towards the top right of the world
    EXPECT_FLOAT_EQ(s.at().x, 3.f);
    EXPECT_FLOAT_EQ(s.at().z, 5.f);
    // The glide left over from an outward drag would push on past the corner, so the limits have
    // to hold without a finger too.
    s.input().Inject(InputEvent::PointerUp(0, {120.f, -80.f}));
    s.world.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(s.at().x, 3.f);
    EXPECT_FLOAT_EQ(s.at().z, 5.f);
}

TEST(CameraMoveAndZoomController, TheGlideUsesTheMeanOfTheLastTenSteps) {
    TestWorld world;
    // The controller has no markers or camera here and no frame runs, so only the steps added by
    // hand count. With none stored, the mean has to be zero and not a division by zero.
    auto& c = world.CreateWith<game::CameraMoveAndZoomController>("Holder");
    EXPECT_EQ(c.GetLastMedianDeltas(), Vector3::zero());
    // Eleven steps go in and ten are kept. With the 30 still counted, the mean x would be (30 + 10
    // * 2) / 11, about 4.55.
    c.AddLastDelta({30.f, 0.f, 0.f});
    for (int i = 0; i < 10; ++i) c.AddLastDelta({2.f, 4.f, 0.f});
    EXPECT_EQ(c.GetLastMedianDeltas(), Vector3(2.f, 4.f, 0.f)) << "the oldest step has dropped out";
}
