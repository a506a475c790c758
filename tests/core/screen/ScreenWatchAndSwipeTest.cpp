// The on-screen watch and the two swipe detectors.
#include "tests/core/ComponentTestWorld.h"
#include "core/screen/InputSwipeController.h"
#include "core/screen/ScreenEnterExitEvents.h"
#include "core/screen/SwipeController.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Transform.h"

using componenttest::ComponentTest;

namespace {

// A 1280x720 screen seen by an orthographic main camera at 100 pixels a unit: the screen's
// centre is the world origin.
class ScreenAndSwipes : public ComponentTest {
protected:
    // The orthographic size is half the visible height in units: 720 / 2 / 100 = 3.6. The camera
    // is made first so that it is there when the components under test start.
    ScreenAndSwipes() {
        engine::Screen::SetSize(1280, 720);
        Make(R"({"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
                 "components": {"Camera": {"orthographic": true, "orthographicSize": 3.6}}})");
    }
    // Builds a pointer event at a world x on the screen's middle line: 1.6 units give 640 + 160 =
    // 800 pixels.
    static engine::PointerEventData At(float worldX) {
        engine::PointerEventData e;
        e.position = {640.f + worldX * 100.f, 360.f};
        return e;
    }
    void Inject(const engine::InputEvent& e) { world.engine().GetSystem<engine::InputSystem>().Inject(e); }

    std::vector<int> directions;
    std::vector<engine::Disposable> subscriptions;
};

} // namespace

TEST_F(ScreenAndSwipes, TheWatchReportsEachCrossingOfTheScreenEdgeOnceWithinHalfASecond) {
    auto& watch = Make<game::ScreenEnterExitEvents>(R"({"components": {"ScreenEnterExitEvents": {}}})");
    std::vector<std::pair<char, double>> events;
    // The time is stored with each event so that the delay after a move can be checked too.
    subscriptions.push_back(watch.OnScreenEnter.Subscribe([&] { events.push_back({'+', engine::Time::time()}); }));
    subscriptions.push_back(watch.OnScreenExit.Subscribe([&] { events.push_back({'-', engine::Time::time()}); }));
    world.StepSeconds(1.0);
    EXPECT_TRUE(events.empty()) << "on screen from the start: nothing to report";

    const double movedAt = engine::Time::time();
    watch.transform().SetPosition({7.f, 0.f, 0.f});  // 1340 px: just right of the screen
    // Steps half a second and not one frame, because the watch may notice a crossing late, by up
    // to that much.
    world.StepSeconds(0.5);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, '-');
    EXPECT_LE(events[0].second - movedAt, 0.5);
    // Staying outside must add nothing: the crossing is reported, not the state.
    world.StepSeconds(2.0);
    EXPECT_EQ(events.size(), 1u);

    // This is pixel (1, 1): 640 - 639 and 360 - 359.
    watch.transform().SetPosition({-6.39f, -3.59f, 0.f});  // the bottom-left corner belongs to the screen
    world.StepSeconds(0.5);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].first, '+');
}

