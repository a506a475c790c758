/*
 * Tests a camera rig that glides toward a target position and zoom, drags over the ground,
 * pinches, flies to focused objects and keeps to bounds, and a bounder built from box colliders.
 * RigScene builds the ground, the rig and a selector with a tap relay, and gives two ways in:
 * relay events reach the rig at once, while events injected into the input system take effect
 * after a world step. Many calls set a target that later frames approach, so a test can read the
 * target directly but steps the world before it reads where the rig has got to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "TestWorld.h"
#include "core/BaseTapEventsSender.h"
#include "core/MessageBase.h"
#include "core/camera/CameraBounderMinMax.h"
#include "core/camera/CameraBounderSetBoxColliders.h"
#include "core/camera/CameraController2.h"
#include "core/camera/IObjectSelectorBase.h"
#include "engine/camera/Camera.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/platform/Screen.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/physics/Physics.h"
#include "engine/rx/MessageBroker.h"
#include "engine/ui/PointerEventData.h"

using engine::InputEvent;
using engine::Vector2;
using engine::Vector3;
using game::CameraController2;
using testsupport::TestWorld;

namespace {

// Being a component lets it sit on the relay's object, and being a selector lets Setup accept it.
// The rig listens to the event held here, so a test locks panning with lock.Invoke(true).
class FakeSelector : public engine::Component, public game::IObjectSelectorBase {
public:
    engine::Event<bool> lock;
    engine::Event<bool>& OnLockMovingCameraEvent() override { return lock; }
};

// A rig tilted 60 degrees down over a flat ground (its top at height 0), its camera 10 units back
// on its depth axis, fed by a selector's tap relay.
struct RigScene {
    TestWorld world;
    // Registered while the members are built, so the name exists before the constructor body
    // parses a mask that names it. This is an index; a raycast takes 1 << groundLayer.
    int groundLayer = engine::LayerMask::AddLayer("Ground");
    engine::GameObject* rigObject = nullptr;
    CameraController2* rig = nullptr;
    engine::Camera* camera = nullptr;
    game::BaseTapEventsSender* relay = nullptr;
    FakeSelector* selector = nullptr;
    int downs = 0, drags = 0, ups = 0;
    // The callbacks capture this and count in the fields above, so a RigScene has to stay where it
    // was built. Declared last, the list is destroyed before the world.
    std::vector<engine::Disposable> subscriptions;

    // minMax is the allowed zoom range, and zoom becomes the camera's local z with its sign
    // turned: 10 puts the camera at z -10. The start zoom may lie outside the range.
    explicit RigScene(Vector2 minMax = {5.f, 20.f}, float zoom = 10.f) {
        // The screen centre is (400, 300). The ray through it runs along the rig's depth axis, so
        // it meets the ground right at a rig standing at height 0.
        engine::Screen::SetSize(800, 600);
        auto& ground = world.Create("Ground");
        ground.SetLayer(groundLayer);
        ground.transform().SetPosition({0.f, -0.5f, 0.f});
        // One unit high and centred at -0.5, the box has its top at height 0. It ends 200 units
        // from the origin on each side.
        ground.AddComponent<engine::BoxCollider>()->SetSize({400.f, 1.f, 400.f});

        // The rig as a stage template sets it up.
        const std::string text = R"({
            "name": "Rig", "transform": {"rotation": [60, 0, 0]},
            "components": {"CameraController2": {"myCamera": "#cam", "_groundLayer": {"names": ["Ground"]},
                                                 "minMaxZoom": [)" + std::to_string(minMax.x) + ", " +
                                 std::to_string(minMax.y) + R"(]}},
            "children": [{"name": "Camera", "id": "cam", "transform": {"position": [0, 0, )" +
                                 std::to_string(-zoom) + R"(]}, "components": {"Camera": {}}}]
        })";
        auto asset = engine::TemplateAsset::Parse(text, "Test/Rig", "Rig.json");
        rigObject = engine::Instantiate(*asset);
        rig = rigObject->GetComponent<CameraController2>();
        camera = rigObject->GetComponentInChildren<engine::Camera>();

        auto& selectorObject = world.Create("Selector");
        // The relay is on the selector's object before Setup runs, because Setup is handed only
        // the selector and must still end up listening to the relay.
        relay = selectorObject.AddComponent<game::BaseTapEventsSender>();
        selector = selectorObject.AddComponent<FakeSelector>();
        rig->Setup(selector);
        subscriptions.push_back(rig->OnDownTap.Subscribe([this] { ++downs; }));
        subscriptions.push_back(rig->OnDrag.Subscribe([this] { ++drags; }));
        subscriptions.push_back(rig->OnUpTap.Subscribe([this] { ++ups; }));
        world.Step();
    }

    static engine::PointerEventData At(Vector2 p) {
        engine::PointerEventData e;
        e.position = p;
        return e;
    }
    // These three raise the relay's events directly, and the rig's handlers have run when the call
    // returns. No pointer appears in the input system, so a pinch needs Inject as well.
    void Down(Vector2 p) { relay->OnPointerDownEvent.Invoke(At(p)); }
    void Move(Vector2 p) { relay->OnPointerMoveEvent.Invoke(At(p)); }
    void Up(Vector2 p) { relay->OnPointerUpEvent.Invoke(At(p)); }
    // Where the ray through a screen point meets the ground.
    Vector3 GroundUnder(Vector2 p) {
        engine::RaycastHit hit;
        // A miss marks the test as failed but does not stop it, so the caller then goes on with
        // the point of an unfilled hit.
        EXPECT_TRUE(engine::Physics::Raycast(camera->ScreenPointToRay({p.x, p.y, 0.f}), hit, 1000.f, 1 << groundLayer));
        return hit.point;
    }
    void Publish(int32_t id) { engine::MessageBroker::Default().Publish(game::MessageBase::Create(nullptr, id)); }
    engine::InputSystem& input() { return world.engine().GetSystem<engine::InputSystem>(); }
};

} // namespace

// The share is dt * 12, held to 1: 1/60 gives 0.2, 1/30 gives 0.4, and 1/10 gives 1.2, which
// becomes 1 so that the rig does not overshoot. At 60 frames a second, one frame takes x from 0 to
// 2, z from 0 to 4 and the zoom from 10 to 12.
TEST(CameraController2, TheRigGlidesAFixedShareOfTheWayEachFrameWhateverTheFrameRate) {
    struct Case {
        const char* name;
        double dt;
        float share;
    } cases[] = {
        {"60 frames a second", 1.0 / 60.0, 0.2f},
        {"30 frames a second", 1.0 / 30.0, 0.4f},
        {"below 12 frames a second the target is reached at once", 1.0 / 10.0, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigScene s;
        const Vector3 from = s.rigObject->transform().position();
        // With false only the target moves, which leaves the whole way for the next frame to take
        // its share of.
        s.rig->SetCameraPosition({10.f, 0.f, 20.f}, false);
        s.rig->SetCurrentZoomAlt(20.f);
        s.world.Step(1, c.dt);
        const Vector3 p = s.rigObject->transform().position();
        EXPECT_NEAR(p.x, from.x + 10.f * c.share, 1e-4f);
        EXPECT_NEAR(p.z, from.z + 20.f * c.share, 1e-4f);
        EXPECT_NEAR(s.rig->GetCurrentZoom(), 10.f + 10.f * c.share, 1e-4f);
    }
}

TEST(CameraController2, ZoomValuesAndTheirRange) {
    RigScene s({5.f, 25.f}, 30.f);
    EXPECT_FLOAT_EQ(s.rig->GetCurrentZoom(), 25.f) << "a zoom outside the range is brought in at creation";
    EXPECT_FLOAT_EQ(s.rig->LastZoomValue(), 25.f);
    EXPECT_FLOAT_EQ(s.rig->GetCurrentZoomNormalized(), 1.f);
    s.rig->SetCurrentZoom(10.f, false);
    // (10 - 5) / (25 - 5) = 0.25. No frame runs before these checks, so the setter itself has to
    // move the camera.
    EXPECT_FLOAT_EQ(s.rig->GetCurrentZoomNormalized(), 0.25f);
    EXPECT_FLOAT_EQ(s.camera->transform().localPosition().z, -10.f);
    // The limit applies when the target is set: 100 is stored as 25.
    s.rig->SetCurrentZoomAlt(100.f);
    EXPECT_FLOAT_EQ(s.rig->LastZoomValue(), 25.f);

    // Min for one moment, then back to the target it had.
    s.rig->SetCurrentZoomAlt(15.f);
    // With false the zoom jumps to 5 while the target stays 15, so the next frames bring it back.
    // With true, as for Max below, the target changes too, or the zoom would not still be 25 a
    // second later.
    s.rig->SetCurrentZoom(CameraController2::CameraZoom::Min, false);
    EXPECT_FLOAT_EQ(s.rig->GetCurrentZoom(), 5.f);
    s.world.StepSeconds(3.0);
    EXPECT_NEAR(s.rig->GetCurrentZoom(), 15.f, 1e-3f);
    s.rig->SetCurrentZoom(CameraController2::CameraZoom::Max, true);
    s.world.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(s.rig->GetCurrentZoom(), 25.f);

    // The range is 12 - 12 = 0 wide, and 0 / 0 would give NaN, which is unequal to 0 and would
    // fail here.
    RigScene battle({12.f, 12.f}, 12.f);
    EXPECT_EQ(battle.rig->GetCurrentZoomNormalized(), 0.f) << "one zoom value is not a division by zero";
}

TEST(CameraController2, DraggingKeepsTheTouchedGroundUnderTheFinger) {
    RigScene s;
    const Vector2 press{400.f, 300.f}, finger{520.f, 230.f};
    // Taken before anything moves. The moves below set a target that the rig glides to, hence the
    // three seconds before the ground under the finger is compared with this point.
    const Vector3 touched = s.GroundUnder(press);
    s.Down(press);
    s.Move({450.f, 280.f});
    s.Move(finger);
    s.world.StepSeconds(3.0);
    const Vector3 under = s.GroundUnder(finger);
    EXPECT_NEAR(under.x, touched.x, 0.05f);
    EXPECT_NEAR(under.z, touched.z, 0.05f);
    s.Up(finger);
    EXPECT_EQ(s.downs, 1);
    EXPECT_EQ(s.drags, 1) << "OnDrag comes once a press";
    EXPECT_EQ(s.ups, 1);

    // Set up again with the same selector: still one handler each.
    s.rig->Setup(s.selector);
    s.Down(press);
    s.Up(press);
    // Had the second Setup added a second handler, this one press would have taken the count from
    // 1 to 3.
    EXPECT_EQ(s.downs, 2);
    EXPECT_EQ(s.ups, 2);
}

TEST(CameraController2, APressOffTheGroundStartsNoDrag) {
    RigScene s;
    // The ground ends at x = 200, so a rig at x = 1000 looks past it. The ASSERT below stops the
    // test if the ray hits after all, since the later checks would then prove nothing.
    s.rig->SetCameraPosition({1000.f, 0.f, 0.f}, true);  // far beyond the ground's edge
    s.world.Step();
    const Vector2 sky{400.f, 300.f};
    engine::RaycastHit hit;
    ASSERT_FALSE(engine::Physics::Raycast(s.camera->ScreenPointToRay({sky.x, sky.y, 0.f}), hit, 1000.f, 1 << s.groundLayer));
    const Vector3 before = s.rig->TargetPosition();
    s.Down(sky);
    // The first move repeats the press point and the second goes 100 pixels away in both x and y;
    // neither may start a drag.
    s.Move({400.f, 300.f});
    s.Move({300.f, 200.f});
    EXPECT_EQ(s.rig->TargetPosition(), before);
    s.Up({300.f, 200.f});
    EXPECT_EQ(s.downs, 1);
    EXPECT_EQ(s.drags, 0);
    EXPECT_EQ(s.ups, 1);
}

TEST(CameraController2, TheSelectorsLockStopsPanningAndSilencesThePointer) {
    RigScene s;
    s.Down({400.f, 300.f});
    // This brings drags to 1, so the same count at the end shows that the move after unlocking
    // goes on with this press and does not begin a new drag.
    s.Move({420.f, 300.f});
    s.selector->lock.Invoke(true);
    EXPECT_FALSE(s.rig->CanMove);
    const Vector3 target = s.rig->TargetPosition();
    s.Move({500.f, 300.f});
    s.Up({500.f, 300.f});
    EXPECT_EQ(s.rig->TargetPosition(), target);
    EXPECT_EQ(s.ups, 0) << "a release while locked raises nothing";
    // The press is still held as far as the rig knows: unlocked, the next move drags on.
    s.selector->lock.Invoke(false);
    s.Move({300.f, 300.f});
    EXPECT_NE(s.rig->TargetPosition(), target);
    EXPECT_EQ(s.drags, 1);
}

// The target falls by 0.1 for each pixel the fingers spread: 12 - (250 - 200) * 0.1 = 7, and 10 +
// 20 * 0.1 = 12. The result is held to the range, so 200 pixels from 10 give -10, which becomes 5.
// Each step is compared with the one before: 200, 220, 240 take 2 and 2 from 15.
TEST(CameraController2, PinchingMovesTheZoomTargetByTheFingersSpread) {
    struct Case {
        const char* name;
        Vector2 minMax;
        float startZoom;
        std::vector<float> spreads;  // finger distances, one pinch step each
        float expectedTarget;
    } cases[] = {
        {"the first step only takes the distance", {5.f, 20.f}, 10.f, {200.f}, 10.f},
        {"50 pixels apart is 5 units closer", {5.f, 20.f}, 12.f, {200.f, 250.f}, 7.f},
        {"pinching together moves away", {5.f, 20.f}, 10.f, {200.f, 180.f}, 12.f},
        {"never closer than min", {5.f, 20.f}, 10.f, {100.f, 300.f}, 5.f},
        {"never farther than max", {5.f, 20.f}, 10.f, {300.f, 100.f}, 20.f},
        {"steps add up from the last distance", {5.f, 20.f}, 15.f, {200.f, 220.f, 240.f}, 11.f},
        {"one zoom value stays put", {12.f, 12.f}, 12.f, {200.f, 260.f}, 12.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigScene s(c.minMax, c.startZoom);
        s.input().Inject(InputEvent::PointerDown(0, {300.f, 300.f}));
        s.input().Inject(InputEvent::PointerDown(1, {300.f + c.spreads.front(), 300.f}));
        s.world.Step();
        for (float spread : c.spreads) {
            // Pointer 0 stays at x 300 on the same height, so the distance is the spread itself.
            // The injected move needs a frame to count before the relay's move makes the rig
            // measure it.
            s.input().Inject(InputEvent::PointerMove(1, {300.f + spread, 300.f}));
            s.world.Step();
            s.Move({300.f + spread, 300.f});
        }
        EXPECT_FLOAT_EQ(s.rig->LastZoomValue(), c.expectedTarget);
    }
}

TEST(CameraController2, AOneFingerMoveRestartsThePinch) {
    RigScene s;
    s.input().Inject(InputEvent::PointerDown(0, {300.f, 300.f}));
    s.input().Inject(InputEvent::PointerDown(1, {500.f, 300.f}));
    s.world.Step();
    s.Move({500.f, 300.f});  // first step: 200 px
    // The frames let the release through, so the next relay move finds one finger and the stored
    // distance is dropped. Had the 200 pixels been kept, the 300 below would bring the target from
    // 10 to 0, held at 5.
    s.input().Inject(InputEvent::PointerUp(1, {500.f, 300.f}));
    s.world.Step(2);
    s.Move({300.f, 300.f});  // one finger
    s.input().Inject(InputEvent::PointerDown(1, {600.f, 300.f}));
    s.world.Step();
    s.Move({600.f, 300.f});  // 300 px, but a fresh first step
    EXPECT_FLOAT_EQ(s.rig->LastZoomValue(), 10.f);
}

TEST(CameraController2, FocusFliesToTheObjectAndUnfocusBack) {
    RigScene s;
    s.rig->SetCameraPosition({4.f, 0.f, 6.f}, true);
    // Only the target becomes 14; no frame runs before the focus, so the zoom itself is still 10.
    // The way back ends at 14, so the saved place has to hold the zoom target.
    s.rig->SetCurrentZoomAlt(14.f);
    auto& house = s.world.Create("House");
    house.transform().SetPosition({10.f, 0.f, 30.f});

    // True saves the present place for the way back. Moving and pinching are off from this call
    // until the flight lands.
    s.rig->SetFocusOnObject(&house.transform(), true);
    EXPECT_TRUE(s.rig->FocusModeEffectNow());
    EXPECT_FALSE(s.rig->CanMove);
    EXPECT_FALSE(s.rig->CanPinchZoom());
    s.world.StepSeconds(0.25);
    auto& elsewhere = s.world.Create("Elsewhere");
    s.rig->SetFocusOnObject(&elsewhere.transform(), true);  // ignored during a flight
    s.world.StepSeconds(0.3);
    EXPECT_FALSE(s.rig->FocusModeEffectNow());
    // The house stands at height 0 and the rig lands 2 units lower, with the zoom at the range's
    // min.
    EXPECT_EQ(s.rigObject->transform().position(), Vector3(10.f, -2.f, 30.f));
    EXPECT_FLOAT_EQ(s.rig->GetCurrentZoom(), 5.f);
    EXPECT_FLOAT_EQ(s.rig->LastZoomValue(), 5.f);
    EXPECT_TRUE(s.rig->CanMove && s.rig->CanZoom);
    EXPECT_EQ(s.rig->SavedPlacesCount(), 1u);
    // The targets have to change with the flight. Had the old ones stayed, this second of gliding
    // would pull the rig back toward (4, 0, 6).
    s.world.StepSeconds(1.0);
    EXPECT_EQ(s.rigObject->transform().position(), Vector3(10.f, -2.f, 30.f)) << "the rig stays at the object";

    s.rig->UnfocusObjects(true);
    s.world.StepSeconds(0.6);
    EXPECT_EQ(s.rigObject->transform().position(), Vector3(4.f, 0.f, 6.f));
    EXPECT_FLOAT_EQ(s.rig->GetCurrentZoom(), 14.f);
    EXPECT_EQ(s.rig->SavedPlacesCount(), 0u);
    EXPECT_TRUE(s.rig->CanMove && s.rig->CanZoom);
}

TEST(CameraController2, UnfocusDuringAFlightStopsItWhereItIsAndLandsAboveTheGround) {
    RigScene s;
    auto& well = s.world.Create("Well");
    well.transform().SetPosition({20.f, 0.f, 0.f});
    // False saves no place, which leaves the unfocus below without one to return to.
    s.rig->SetFocusOnObject(&well.transform(), false);
    s.world.StepSeconds(0.25);
    const Vector3 midway = s.rigObject->transform().position();
    const float midZoom = s.rig->GetCurrentZoom();
    ASSERT_GT(midway.x, 1.f);
    ASSERT_LT(midway.x, 19.f);

    // No saved place: it flies back to where it is now, lifted to the ground's height.
    s.rig->UnfocusObjects(true);
    // Checked before any frame runs: the broken-off flight may jump neither to its end nor back to
    // its start.
    EXPECT_EQ(s.rigObject->transform().position(), midway);
    EXPECT_FLOAT_EQ(s.rig->GetCurrentZoom(), midZoom);
    s.world.StepSeconds(0.6);
    const Vector3 landed = s.rigObject->transform().position();
    // Only the height changes on the way: the focus flight had taken the rig below 0, and it comes
    // up to the ground's top.
    EXPECT_FLOAT_EQ(landed.x, midway.x);
    EXPECT_FLOAT_EQ(landed.y, 0.f);
    EXPECT_FLOAT_EQ(s.rig->GetCurrentZoom(), 10.f) << "the zoom the focus started from";
    EXPECT_FALSE(s.rig->FocusModeEffectNow());

    s.rig->SetFocusOnObject(&well.transform(), true);
    s.world.StepSeconds(0.6);
    // The focus just above saved one place, and the reset drops it.
    s.rig->ResetTarget(false);
    EXPECT_EQ(s.rig->SavedPlacesCount(), 0u);
}

TEST(CameraController2, ZoomStaysLockedWhileAPopupIsOpenWhateverTheFlightsRestore) {
    RigScene s;
    auto& tent = s.world.Create("Tent");
    // The popup focuses at once and locks the zoom half a second later, as the flight ends.
    s.rig->SetFocusOnObject(&tent.transform(), true);
    s.world.StepSeconds(0.25);
    // Two separate states are at work. The flight gives CanZoom back when it lands, while the
    // popup message sets a state that only CanPinchZoom shows. With one shared flag, the landing
    // would allow pinching under the open popup.
    s.Publish(game::ConstantMessages::MSG_UI_POPUP_OPEN);
    s.world.StepSeconds(0.5);
    EXPECT_TRUE(s.rig->CanZoom) << "the focus gave back what it found";
    EXPECT_FALSE(s.rig->CanPinchZoom()) << "but the popup is still open";

    s.rig->UnfocusObjects(true);
    s.world.StepSeconds(0.6);
    EXPECT_TRUE(s.rig->CanZoom && s.rig->CanMove);
    EXPECT_FALSE(s.rig->CanPinchZoom());

    s.Publish(game::ConstantMessages::MSG_UI_POPUP_CLOSE);
    EXPECT_TRUE(s.rig->CanPinchZoom());

    // An inactive rig does not listen.
    s.rigObject->SetActive(false);
    s.Publish(game::ConstantMessages::MSG_UI_POPUP_OPEN);
    s.rigObject->SetActive(true);
    // The message came while the rig was off and is not made up for when it is switched on again.
    EXPECT_TRUE(s.rig->CanPinchZoom());
}

TEST(CameraController2, MoveBoundsComeFromTheFirstActiveBounderOfTheLocation) {
    RigScene s;
    auto& location = s.world.Create("Location");
    auto& off = s.world.Create("Off", &location);
    // It is created first but is inactive, so the search has to pass over it to the bounder
    // instantiated below.
    off.AddComponent<game::CameraBounderMinMax>();
    off.SetActive(false);
    const std::string text = R"({
        "name": "Bounds", "components": {"CameraBounderMinMax": {"_minPositionTr": "#min", "_maxPositionTr": "#max"}},
        "children": [{"name": "Min", "id": "min", "transform": {"position": [-5, 0, -10]}},
                     {"name": "Max", "id": "max", "transform": {"position": [5, 0, 10]}}]
    })";
    auto asset = engine::TemplateAsset::Parse(text, "Test/Bounds", "Bounds.json");
    engine::Instantiate(*asset, &location);

    s.rig->SetCameraPosition({30.f, 0.f, 0.f}, false);
    s.rig->SetupMoveBounds(&location.transform());
    EXPECT_EQ(s.rig->TargetPosition(), Vector3(5.f, 0.f, 0.f)) << "the target is bounded at once";

    // x and z are each held between the markers, -5 to 5 and -10 to 10. y passes through: (-7, 3,
    // 4) becomes (-5, 3, 4) although both markers are at height 0.
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{-7.f, 3.f, 4.f}, {-5.f, 3.f, 4.f}},
        {{2.f, -1.f, 12.f}, {2.f, -1.f, 10.f}},
        {{9.f, 0.f, -20.f}, {5.f, 0.f, -10.f}},
        {{1.f, 0.f, 1.f}, {1.f, 0.f, 1.f}},
    };
    for (const Case& c : cases) {
        s.rig->SetCameraPosition(c.in, true);
        EXPECT_EQ(s.rig->TargetPosition(), c.out);
    }
    s.rig->UseBounds = false;
    s.rig->SetCameraPosition({30.f, 0.f, 0.f}, false);
    EXPECT_EQ(s.rig->TargetPosition(), Vector3(30.f, 0.f, 0.f));

    // A location without one leaves the rig free.
    s.rig->UseBounds = true;
    auto& open = s.world.Create("Open");
    // This has to let go of the earlier bounder as well; with UseBounds on again, that one would
    // turn 30 into 5.
    s.rig->SetupMoveBounds(&open.transform());
    s.rig->SetCameraPosition({30.f, 0.f, 0.f}, false);
    EXPECT_EQ(s.rig->TargetPosition(), Vector3(30.f, 0.f, 0.f));
}

// A position over the masked area stays; any other goes to the closest point of the closest child
// box. East spans x from 19 to 21, so (30, 0, 0) ends at 21, 9 units away, while West is 49 away.
// A height of 0.5 lies within the boxes' -1 to 1 and is kept. From (0, 0, 50) both are equally
// far, and East, the first child, wins with (19, 0, 1).
TEST(CameraBounderSetBoxColliders, OverTheAreaThePositionStandsElseItGoesToTheNearestBox) {
    TestWorld world;
    const int area = engine::LayerMask::AddLayer("CameraArea");
    auto& ground = world.Create("Area");
    ground.SetLayer(area);
    ground.transform().SetPosition({0.f, -0.5f, 0.f});
    // The area reaches from -5 to 5 in x and z, with its top at height 0.
    ground.AddComponent<engine::BoxCollider>()->SetSize({10.f, 1.f, 10.f});
    const std::string text = R"({
        "name": "Bounder", "components": {"CameraBounderSetBoxColliders": {"bounderMask": {"names": ["CameraArea"]}}},
        "children": [{"name": "East", "transform": {"position": [20, 0, 0]}, "components": {"BoxCollider": {"size": [2, 2, 2]}}},
                     {"name": "West", "transform": {"position": [-20, 0, 0]}, "components": {"BoxCollider": {"size": [2, 2, 2]}}}]
    })";
    auto asset = engine::TemplateAsset::Parse(text, "Test/Bounder", "Bounder.json");
    auto* bounder = engine::Instantiate(*asset)->GetComponent<game::CameraBounderSetBoxColliders>();
    auto emptyAsset = engine::TemplateAsset::Parse(
        R"({"name": "NoBoxes", "components": {"CameraBounderSetBoxColliders": {"bounderMask": {"names": ["CameraArea"]}}}})",
        "Test/NoBoxes", "NoBoxes.json");
    auto* noBoxes = engine::Instantiate(*emptyAsset)->GetComponent<game::CameraBounderSetBoxColliders>();
    world.Step();

    struct Case {
        const char* name;
        Vector3 in, out;
    } cases[] = {
        {"over the area it stands", {1.f, 0.f, 1.f}, {1.f, 0.f, 1.f}},
        {"east of everything: the east box", {30.f, 0.f, 0.f}, {21.f, 0.f, 0.f}},
        {"west: the west box", {-25.f, 0.5f, 0.f}, {-21.f, 0.5f, 0.f}},
        {"as far from both: the first box", {0.f, 0.f, 50.f}, {19.f, 0.f, 1.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bounder->GetBoundedPosition(c.in, true), c.out);
    }
    // With false the position comes back as given, although it is off the area and outside both
    // boxes.
    EXPECT_EQ(bounder->GetBoundedPosition({30.f, 0.f, 0.f}, false), Vector3(30.f, 0.f, 0.f));

    // Without boxes, the last position found over the area (the origin before any).
    EXPECT_EQ(noBoxes->GetNearestPos({30.f, 0.f, 0.f}), Vector3::zero());
    // This point is over the area, so it is remembered, and the next call from (30, 0, 0) falls
    // back to it.
    EXPECT_EQ(noBoxes->GetNearestPos({2.f, 0.f, 3.f}), Vector3(2.f, 0.f, 3.f));
    EXPECT_EQ(noBoxes->GetNearestPos({30.f, 0.f, 0.f}), Vector3(2.f, 0.f, 3.f));
    EXPECT_EQ(bounder->GetNearestPos({30.f, 0.f, 0.f}), Vector3(21.f, 0.f, 0.f)) << "a box point is not remembered";
}
