/*
 * Drives the on-screen, keyboard, tap and slider joysticks with synthetic input and checks the
 * axes, buttons and commands they give out. The touch stick is tested through a small scene whose
 * camera turns world points into the screen positions of pointer events. The keyboard stick reads
 * injected key events after a world step, while the tap and slider sticks are called directly and
 * answer without one. The last test wires buttons and a slider through a joystick to a recording
 * target, with all references resolved from one template.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LogCapture.h"
#include "TestWorld.h"
#include "core/joystick/JoystickButtonCommand.h"
#include "core/joystick/JoystickSliderCommand.h"
#include "core/joystick/KeyboardJoystick.h"
#include "core/joystick/SlidersJoystick.h"
#include "core/joystick/TapTouchJoystick.h"
#include "core/joystick/TouchJoystick.h"
#include "core/joystick/UniversalJoystick.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/camera/Camera.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/ui/Slider.h"

using engine::Vector2;
using engine::Vector3;
using testsupport::TestWorld;

namespace {

// An orthographic main camera looking at the x-y plane, and a stick of radius 1.3 at (2, 1).
struct StickScene {
    // The subscription's handler writes into changes through this, so the scene must not be copied
    // or moved. Members are destroyed in reverse order, which ends the subscription before the
    // vector and the world.
    TestWorld world;
    game::TouchJoystick* stick = nullptr;
    engine::Camera* camera = nullptr;
    std::vector<Vector2> changes;
    engine::Disposable subscription;

    StickScene() {
        // A fixed screen size comes before the camera is used, so that world and screen points
        // convert the same way on each run.
        engine::Screen::SetSize(800, 600);
        auto& cam = world.Create("Main Camera");
        cam.SetTag(engine::Camera::kMainCameraTag);
        cam.transform().SetPosition({0.f, 0.f, -10.f});
        camera = cam.AddComponent<engine::Camera>();
        // Without perspective, equal world distances in the plane are equal screen distances,
        // which keeps the stick's radius of 1.3 easy to reckon with.
        camera->SetOrthographic(true);
        // The stick finds its knob by the child's id, so the "#knob" reference and the "knob" id
        // have to change together.
        auto asset = engine::TemplateAsset::Parse(R"({
            "name": "Stick", "transform": {"position": [2, 1, 0]},
            "components": {"TouchJoystick": {"handle": "#knob"}},
            "children": [{"name": "Knob", "id": "knob"}]
        })", "Test/Stick", "Stick.json");
        stick = engine::Instantiate(*asset)->GetComponent<game::TouchJoystick>();
        subscription = stick->OnChangeAxis.Subscribe([this](Vector2 d) { changes.push_back(d); });
        world.Step();
    }
    // Builds a pointer event whose finger lies over the given world point. Only the position is
    // filled in. The parameter hides the member of the same name, so the test world cannot be
    // reached in here.
    engine::PointerEventData At(Vector3 world) {
        engine::PointerEventData e;
        const Vector3 screen = camera->WorldToScreenPoint(world);
        e.position = {screen.x, screen.y};
        return e;
    }
};

// The tolerance takes up the rounding of the way from world to screen and back.
void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

} // namespace

TEST(TouchJoystick, TheKnobFollowsTheFingerWithinItsRadius) {
    // The raw value is the offset from the centre divided by the radius and cut off at 1; the
    // direction is the same vector at unit length. Half way up gives 0.65 / 1.3 = 0.5 raw but a
    // direction of 1. At twice the radius 2.6 / 1.3 = 2 is cut to 1. The centre has no length to
    // divide by and must give zero in both.
    struct Case {
        const char* name;
        Vector3 finger;
        Vector2 raw, direction;
    } cases[] = {
        {"twice the radius to the right stops at the rim", {2.f + 2.6f, 1.f, 0.f}, {1.f, 0.f}, {1.f, 0.f}},
        {"half way up", {2.f, 1.f + 0.65f, 0.f}, {0.f, 0.5f}, {0.f, 1.f}},
        {"on the centre points nowhere", {2.f, 1.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so no earlier drag leaves its direction behind.
        StickScene s;
        auto begin = s.At({2.f, 1.f, 0.f});
        s.stick->OnBeginDrag(begin);
        EXPECT_TRUE(s.stick->TouchingNow);
        auto drag = s.At(c.finger);
        s.stick->OnDrag(drag);
        ExpectNear(s.stick->DirectionNoNormalized, c.raw);
        ExpectNear(s.stick->Direction, c.direction);
    }
}

TEST(TouchJoystick, DragStepsReportTheChangeOfDirectionAndTheEndRecentres) {
    StickScene s;
    auto begin = s.At({2.f, 1.f, 0.f});
    s.stick->OnBeginDrag(begin);
    // Two units from the centre is beyond the rim, so the stick reads (0, 1). The later drag to
    // the right reads (1, 0) in the same way.
    auto up = s.At({2.f, 3.f, 0.f});
    s.stick->OnDrag(up);
    auto right = s.At({4.f, 1.f, 0.f});
    s.stick->OnDrag(right);
    ASSERT_EQ(s.changes.size(), 2u);
    ExpectNear(s.changes[0], {0.f, 1.f});
    // Each report is the new direction minus the previous one: (1, 0) - (0, 1) = (1, -1).
    ExpectNear(s.changes[1], {1.f, -1.f});

    auto end = s.At({4.f, 1.f, 0.f});
    s.stick->OnEndDrag(end);
    EXPECT_FALSE(s.stick->TouchingNow);
    ExpectNear(s.stick->Direction, {0.f, 0.f});
    // The release sets the direction to zero without a report. A listener that adds up the changes
    // would still hold (1, 0), so it has to read TouchingNow or Direction to notice the end.
    EXPECT_EQ(s.changes.size(), 2u) << "only drag steps report";
}

TEST(TouchJoystick, TheFireButton) {
    StickScene s;
    int shots = 0;
    // The token is kept in a variable so that the subscription lasts for the whole test.
    engine::Disposable token = s.stick->OnShootingNow.Subscribe([&] { ++shots; });
    s.stick->OnPressedDownShooting();
    EXPECT_TRUE(s.stick->Shooting);
    s.stick->OnPressedUpShooting();
    EXPECT_FALSE(s.stick->Shooting);
    s.stick->OnPressedShootingButton(true);
    EXPECT_TRUE(s.stick->Shooting);
    // One event is counted over all three calls, although Shooting was turned on twice.
    EXPECT_EQ(shots, 1);
}

TEST(ArrowJoysticks, SteerLeftRightForwardAndBackUpWithBoth) {
    // The stick goes forward when nothing is pressed. Left and right cancel each other sideways,
    // and pressing both turns the vertical axis to -1, which is the only way to go back.
    struct Case {
        bool left, right;
        float horizontal, vertical;
    } cases[] = {
        {false, false, 0.f, 1.f},
        {true, false, -1.f, 1.f},
        {false, true, 1.f, 1.f},
        {true, true, 0.f, -1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left ? "left " : "") + (c.right ? "right" : ""));
        // A new world for each case keeps keys held down in one case from counting in the next.
        TestWorld world;
        auto& keys = world.CreateWith<game::KeyboardJoystick>("Keys");
        auto& input = world.engine().GetSystem<engine::InputSystem>();
        if (c.left) input.Inject(engine::InputEvent::KeyDown(engine::KeyCode::LeftArrow));
        if (c.right) input.Inject(engine::InputEvent::KeyDown(engine::KeyCode::RightArrow));
        // Injected events reach the joystick with the next step, so the axes may only be read
        // after it.
        world.Step();
        EXPECT_EQ(keys.Horizontal(), c.horizontal);
        EXPECT_EQ(keys.Vertical(), c.vertical);
        EXPECT_FALSE(keys.PressedButton(0));

        auto& taps = world.CreateWith<game::TapTouchJoystick>("Taps");
        // The tap stick keeps the two pressed states it is told, so it needs no input system and
        // no step.
        taps.OnPressedLeft(c.left);
        taps.OnPressedRight(c.right);
        EXPECT_EQ(taps.Horizontal(), c.horizontal);
        EXPECT_EQ(taps.Vertical(), c.vertical);
    }
    TestWorld world;
    auto& keys = world.CreateWith<game::KeyboardJoystick>("Keys");
    // Scales the forward axis: 1 * 0.5 = 0.5.
    keys.vertKoeff = 0.5f;
    world.Step();
    EXPECT_EQ(keys.Vertical(), 0.5f) << "forward at its own speed";
    // Clear works at once, without a step. It stops the forward motion and also puts the
    // coefficient back to 1, so a changed speed has to be set again afterwards.
    keys.Clear();
    EXPECT_EQ(keys.Vertical(), 0.f);
    EXPECT_EQ(keys.vertKoeff, 1.f);
}

TEST(SlidersJoystick, AxesFromSlidersAndButtons) {
    TestWorld world;
    auto& sliders = world.CreateWith<game::SlidersJoystick>("Sliders");
    auto& angle = engine::CreateUIObject(world.scene(), "Angle");
    // One slider serves both calls. The horizontal axis keeps 0.25 after the slider has moved to
    // 0.75, so each call takes the value at that moment and does not follow the slider later.
    auto* slider = angle.AddComponent<engine::Slider>();
    slider->SetValue(0.25f);
    sliders.OnSliderAngle(*slider);
    slider->SetValue(0.75f);
    sliders.OnSliderPower(*slider);
    EXPECT_EQ(sliders.Horizontal(), 0.25f);
    EXPECT_EQ(sliders.Vertical(), 0.75f);
    sliders.OnPressedSailOnOff();
    EXPECT_EQ(sliders.Horizontal(), 0.75f);
    sliders.OnPressedButton(true);
    // The press names no button, and it is reported for index 3 just as its clearing is seen at
    // index 0.
    EXPECT_TRUE(sliders.PressedButton(3));
    sliders.Clear();
    EXPECT_FALSE(sliders.PressedButton(0));
    // A single value sets both axes, replacing what the separate calls left.
    sliders.OnValueAnglePower(0.4f);
    EXPECT_EQ(sliders.Horizontal(), 0.4f);
    EXPECT_EQ(sliders.Vertical(), 0.4f);
}

namespace {

// Stands in for a steerable object and keeps the commands in the order they arrive, so the test
// can compare the whole sequence at once. It has to be a component for the template to create it
// and a target for the joystick to accept it.
class Boat : public engine::Component, public game::IUniversalJoystickTarget {
public:
    std::vector<std::pair<std::string, int>> commands;
    void SetCommand(const std::string& cmd, int val) override { commands.emplace_back(cmd, val); }
};

} // namespace

TEST(UniversalJoystick, ButtonsAndSlidersSendTheirCommandsToTheTarget) {
    // The registration must come before the template is instantiated, because the template refers
    // to the class by this name.
    engine::ClassRegistry::Global().Register<Boat>("JoystickTestBoat");
    TestWorld world;
    // Commands travel from a button or slider to the pad and from there to the boat. The last
    // button has no target, to show what a press does then.
    auto asset = engine::TemplateAsset::Parse(R"({
        "name": "Controls",
        "children": [
            {"name": "Boat", "id": "boat", "components": {"JoystickTestBoat": {}}},
            {"name": "Pad", "id": "pad", "components": {"UniversalJoystick": {"target": "#boat"}}},
            {"name": "Sail", "components": {"JoystickButtonCommand": {"target": "#pad", "pressedCommand": "sail-up",
                                                                       "unpressedCommand": "sail-down"}}},
            {"name": "Rudder", "components": {"JoystickSliderCommand": {"target": "#pad", "command": "rudder"}}},
            {"name": "Loose", "components": {"JoystickButtonCommand": {"pressedCommand": "lost"}}}
        ]
    })", "Test/Controls", "Controls.json");
    engine::GameObject* root = engine::Instantiate(*asset);
    world.Step();
    auto* boat = root->Find("Boat")->GetComponent<Boat>();
    auto* sail = root->Find("Sail")->GetComponent<game::JoystickButtonCommand>();
    sail->OnPressedMe(2);
    sail->OnUnpressedMe(0);
    root->Find("Loose")->GetComponent<game::JoystickButtonCommand>()->OnPressedMe(1);  // no joystick: dropped

    auto& rudderSlider = engine::CreateUIObject(world.scene(), "RudderSlider");
    auto* slider = rudderSlider.AddComponent<engine::Slider>();
    // The minimum is lowered before the value is set, so that -0.567 lies inside the range and is
    // not clamped.
    slider->SetMinValue(-1.f);
    slider->SetValue(-0.567f);
    root->Find("Rudder")->GetComponent<game::JoystickSliderCommand>()->OnSliderChangeValue(*slider);
    // The lost press is missing from the sequence. The rudder value is -0.567 * 100 = -56.7, cut
    // towards zero to -56.
    EXPECT_EQ(boat->commands, (std::vector<std::pair<std::string, int>>{{"sail-up", 2}, {"sail-down", 0}, {"rudder", -56}}));

    struct Case {
        float value;
        // The value is sent as a whole percentage, cut and not rounded, so 0.567 gives 56 and not
        // 57. A product beyond the int range stops at the largest int; a plain conversion of 1e14
        // to int would be undefined in C++.
        int sent;
    } cases[] = {{0.567f, 56}, {-0.567f, -56}, {1.f, 100}, {0.f, 0}, {1e12f, 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(game::JoystickSliderCommand::CommandValue(c.value), c.sent) << c.value;
}