// Each case runs a whole drag by calling the three handlers directly, without the input system.
TEST_F(ScreenAndSwipes, ADraggedStripReportsItsDirectionOnlyBeyondTheLimit) {
    struct Case {
        const char* fields;
        float dragTo;
        int direction;
        float parentX;  // where the strip's parent ends up
    };
    const Case cases[] = {
        {"", 1.4f, 0, 0.f},
        {"", 1.6f, 1, 0.f},
        {"", -1.6f, -1, 0.f},
        {R"(, "SwipeLimit": 0.5)", 0.6f, 1, 0.f},
        {R"(, "MoveParent": true)", 1.6f, 1, 1.6f},
    };
    // With no SwipeLimit given, 1.4 is too short and 1.6 is enough, to either side; a limit of 0.5
    // accepts 0.6. A drag that is too short still raises the event, with direction 0.
    for (const Case& c : cases) {
        // The strip hangs 0.5 units right of the pointer's grip; the drag keeps that grip.
        engine::GameObject& root = Make(std::string(R"({"name": "World", "children": [
            {"name": "DragCamera", "id": "cam", "transform": {"position": [0, 0, -10]},
             "components": {"Camera": {"orthographic": true, "orthographicSize": 3.6}}},
            {"name": "Pages", "children": [{"name": "Strip", "transform": {"position": [0.5, 0, 0]},
             "components": {"SwipeController": {"Camera": "#cam")") + c.fields + "}}}]}]}");
        engine::GameObject& strip = *root.Find("Pages/Strip");
        auto& swipe = *strip.GetComponent<game::SwipeController>();
        subscriptions.push_back(swipe.OnEndDragHandler.Subscribe([&](engine::Component* sender, int direction) {
            EXPECT_EQ(sender, &swipe);
            directions.push_back(direction);
        }));
        world.Step();
        auto begin = At(0.f), drag = At(c.dragTo), end = At(c.dragTo);
        swipe.OnBeginDrag(begin);
        swipe.OnDrag(drag);
        // Grabbed at 0 while it stands at 0.5, the strip must keep that distance: a drag to 1.6
        // puts it at 2.1, and does not centre it under the pointer.
        EXPECT_NEAR(strip.transform().position().x, 0.5f + c.dragTo, 1e-4f) << c.fields;
        // With MoveParent the parent takes the 1.6 and carries the strip along, so the strip's
        // world position is the same as without it.
        EXPECT_NEAR(root.Find("Pages")->transform().position().x, c.parentX, 1e-4f) << c.fields;
        swipe.OnEndDrag(end);
        ASSERT_EQ(directions.size(), 1u) << c.fields;
        EXPECT_EQ(directions[0], c.direction) << c.fields << " to " << c.dragTo;
        EXPECT_NEAR(strip.transform().position().x, 0.5f + c.dragTo, 1e-4f) << "the listener decides whether it goes back";
        directions.clear();
        // Lets go of the handler before its object is destroyed, since it refers to this round's
        // `swipe`; clearing the directions lets the next case count from zero.
        subscriptions.clear();
        world.scene().DestroyNow(root);
    }
}

TEST_F(ScreenAndSwipes, ARawSwipeStartsWithAPressAndEndsWithTheFirstMoveEvenAfterTheRelease) {
    auto& swipe = Make<game::InputSwipeController>(R"({"components": {"InputSwipeController": {}}})");
    subscriptions.push_back(swipe.OnEndDragHandler.Subscribe([&](engine::Component*, int d) { directions.push_back(d); }));
    // The component has to start before input is injected, or it would miss the first events.
    world.Step();

    // Each injected event gets a frame of its own, so the detector sees them one after another.
    Inject(engine::InputEvent::PointerMove(0, {300.f, 200.f}));
    world.Step();
    Inject(engine::InputEvent::PointerMove(0, {280.f, 200.f}));
    world.Step();
    EXPECT_TRUE(directions.empty()) << "no press, no swipe";

    Inject(engine::InputEvent::PointerDown(0, {300.f, 200.f}));
    world.Step();
    Inject(engine::InputEvent::PointerUp(0, {300.f, 200.f}));
    // Press and release at the same point, then three quiet frames: without a move there is no
    // direction to report yet.
    world.Step(3);
    EXPECT_TRUE(directions.empty());
    // The release has not called the swipe off, so a later move completes it. The pointer goes 1
    // pixel left and 60 up, yet the result is a swipe to the left: only x counts.
    Inject(engine::InputEvent::PointerMove(0, {299.f, 260.f}));
    world.Step();
    // A further 49 pixels left without a new press must not be reported as a second swipe.
    Inject(engine::InputEvent::PointerMove(0, {250.f, 260.f}));
    world.Step();
    EXPECT_EQ(directions, (std::vector<int>{-1})) << "once, to the left";

    Inject(engine::InputEvent::PointerDown(0, {250.f, 200.f}));
    world.Step();
    // Two pixels are enough, as this detector has no minimum distance like the strip's SwipeLimit.
    Inject(engine::InputEvent::PointerMove(0, {252.f, 200.f}));
    world.Step();
    EXPECT_EQ(directions, (std::vector<int>{-1, 1}));
}
