/*
 * Tests for the play scripts that drive the game: JSON lines with a time and an action are parsed,
 * then played against a small scene. The parsing tests compare fields and error texts without a
 * scene. The playing tests build a ScriptScene, make a runner from script text and step frame by
 * frame, calling BeforeFrame, the world's step and AfterFrame in that order, while an observer
 * records the injected input with its frame number. Frames last 1/64 s, so expected times turn
 * into whole frame counts. Script points count y from the top, input events count it from the
 * bottom.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "LogCapture.h"
#include "TestWorld.h"
#include "app/ScriptRunner.h"
#include "engine/camera/Camera.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlTextures.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;
using app::ParseScript;
using app::ScriptRunner;
using app::ScriptStep;
using testsupport::TestWorld;
using Json = nlohmann::json;

namespace {

// --- parsing -----------------------------------------------------------------------------------

ScriptStep OneStep(const std::string& line) {
    // EXPECT is used because an ASSERT can only stand in a function returning void; the default
    // step returned below keeps a failed parse from indexing an empty list.
    app::ScriptParse parsed = ParseScript(line, "t.script");
    EXPECT_TRUE(parsed) << parsed.error;
    EXPECT_EQ(parsed.script.steps.size(), 1u);
    return parsed.script.steps.empty() ? ScriptStep{} : parsed.script.steps[0];
}

// The fields a line does not set must keep their defaults, so each row also proves that, say, a
// tap leaves the duration at 0 and the key at None. The second row puts the action before "at" to
// show that field order is free, and the dump row has blanks around it and a carriage return at
// its end. The wheel's "by" value is not compared here.
TEST(ScriptParse, ReadsEachKindOfLine) {
    using K = ScriptStep::Kind;
    const struct {
        const char* line;
        K kind;
        double at, duration;
        const char* path;
        Vector2 point, to;
        KeyCode key;
        const char* file;
    } cases[] = {
        {R"({"at": 1.5, "tap": "GameCanvas/StageUIRoot"})", K::Tap, 1.5, 0, "GameCanvas/StageUIRoot", {}, {}, KeyCode::None, ""},
        {R"({"tap": [640, 360.5], "at": 0})", K::Tap, 0, 0, "", {640, 360.5f}, {}, KeyCode::None, ""},
        {R"({"at": 2, "hold": "Stage3DRoot/Location_3d", "for": 1.25})", K::Hold, 2, 1.25, "Stage3DRoot/Location_3d", {}, {}, KeyCode::None, ""},
        {R"({"at": 2, "hold": [10, 20], "for": 0.5})", K::Hold, 2, 0.5, "", {10, 20}, {}, KeyCode::None, ""},
        {R"({"at": 3, "drag": [[0, 0], [1279, 719]], "for": 0.4})", K::Drag, 3, 0.4, "", {0, 0}, {1279, 719}, KeyCode::None, ""},
        {R"({"at": 3.5, "wheel": [640, 360], "by": -2})", K::Wheel, 3.5, 0, "", {640, 360}, {}, KeyCode::None, ""},
        {R"({"at": 4, "key": "Escape"})", K::Key, 4, 0, "", {}, {}, KeyCode::Escape, ""},
        {R"({"at": 5, "screenshot": "out/camp.png"})", K::Screenshot, 5, 0, "", {}, {}, KeyCode::None, "out/camp.png"},
        {R"({"at": 5, "expect": "GameCanvas"})", K::Expect, 5, 0, "GameCanvas", {}, {}, KeyCode::None, ""},
        {"  {\"at\": 6, \"dump\": \"tree.json\"}  \r", K::Dump, 6, 0, "", {}, {}, KeyCode::None, "tree.json"},
        {R"({"at": 7, "kill": true})", K::Kill, 7, 0, "", {}, {}, KeyCode::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptStep s = OneStep(c.line);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.line, 1);
        EXPECT_DOUBLE_EQ(s.at, c.at);
        EXPECT_DOUBLE_EQ(s.duration, c.duration);
        EXPECT_EQ(s.path, c.path);
        EXPECT_EQ(s.point, c.point);
        EXPECT_EQ(s.to, c.to);
        EXPECT_EQ(s.key, c.key);
        EXPECT_EQ(s.file, c.file);
    }
}

// Each row breaks one rule and gives the part of the message that names it. In the hold row, 86000
// and 500 are each within the limit, but their sum of 86500 passes 86400, so the end of a gesture
// is checked as well as its start.
TEST(ScriptParse, AMalformedLineIsAnErrorNamingTheFileLineAndReason) {
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {R"({"at": 1, "tap": [1, 2])", "not JSON: parse error"},
        {R"([1, 2])", "a line is one JSON object"},
        {R"({"tap": [1, 2]})", "\"at\" is missing"},
        {R"({"at": -1, "tap": [1, 2]})", "\"at\" must be seconds from 0 to 86400, not -1"},
        {R"({"at": "1", "tap": [1, 2]})", "\"at\" must be seconds"},
        {R"({"at": 90000, "tap": [1, 2]})", "\"at\" must be seconds from 0 to 86400, not 90000"},
        {R"({"at": 1})", "no action"},
        {R"({"at": 1, "tapp": [1, 2]})", "unknown field \"tapp\""},
        {R"({"at": 1, "tap": [1, 2], "key": "Escape"})", "\"key\" and \"tap\" cannot share a line"},
        {R"({"at": 1, "tap": [1, 2], "for": 1})", "\"for\" belongs to hold and drag only"},
        {R"({"at": 1, "hold": [1, 2]})", "\"hold\" needs \"for\""},
        {R"({"at": 1, "drag": [[1, 2], [3, 4]], "for": 0})", "\"for\" must be seconds above 0"},
        {R"({"at": 86000, "hold": [1, 2], "for": 500})", "the hold ends past 86400 s"},
        {R"({"at": 1, "tap": "GameCanvas//Button"})", "'GameCanvas//Button' is not a scene path"},
        {R"({"at": 1, "tap": "/GameCanvas"})", "is not a scene path"},
        {R"({"at": 1, "tap": ""})", "is not a scene path"},
        {R"({"at": 1, "tap": [1, 2, 3]})", "\"tap\" takes a scene path or a screen point [x, y]"},
        {R"({"at": 1, "expect": "on-screen", "text": "x"})", "\"expect\": \"on-screen\" checks the whole screen"},
        {R"({"at": 1, "tap": [-1, 2]})", "\"tap\" takes a scene path or a screen point"},
        {R"({"at": 1, "tap": [true, 2]})", "\"tap\" takes a scene path or a screen point"},
        {R"({"at": 1, "drag": [[1, 2]], "for": 1})", "\"drag\" takes two screen points"},
        {R"({"at": 1, "drag": "GameCanvas", "for": 1})", "\"drag\" takes two screen points"},
        {R"({"at": 1, "wheel": [1, 2]})", "\"wheel\" needs \"by\""},
        {R"({"at": 1, "wheel": [1, 2], "by": 0})", "\"by\" takes the wheel's steps"},
        {R"({"at": 1, "wheel": "Canvas", "by": 1})", "\"wheel\" takes a screen point"},
        {R"({"at": 1, "tap": [1, 2], "by": 1})", "\"by\" belongs to wheel only"},
        {R"({"at": 1, "key": "Esc"})", "unknown key 'Esc'"},
        {R"({"at": 1, "key": 27})", "\"key\" takes a key name"},
        {R"({"at": 1, "screenshot": ""})", "\"screenshot\" takes a file name"},
        {R"({"at": 1, "dump": 3})", "\"dump\" takes a file name"},
        {R"({"at": 1, "expect": [1, 2]})", "\"expect\" takes a scene path"},
        {R"({"at": 1, "tap": [1, 2], "text": "12"})", "\"text\" belongs to expect only"},
        {R"({"at": 1, "screenshot": "a.png", "color": "#FFFFFF"})", "\"color\" belongs to expect only"},
        {R"({"at": 1, "expect": "Canvas", "text": 12})", "\"text\" takes the text the object's label must show"},
        {R"({"at": 1, "expect": "Canvas", "color": "#12345"})", "\"color\" takes a colour \"#RRGGBB\""},
        {R"({"at": 1, "expect": "Canvas", "color": "#12345G"})", "\"color\" takes a colour"},
        {R"({"at": 1, "expect": "Canvas", "colours": 1})", "\"colours\" takes how many distinct colours"},
        {R"({"at": 1, "expect": "Canvas", "colours": "many"})", "\"colours\" takes how many distinct colours"},
        {R"({"at": 1, "tap": [1, 2], "colours": 20})", "\"colours\" belongs to expect only"},
        {R"({"at": 1, "kill": false})", "\"kill\" takes true"},
        {R"({"at": 1, "kill": "now"})", "\"kill\" takes true"},
        {R"({"at": 1, "waitFor": "Canvas/Popup"})", "\"waitFor\" needs \"within\""},
        {R"({"at": 1, "waitFor": "Canvas/Popup", "within": 0})", "\"within\" must be seconds above 0"},
        {R"({"at": 1, "waitFor": "Canvas/Popup", "within": "5"})", "\"within\" must be seconds above 0"},
        {R"({"at": 1, "waitFor": [1, 2], "within": 5})", "\"waitFor\" takes a scene path"},
        {R"({"at": 1, "waitFor": "Canvas//Popup", "within": 5})", "\"waitFor\" takes a scene path"},
        {R"({"at": 1, "tap": [1, 2], "within": 5})", "\"within\" belongs to waitFor only"},
        {R"({"at": 1, "waitFor": "Canvas", "within": 5, "for": 1})", "\"for\" belongs to hold and drag only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Comment and blank lines count: the error names the line as an editor shows it.
        app::ScriptParse parsed = ParseScript(std::string("// a comment\n\n") + c.line + "\n", "play/t.script");
        // The run stops here if a bad line parses, since there would be no error text to compare.
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error.rfind("play/t.script:3: ", 0), 0u) << parsed.error;
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << parsed.error;
    }
}

TEST(ScriptParse, AnExpectLineMayNameTheTextAndTheColourItsObjectShows) {
    // The colour's digits may be in either case, and the alpha, which cannot be written, becomes
    // FF. The text stays a string, so the comma in "1,250" has to match the label as well.
    ScriptStep s = OneStep(R"({"at": 2, "expect": "Canvas/Coins", "text": "1,250", "color": "#3d7BC8"})");
    EXPECT_EQ(s.kind, ScriptStep::Kind::Expect);
    EXPECT_EQ(s.text, std::optional<std::string>("1,250"));
    ASSERT_TRUE(s.color.has_value());
    EXPECT_EQ(*s.color, (Color32{0x3D, 0x7B, 0xC8, 0xFF}));
    ScriptStep plain = OneStep(R"({"at": 2, "expect": "Canvas/Coins"})");
    // An absent text differs from an empty one: without a value nothing is compared.
    EXPECT_FALSE(plain.text.has_value());
    EXPECT_FALSE(plain.color.has_value());
}

// A gesture occupies the finger from its start up to, but not including, its end. A hold at 1 s
// for 1 s rejects a tap at 1.5 s and accepts one at 2 s. Two taps at the same second collide
// although a tap has no duration of its own. In the third row the key line between the drag and
// the hold must not hide that the drag is still pressing.
TEST(ScriptParse, LinesRunInTimeOrderAndTheFingerDoesOneGestureAtATime) {
    const struct {
        const char* text;
        const char* error;  // empty: fine
    } cases[] = {
        {"{\"at\": 2, \"key\": \"A\"}\n{\"at\": 1, \"key\": \"B\"}", "t.script:2: \"at\" 1 comes before the previous line's 2"},
        {"{\"at\": 1, \"hold\": [5, 5], \"for\": 1}\n{\"at\": 1.5, \"tap\": [5, 5]}",
         "t.script:2: the tap at 1.5 s starts while the hold of line 1 still presses the screen (until 2 s)"},
        {"{\"at\": 1, \"drag\": [[5, 5], [9, 9]], \"for\": 1}\n{\"at\": 1.2, \"key\": \"A\"}\n{\"at\": 1.5, \"hold\": [5, 5], \"for\": 1}",
         "t.script:3: the hold at 1.5 s starts while the drag of line 1"},
        {"{\"at\": 1, \"tap\": [5, 5]}\n{\"at\": 1, \"tap\": [9, 9]}", "t.script:2: the tap at 1 s starts while the tap of line 1"},
        // right after: the pointer is free
        {"{\"at\": 1, \"hold\": [5, 5], \"for\": 1}\n{\"at\": 2, \"tap\": [5, 5]}", ""},
        // checks and keys go on while a finger is down
        {"{\"at\": 1, \"drag\": [[5, 5], [9, 9]], \"for\": 1}\n{\"at\": 1.5, \"screenshot\": \"a.png\"}\n{\"at\": 1.5, \"key\": \"A\"}", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        app::ScriptParse parsed = ParseScript(c.text, "t.script");
        if (*c.error == '\0') {
            EXPECT_TRUE(parsed) << parsed.error;
        } else {
            // Only the beginning is compared, so a row may leave out the end of a long message.
            EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << parsed.error;
        }
    }
}

TEST(ScriptParse, CommentsAndBlankLinesAreSkippedAndTheRunLastsASecondPastTheLastLine) {
    app::ScriptParse parsed = ParseScript(
        "\xEF\xBB\xBF// the camp\r\n\r\n   // indented comment\n{\"at\": 1, \"tap\": [1, 1]}\n"
        "{\"at\": 2, \"drag\": [[1, 1], [5, 5]], \"for\": 3}\n{\"at\": 4, \"screenshot\": \"x.png\"}\n",
        "t.script");
    ASSERT_TRUE(parsed) << parsed.error;
    ASSERT_EQ(parsed.script.steps.size(), 3u);
    EXPECT_EQ(parsed.script.steps[0].line, 4);
    EXPECT_EQ(parsed.script.steps[2].line, 6);
    // The length follows the latest end, not the last line: the drag runs from 2 s to 5 s, the
    // screenshot is at 4 s, and one second is added to 5.
    EXPECT_DOUBLE_EQ(parsed.script.Length(), 6.0);  // the drag ends at 5
    // A script without steps ends at 0 and still gets the extra second.
    EXPECT_DOUBLE_EQ(ParseScript("// nothing yet\n", "t.script").script.Length(), 1.0);
}

TEST(ScriptParse, AWaitReadsItsPathAndLimitAndAddsTheLimitToTheRunsLength) {
    app::ScriptParse parsed = ParseScript(
        "{\"at\": 1, \"waitFor\": \"Canvas/Popup\", \"within\": 20}\n{\"at\": 3, \"tap\": [1, 1]}\n", "t.script");
    ASSERT_TRUE(parsed) << parsed.error;
    const ScriptStep& wait = parsed.script.steps[0];
    EXPECT_EQ(wait.kind, ScriptStep::Kind::WaitFor);
    EXPECT_EQ(wait.path, "Canvas/Popup");
    EXPECT_DOUBLE_EQ(wait.duration, 20.0);
    // The wait's limit is not part of the last end: the tap at 3 s decides it, not 1 + 20 = 21.
    EXPECT_DOUBLE_EQ(parsed.script.LastEnd(), 3.0);
    // 3 s for the last line, 20 s for the longest possible wait and 1 s of tail make 24.
    EXPECT_DOUBLE_EQ(parsed.script.Length(), 24.0);  // every wait as long as it may be
}

TEST(ScriptParse, AMissingFileIsAnError) {
    // The path has to come back in the message, as there is no line number to point at.
    app::ScriptParse parsed = app::LoadScript("/no/such/folder/x.script");
    EXPECT_FALSE(parsed);
    EXPECT_NE(parsed.error.find("/no/such/folder/x.script"), std::string::npos);
}

// --- playing -----------------------------------------------------------------------------------

// A camp in small: a button at the bottom left of a screen-space canvas, a tree in front of the
// main camera, an inactive object and two siblings of one name.
struct ScriptScene {
    // The callbacks set up in the constructor capture this object's address, so a ScriptScene has
    // to stay where it was built and must not be copied or moved.
    TestWorld world;
    Camera* camera = nullptr;
    GameObject* tree = nullptr;
    int clicks = 0;
    std::vector<InputEvent> events;      // as injected, y up
    // Filled together with events, so the same index in both lists belongs to the same event.
    std::vector<uint64_t> eventFrames;   // the frame count when each was injected

    // The size is a parameter so that a test can also play on a portrait screen; it is set before
    // the camera and the canvas are built.
    explicit ScriptScene(int width = 1280, int height = 720) {
        Screen::SetSize(width, height);
        auto& cam = world.Create("Main Camera");
        cam.SetTag(Camera::kMainCameraTag);
        camera = cam.AddComponent<Camera>();
        // The camera stands at z -10 and looks at the origin, slightly down. The trees at z 3 are
        // in front of it.
        cam.transform().SetPosition({0, 6, -10});
        cam.transform().LookAt({0, 0, 0});

        auto& camp = world.Create("Camp");
        tree = &world.Create("Tree", &camp);
        tree->transform().SetPosition({2, 0, 3});
        // The second tree shares the first one's path, so a script line naming "Camp/Tree" has to
        // settle on one of them.
        world.Create("Tree", &camp).transform().SetPosition({-2, 0, 3});
        world.Create("Hidden", &camp).SetActive(false);
        // From the camera this object lies 10 units back along z, against the view direction,
        // which gives the scripts an active object that cannot be tapped.
        world.Create("Behind", &camp).transform().SetPosition({0, 6, -20});

        auto& canvas = CreateUIObject(world.scene(), "Canvas");
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<GraphicRaycaster>();
        auto& b = CreateUIObject(world.scene(), "Button", &canvas);
        auto& rt = static_cast<RectTransform&>(b.transform());
        // With anchors and pivot at zero, the anchored position is the button's bottom-left
        // corner. It covers 40 to 280 across and 40 to 120 up, and its centre is (160, 80).
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta({240, 80});
        rt.SetAnchoredPosition({40, 40});
        b.AddComponent<Image>();
        Button* button = b.AddComponent<Button>();
        button->onClick.AddListener(button, [this] { ++clicks; });

        world.engine().GetSystem<InputSystem>().AddObserver([this](const InputEvent& e) {
            events.push_back(e);
            eventFrames.push_back(world.engine().time().frameCount);
        });
        // One frame passes before a script starts, so the scene has been through a full step and
        // the frame count is 1 at script time 0.
        world.Step();
    }

    ScriptRunner Runner(const std::string& text) {
        app::ScriptParse parsed = ParseScript(text, "t.script");
        // The file name given to the parser is what the expected errors begin with, so tests that
        // compare errors rely on "t.script".
        EXPECT_TRUE(parsed) << parsed.error;
        return ScriptRunner(world.engine(), std::move(parsed.script));
    }
    // Plays until every line ran and every gesture ended (true), or the script failed (false).
    bool Play(ScriptRunner& runner, int maxFrames = 2000) {
        // The cap keeps a script that never finishes from hanging the test: 2000 frames of 1/64 s
        // are a little over 31 s of play.
        for (int i = 0; i < maxFrames && !runner.finished(); ++i) {
            // Lines are played before the world steps, so their input is handled in that same
            // frame. The clock moves on only in AfterFrame.
            if (!runner.BeforeFrame()) return false;
            world.Step();
            runner.AfterFrame(TestWorld::kDt);
        }
        // Running out of frames returns false as well, but then the runner's error need not say
        // anything.
        return runner.finished();
    }
    // Key events are dropped, so indexes in this list match eventFrames only for scripts that
    // press no key.
    std::vector<InputEvent> Pointer() const {
        std::vector<InputEvent> out;
        for (const InputEvent& e : events) {
            if (e.IsPointer()) out.push_back(e);
        }
        return out;
    }
};

TEST(ScriptRunner, ATapOnAUIElementPressesAndReleasesAtTheCentreOfItsRectAFewFramesApart) {
    // The button hangs from the bottom left: the y flip must use the screen's own height.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ScriptScene s(w, h);
        ScriptRunner runner = s.Runner(R"({"at": 0.25, "tap": "Canvas/Button"})");
        ASSERT_TRUE(s.Play(runner)) << runner.error();
        // Two more frames let the button deal with the release before its clicks are counted.
        s.world.Step(2);
        EXPECT_EQ(s.clicks, 1);
        std::vector<InputEvent> pointer = s.Pointer();
        ASSERT_EQ(pointer.size(), 2u);
        // The centre of the button: 40 + 240 / 2 = 160 across and 40 + 80 / 2 = 80 up, the same on
        // both screens because it hangs from the corner.
        EXPECT_EQ(pointer[0], InputEvent::PointerDown(0, {160, 80}));
        EXPECT_EQ(pointer[1], InputEvent::PointerUp(0, {160, 80}));
        // The frame distance is taken from the runner's constant, so changing the length of a tap
        // does not break the test.
        EXPECT_EQ(s.eventFrames[1] - s.eventFrames[0], static_cast<uint64_t>(ScriptRunner::kTapFrames));
        EXPECT_EQ(s.eventFrames[0], 1u + 16u);  // at its time: the scene's first frame, then a quarter second
    }
}

TEST(ScriptRunner, APointIsReadFromTheTopLeftAsAScreenshotShowsIt) {
    ScriptScene s;
    // 650 px down a 720 px screen is 70 px up: inside the button (40..120 up).
    ScriptRunner runner = s.Runner(R"({"at": 0, "tap": [100, 650]})");
    ASSERT_TRUE(s.Play(runner)) << runner.error();
    s.world.Step(2);
    // The x is used as written and 100 lies within 40 to 280. Taken as counted from the bottom,
    // 650 would be far above the button and no click would come.
    EXPECT_EQ(s.clicks, 1);
    ASSERT_FALSE(s.Pointer().empty());
    EXPECT_EQ(s.Pointer()[0].position, Vector2(100, 70));
}

TEST(ScriptRunner, ATapOnAWorldObjectPressesWhereTheMainCameraShowsIt) {
    ScriptScene s;
    ScriptRunner runner = s.Runner(R"({"at": 0, "tap": "Camp/Tree"})");
    ASSERT_TRUE(s.Play(runner)) << runner.error();
    // The place is worked out from the first tree's position, so the test also shows that the
    // first of two objects with one path is pressed.
    const Vector3 shown = s.camera->WorldToScreenPoint({2, 0, 3});
    std::vector<InputEvent> pointer = s.Pointer();
    ASSERT_EQ(pointer.size(), 2u);
    EXPECT_NEAR(pointer[0].position.x, shown.x, 1e-3);
    EXPECT_NEAR(pointer[0].position.y, shown.y, 1e-3);
    EXPECT_EQ(pointer[1].position, pointer[0].position);
    // The press went to the world and did not land on the button by chance.
    EXPECT_EQ(s.clicks, 0);
}

TEST(ScriptRunner, AHoldKeepsThePressForItsTimeAndADragMovesInStepsThenLiftsAtItsEnd) {
    ScriptScene s;
    ScriptRunner runner = s.Runner(
        "{\"at\": 0, \"hold\": [500, 500], \"for\": 0.5}\n"
        "{\"at\": 1, \"drag\": [[100, 600], [500, 200]], \"for\": 0.25}\n");
    ASSERT_TRUE(s.Play(runner)) << runner.error();
    std::vector<InputEvent> pointer = s.Pointer();
    // The checks below index from both ends, so too short a list has to stop the test here.
    ASSERT_GE(pointer.size(), 6u);
    // the hold: a press and, half a second later, a release at the same point
    EXPECT_EQ(pointer[0], InputEvent::PointerDown(0, {500, 220}));
    // Both points have y 220, which is 720 - 500.
    EXPECT_EQ(pointer[1], InputEvent::PointerUp(0, {500, 220}));
    // Half a second at 1/64 s a frame is 32 frames.
    EXPECT_EQ(s.eventFrames[1] - s.eventFrames[0], 32u);
    // the drag: a press at its start, moves that only go its way, the end reached, then the lift
    EXPECT_EQ(pointer[2], InputEvent::PointerDown(0, {100, 120}));
    const size_t last = pointer.size() - 1;
    // The script's end point (500, 200) becomes (500, 520) when counted from the bottom, and the
    // start (100, 600) becomes (100, 120).
    EXPECT_EQ(pointer[last], InputEvent::PointerUp(0, {500, 520}));
    EXPECT_EQ(pointer[last - 1], InputEvent::PointerMove(0, {500, 520}));
    // The moves sit at index 3 up to last - 1, so last - 3 is their number; the drag's quarter
    // second has 16 frames.
    EXPECT_GE(last - 3, 10u);  // a quarter second at 1/64 s: steps, not one jump
    // The first move is compared with the press at index 2, so a jump backwards right after the
    // press would be seen too.
    for (size_t i = 3; i < last; ++i) {
        EXPECT_EQ(pointer[i].type, InputEventType::PointerMove);
        EXPECT_GE(pointer[i].position.x, pointer[i - 1].position.x);
        EXPECT_GE(pointer[i].position.y, pointer[i - 1].position.y);
    }
    // The lift comes one frame after the last move, so the end point is held for a frame before
    // the finger leaves.
    EXPECT_EQ(s.eventFrames.back() - s.eventFrames[s.eventFrames.size() - 2], 1u);
}

// The tap is due at 0.05 s, about three frames after the wheel line, which tests that the two
// gestures stay apart. The pinch uses pointer ids other than 0, and that is how its events are
// told from the tap's.
TEST(ScriptRunner, AWheelTurnPinchesTwoFingersAroundItsPointAndLiftsThemBeforeTheNextGesture) {
    ScriptScene s;
    ScriptRunner runner = s.Runner(
        "{\"at\": 0, \"wheel\": [640, 300], \"by\": 2}\n"
        "{\"at\": 0.05, \"tap\": [100, 650]}\n");
    ASSERT_TRUE(s.Play(runner)) << runner.error();
    std::vector<InputEvent> pointer = s.Pointer();
    std::vector<InputEvent> fingers, taps;
    for (const InputEvent& e : pointer) {
        if (e.pointerId != 0) fingers.push_back(e);
        else if (e.type != InputEventType::PointerMove) taps.push_back(e);  // not the hover before a pinch
    }
    // Two fingers down either side of the point (y up: 720 - 300), spread apart, then cancelled
    // (a pinch is never taken for a tap); the tap comes only after them.
    ASSERT_GE(fingers.size(), 6u);
    EXPECT_EQ(fingers[0].type, InputEventType::PointerDown);
    // The middle between the two fingers has to be the wheel's point, or the pinch would act
    // around another place.
    EXPECT_NEAR((fingers[0].position.x + fingers[1].position.x) / 2.f, 640.f, 0.5f);
    EXPECT_NEAR(fingers[0].position.y, 420.f, 0.5f);
    const float spanBefore = std::abs(fingers[0].position.x - fingers[1].position.x);
    // The last two events are the cancels, so the two before them are the fingers' final moves.
    // Turning the wheel by a positive amount must leave them further apart than they started.
    EXPECT_GT(std::abs(fingers[fingers.size() - 3].position.x - fingers[fingers.size() - 4].position.x), spanBefore);
    EXPECT_EQ(fingers.back().type, InputEventType::PointerCancel);
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(s.clicks, 1);
    // Gives the place of the first equal event in the pointer list, so the order of two events can
    // be compared.
    const auto at = [&](const InputEvent& e) { return std::find(pointer.begin(), pointer.end(), e) - pointer.begin(); };
    EXPECT_GT(at(taps[0]), at(fingers.back()));
}

// Stepped by hand rather than through Play, because the key's down and up states have to be looked
// at in the very frame each occurs.
TEST(ScriptRunner, AKeyIsPressedAndReleasedOnTheNextFrame) {
    ScriptScene s;
    ScriptRunner runner = s.Runner(R"({"at": 0, "key": "Escape"})");
    ASSERT_TRUE(runner.BeforeFrame());
    s.world.Step();
    runner.AfterFrame(TestWorld::kDt);
    EXPECT_TRUE(s.world.engine().GetSystem<InputSystem>().GetKeyDown(KeyCode::Escape));
    ASSERT_TRUE(runner.BeforeFrame());
    s.world.Step();
    EXPECT_TRUE(s.world.engine().GetSystem<InputSystem>().GetKeyUp(KeyCode::Escape));
    // The script counts as finished only after the release went out, not once the press was sent.
    EXPECT_TRUE(runner.finished());
}

TEST(ScriptRunner, ALineThatCannotBePlayedEndsTheRunNamingItAndNothingAfterItRuns) {
    // The rows cover a missing child, a missing root, inactive objects, an object behind the
    // camera, points off the screen and a screenshot without a renderer. Columns run from 0 to
    // 1279, so x 1280 is just outside. For the drag the end point is at fault, not the start.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {R"({"at": 0.5, "tap": "Camp/Stump"})", "t.script:2: no object at 'Camp/Stump': 'Camp' has no child 'Stump'"},
        {R"({"at": 0.5, "tap": "Yard/Stump"})", "t.script:2: no object at 'Yard/Stump': there is no root object 'Yard'"},
        {R"({"at": 0.5, "hold": "Camp/Hidden", "for": 1})", "t.script:2: 'Camp/Hidden' is not active"},
        {R"({"at": 0.5, "expect": "Camp/Hidden"})", "t.script:2: expected 'Camp/Hidden' to be active: 'Camp/Hidden' is not active"},
        {R"({"at": 0.5, "tap": "Camp/Behind"})", "t.script:2: 'Camp/Behind' is not on the screen: it is behind the main camera"},
        {R"({"at": 0.5, "tap": [1280, 10]})", "t.script:2: the point (1280, 10) is off the 1280x720 screen"},
        {R"({"at": 0.5, "drag": [[10, 10], [10, 900]], "for": 1})", "t.script:2: the point (10, 900) is off the 1280x720 screen"},
        {R"({"at": 0.5, "screenshot": "x.png"})", "t.script:2: nothing draws this run: no screenshot can be taken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptScene s;
        ScriptRunner runner = s.Runner(std::string("{\"at\": 0.25, \"expect\": \"Camp/Tree\"}\n") + c.line +
                                       "\n{\"at\": 0.5, \"key\": \"A\"}\n{\"at\": 3, \"tap\": \"Canvas/Button\"}");
        EXPECT_FALSE(s.Play(runner));
        EXPECT_TRUE(runner.failed());
        EXPECT_EQ(runner.error(), c.error);
        EXPECT_FALSE(runner.BeforeFrame());  // it stays failed
        // The two lines after the failed one are left; the failed line itself is no longer
        // counted.
        EXPECT_EQ(runner.linesLeft(), 2u);
        for (const InputEvent& e : s.events) EXPECT_NE(e.key, KeyCode::A);
    }
}

TEST(ScriptRunner, AnExpectChecksTheLabelsTextAndTheColourMostOfTheElementShows) {
    // The button is filled with #3D7BC8. The row with #4785D0 is off by 10, 10 and 8 in its
    // channels and still passes, while #4E9A4B is off by 17, 31 and 125 and fails.
    const struct {
        const char* line;
        const char* error;  // "" when the line passes
    } cases[] = {
        {R"({"at": 0.1, "expect": "Canvas/Button/Label", "text": "Build"})", ""},
        {R"({"at": 0.1, "expect": "Canvas/Button/Label", "text": "Built"})",
         "t.script:1: 'Canvas/Button/Label' shows \"Build\", not \"Built\""},
        {R"({"at": 0.1, "expect": "Canvas/Button", "text": "Build"})", "t.script:1: 'Canvas/Button' has no label to show \"Build\""},
        // the label's white letters cover less of the button than its blue
        {R"({"at": 0.1, "expect": "Canvas/Button", "color": "#3D7BC8"})", ""},
        {R"({"at": 0.1, "expect": "Canvas/Button", "color": "#4785D0"})", ""},  // within the tolerance
        {R"({"at": 0.1, "expect": "Canvas/Button", "color": "#4E9A4B"})", "t.script:1: 'Canvas/Button' shows #3D7BC8, not #4E9A4B"},
        // a world object: the pixel where it stands (the tree has no shape: the camera's sky)
        {R"({"at": 0.1, "expect": "Camp/Tree", "color": "#304D78"})", ""},
        // a picture: an icon drawn from the pictogram table shows many colours of its own; a
        // labelled button only its fill, its letters' white and the blends between them
        {R"({"at": 0.1, "expect": "Canvas/Wood", "colours": 100})", ""},
        {R"({"at": 0.1, "expect": "Canvas/Button", "colours": 2})",
         "t.script:1: 'Canvas/Button' shows no picture: 0 colours of its own, fewer than 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptScene s;
        // The colour rows compare drawn pixels, so this test needs a real renderer, unlike the
        // input tests, which run without one.
        RenderSystem::Get().SetRenderer(std::make_unique<SoftwareRenderer>(BRAMBLEHOLT_ASSETS_DIR));
        GameObject* button = s.world.scene().Find("Canvas/Button");
        button->GetComponent<Image>()->SetColor(Color::FromBytes(0x3D, 0x7B, 0xC8, 0xFF));
        auto& label = CreateUIObject(s.world.scene(), "Label", button);
        // The label fills the whole button, so its letters lie inside the area whose colour is
        // judged.
        static_cast<RectTransform&>(label.transform()).Stretch();
        label.AddComponent<Text>()->SetText("Build");
        auto& wood = CreateUIObject(s.world.scene(), "Wood", s.world.scene().Find("Canvas"));
        auto& woodRect = static_cast<RectTransform&>(wood.transform());
        woodRect.SetAnchors({0, 0}, {0, 0});
        woodRect.SetPivot({0, 0});
        // The icon covers 48 x 48 = 2304 pixels, enough for the 100 colours its row asks for, and
        // at x 400 it is clear of the button, which ends at 280.
        woodRect.SetSizeDelta({48, 48});
        woodRect.SetAnchoredPosition({400.f, 40.f});
        wood.AddComponent<Image>()->SetSprite("Icons/Items/wood1");
        ScriptRunner runner = s.Runner(c.line);
        // A row passes exactly when its expected error is empty, so one table serves both
        // outcomes.
        EXPECT_EQ(s.Play(runner), std::string(c.error).empty());
        EXPECT_EQ(runner.error(), c.error);
    }
}

TEST(ScriptRunner, ADumpListsTheActiveObjectsWithTheirComponentsAndScreenPlaces) {
    ScriptScene s;
    const std::string file = s.world.TempDir() + "/tree.json";
    ScriptRunner runner = s.Runner("{\"at\": 0.5, \"dump\": \"" + file + "\"}");
    ASSERT_TRUE(s.Play(runner)) << runner.error();
    std::ifstream in(file);
    Json dump = Json::parse(in);
    EXPECT_EQ(dump["screen"], Json::array({1280, 720}));
    // Half a second is 32 frames of 1/64 s, which a double holds exactly, so the time needs no
    // tolerance.
    EXPECT_DOUBLE_EQ(dump["time"].get<double>(), 0.5);
    std::map<std::string, Json> byPath;
    std::vector<std::string> order;
    for (const Json& o : dump["objects"]) {
        order.push_back(o["path"]);
        // The first object keeps the path's entry. The second tree is therefore reached by its
        // index in the full list further down.
        if (!byPath.count(o["path"])) byPath[o["path"]] = o;
    }
    // Parents come before their children and siblings keep the order in which they were made.
    EXPECT_EQ(order, (std::vector<std::string>{"Main Camera", "Camp", "Camp/Tree", "Camp/Tree", "Camp/Behind", "Canvas",
                                               "Canvas/Button"}));  // no inactive object
    EXPECT_EQ(byPath["Canvas/Button"]["components"], Json::array({"RectTransform", "Image", "Button"}));
    // The top edge is 720 - (40 + 80) = 600, so the dump can be held against a screenshot
    // directly.
    EXPECT_EQ(byPath["Canvas/Button"]["rect"], Json::array({40, 600, 240, 80}));  // from the top left
    const Vector3 shown = s.camera->WorldToScreenPoint({2, 0, 3});
    ASSERT_TRUE(byPath["Camp/Tree"].contains("point"));
    EXPECT_NEAR(byPath["Camp/Tree"]["point"][0].get<double>(), shown.x, 0.01);
    // The camera gives y from the bottom and the dump writes it from the top, hence the
    // subtraction.
    EXPECT_NEAR(byPath["Camp/Tree"]["point"][1].get<double>(), 720 - shown.y, 0.01);
    EXPECT_FALSE(byPath["Camp/Tree"].contains("shadowed"));
    // Index 3 follows the main camera, the camp and the first tree.
    EXPECT_EQ(dump["objects"][3]["shadowed"], true);  // the second tree: its path taps the first
    // An active object that cannot be seen is still listed, with a mark, rather than left out.
    EXPECT_EQ(byPath["Camp/Behind"]["onScreen"], false);
    EXPECT_EQ(byPath["Main Camera"]["components"], Json::array({"Transform", "Camera"}));
}

TEST(ScriptRunner, AScreenshotIsAPngOfTheScreenAndAPlaceThatCannotBeWrittenFailsTheLine) {
    ScriptScene s(720, 1280);
    RenderSystem::Get().SetRenderer(std::make_unique<SoftwareRenderer>(BRAMBLEHOLT_ASSETS_DIR));
    // Drawing every frame is switched off, so the screenshot cannot count on a picture left by the
    // normal loop.
    RenderSystem::Get().renderEveryFrame = false;
    const std::string file = s.world.TempDir() + "/shot.png";
    ScriptRunner runner = s.Runner("{\"at\": 0.1, \"screenshot\": \"" + file + "\"}\n" +
                                   "{\"at\": 0.2, \"screenshot\": \"" + s.world.TempDir() + "/no/such/dir/x.png\"}");
    // Announced before the script plays, because the error is logged during Play, when the second
    // line tries to write.
    testsupport::LogCapture::ExpectError("Cannot write");
    EXPECT_FALSE(s.Play(runner));
    EXPECT_EQ(runner.error(), "t.script:2: the screenshot " + s.world.TempDir() + "/no/such/dir/x.png could not be written");
    Texture png;
    std::string error;
    // Reading the file back proves that it is a real image; its portrait size shows that width and
    // height were not swapped.
    ASSERT_TRUE(ReadImage(file, png, error)) << error;
    EXPECT_EQ(png.width, 720);
    EXPECT_EQ(png.height, 1280);
}

} // namespace

namespace {

// Shows an object of the scene after a delay, as a popup opens when the game gets to it.
class ShowLater : public Component {
public:
    // Held as a reference, so a target destroyed before the delay is over is left alone.
    Ref<GameObject> target;
    double delay = 0.0;
    // Stays 0 until the target has been shown, which lets a test tell that it happened at all.
    uint64_t shownFrame = 0;  // the frame count when it showed
    // The delay is read here and not when the component is added, because the test sets its fields
    // after AddComponent returns.
    void OnStart() override {
        CallLater("Show", delay, [this] {
            if (target) target->SetActive(true);
            shownFrame = Engine::Current().time().frameCount;
        });
    }
};

} // namespace

TEST(ScriptRunner, AWaitHoldsTheClockUntilItsObjectShowsAndTheLinesAfterItCountOnFromThen) {
    ScriptScene s;
    // The extra argument is needed because the object is inactive, and it has to be found before
    // it is shown.
    GameObject* hidden = s.world.scene().Find("Camp/Hidden", true);
    auto* shower = s.world.Create("Shower").AddComponent<ShowLater>();
    shower->target = Ref<GameObject>(hidden);
    shower->delay = 2.0;
    // The wait starts at 0.5 s; the object shows at about 2 s; the key, 0.5 s past the wait's
    // time, goes 0.5 s after the wait ended, not at 1 s as written.
    ScriptRunner runner = s.Runner(
        "{\"at\": 0.5, \"waitFor\": \"Camp/Hidden\", \"within\": 10}\n"
        "{\"at\": 0.5, \"expect\": \"Camp/Hidden\"}\n"
        "{\"at\": 1, \"key\": \"A\"}\n");
    ASSERT_TRUE(s.Play(runner)) << runner.error();
    // The wait and the check inject no input, so the key has to be the first event recorded. The
    // check is due at the same 0.5 s as the wait and would fail if it ran before the object
    // showed.
    ASSERT_FALSE(s.events.empty());
    EXPECT_EQ(s.events.front().key, KeyCode::A);
    ASSERT_GT(shower->shownFrame, 0u);
    // Turns the frames between showing and key press into seconds; about 32 frames are expected.
    const double keyAfterShown = static_cast<double>(s.eventFrames.front() - shower->shownFrame) * TestWorld::kDt;
    EXPECT_NEAR(keyAfterShown, 0.5, 2 * TestWorld::kDt);
    // The shift is the time the script's clock stood still: the object shows at about 2 s and the
    // wait began at 0.5 s, so about 1.5 s. The key written for 1 s goes at about 2.5 s.
    EXPECT_NEAR(runner.shift(), 2.0 - 0.5, 3 * TestWorld::kDt);
    // The run ends a second after the last line, with the wait counted.
    EXPECT_FALSE(runner.done());
    for (int i = 0; i < 200 && !runner.done(); ++i) {
        s.world.Step();
        runner.AfterFrame(TestWorld::kDt);
    }
    // With a shift of about 1.5 s this is 1 + 1.5 + 1 = 3.5 s.
    EXPECT_NEAR(runner.now(), 1.0 + runner.shift() + 1.0, 2 * TestWorld::kDt);
}

TEST(ScriptRunner, AWaitThatIsNotMetWithinItsTimeFailsTheRunNamingItsLine) {
    const struct {
        const char* wait;
        const char* error;
    } cases[] = {
        {R"({"at": 0.25, "waitFor": "Camp/Hidden", "within": 1})",
         "t.script:2: waited 1 s for 'Camp/Hidden' in vain: 'Camp/Hidden' is not active"},
        {R"({"at": 0.25, "waitFor": "Camp/Stump", "within": 0.5})",
         "t.script:2: waited 0.5 s for 'Camp/Stump' in vain: no object at 'Camp/Stump': 'Camp' has no child 'Stump'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait);
        ScriptScene s;
        ScriptRunner runner = s.Runner(std::string("// waits\n") + c.wait + "\n{\"at\": 0.25, \"key\": \"A\"}\n");
        EXPECT_FALSE(s.Play(runner));
        EXPECT_EQ(runner.error(), c.error);
        // Only the key is left; it was due at the same time as the wait and has to stay unpressed.
        EXPECT_EQ(runner.linesLeft(), 1u);
        for (const InputEvent& e : s.events) EXPECT_NE(e.key, KeyCode::A);
    }
}

TEST(ScriptRunner, AWaitForAUIElementEndsOnlyOnceItIsOnTheScreen) {
    ScriptScene s;
    GameObject* button = s.world.scene().Find("Canvas/Button");
    auto& rt = static_cast<RectTransform&>(button->transform());
    // The screen is 1280 wide, so the button is far outside while still active, which would be
    // enough to end a wait on an inactive object that gets shown.
    rt.SetAnchoredPosition({5000, 40});  // active, but right of the screen
    ScriptRunner runner = s.Runner("{\"at\": 0, \"waitFor\": \"Canvas/Button\", \"within\": 0.5}\n");
    EXPECT_FALSE(s.Play(runner));
    EXPECT_EQ(runner.error(), "t.script:1: waited 0.5 s for 'Canvas/Button' in vain: 'Canvas/Button' is not on the screen");

    ScriptScene shown;
    ScriptRunner again = shown.Runner("{\"at\": 0, \"waitFor\": \"Canvas/Button\", \"within\": 0.5}\n");
    EXPECT_TRUE(shown.Play(again)) << again.error();
    // A wait that is met at once costs practically no time, so the lines after it keep the times
    // they were written with.
    EXPECT_NEAR(again.shift(), 0.0, 2 * TestWorld::kDt);
}

namespace {

// A UI element of the test canvas placed by its bottom-left corner, in pixels up from the bottom left.
RectTransform& Place(ScriptScene& s, const std::string& name, Rect r, GameObject* parent = nullptr) {
    // Without a parent the element goes on the canvas; with one, the rect counts from the parent's
    // own bottom-left corner.
    auto& o = CreateUIObject(s.world.scene(), name, parent ? parent : s.world.scene().Find("Canvas"));
    auto& rt = static_cast<RectTransform&>(o.transform());
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta(r.size());
    rt.SetAnchoredPosition(r.position());
    return rt;
}

} // namespace

// Rects are placed from the bottom left and reported from the top left. The button at {-60, 300,
// 200, 60} has its top at 720 - (300 + 60) = 360, and the box at 680 with height 60 ends 20 above
// the screen, so its y reads -20. Several faults come in one message, with their number first, in
// the order the elements were made.
TEST(ScriptRunner, TheOnScreenCheckNamesWhatLiesOffTheScreenAndEachLabelThatLosesText) {
    const struct {
        const char* name;
        std::function<void(ScriptScene&)> arrange;
        const char* error;  // "" when the screen passes
    } cases[] = {
        {"everything inside", [](ScriptScene&) {}, ""},
        {"a button past the left edge",
         [](ScriptScene& s) { Place(s, "Craft", {-60, 300, 200, 60}).gameObject().AddComponent<Image>(); },
         "t.script:1: 1 on-screen fault: 'Canvas/Craft' lies partly off the screen: [-60, 360, 200, 60] on 1280x720"},
        {"a box past the top and a label too long for its rect",
         [](ScriptScene& s) {
             Place(s, "Box", {500, 680, 100, 60}).gameObject().AddComponent<Image>();
             auto* name = Place(s, "Name", {100, 500, 60, 30}).gameObject().AddComponent<Text>();
             // At this size the single word is wider than the 60 px rect, and as it has no place
             // to wrap, it is cut.
             name->fontSize = 22;
             name->SetText("Gustav");
         },
         "t.script:1: 2 on-screen faults: 'Canvas/Box' lies partly off the screen: [500, -20, 100, 60] on 1280x720; "
         "'Canvas/Name' cannot show \"Gustav\" in its 60x30 px: a word is cut"},
        {"a timer whose last line is left out", [](ScriptScene& s) {
             auto* timer = Place(s, "Timer", {100, 500, 60, 30}).gameObject().AddComponent<Text>();
             // At size 20 a line takes about 24 px, as the next row's message shows, so two lines
             // do not fit into 30 px.
             timer->fontSize = 20;
             timer->SetText("00:16\n12");
         },
         "t.script:1: 1 on-screen fault: 'Canvas/Timer' cannot show \"00:16\n12\" in its 60x30 px: lines are left out"},
        {"a label that runs past its rect on one line", [](ScriptScene& s) {
             auto* level = Place(s, "Level", {100, 500, 60, 30}).gameObject().AddComponent<Text>();
             level->fontSize = 20;
             // With overflow the text is not wrapped, so the check compares the needed width of 77
             // px with the 60 px there are.
             level->horizontalOverflow = HorizontalWrapMode::Overflow;
             level->SetText("Level 1");
         },
         "t.script:1: 1 on-screen fault: 'Canvas/Level' cannot show \"Level 1\" in its 60x30 px: it needs 77x24 px"},
        {"the same label shrinking to fit", [](ScriptScene& s) {
             auto* level = Place(s, "Level", {100, 500, 60, 30}).gameObject().AddComponent<Text>();
             level->fontSize = 20;
             // The label may shrink its letters here, so the same text in the same rect is no
             // fault.
             level->bestFit = true;
             level->SetText("Level 1");
         },
         ""},
        {"a shade larger than the screen, hidden parts, an empty label off the edge and an image wholly off it", [](ScriptScene& s) {
             // It reaches from -100 to 1400 across and from -100 to 900 up, so it covers the whole
             // screen. Crossing all the edges is what a backdrop does.
             Place(s, "Shade", {-100, -100, 1500, 1000}).gameObject().AddComponent<Image>();
             auto* faded = Place(s, "Faded", {-50, 0, 100, 100}).gameObject().AddComponent<Image>();
             // Fully transparent and, with the next line, not tappable: nothing of it is seen or
             // touched, so its place past the left edge does not matter.
             faded->SetColor(Color(1, 1, 1, 0));
             faded->SetRaycastTarget(false);
             // It ends at 1350, past the right edge, but without text there is nothing to lose.
             Place(s, "Empty", {1250, 0, 100, 100}).gameObject().AddComponent<Text>();
             // a pointer over something panned out of view
             Place(s, "Away", {1300, 300, 80, 80}).gameObject().AddComponent<Image>();
             // a scroll list whose rows below its viewport are masked away
             RectTransform& view = Place(s, "List", {100, 20, 300, 200});
             // The list shows from 20 to 220 up. The row below is placed from the list's corner,
             // so it lies at -130 to -30, under the viewport.
             view.gameObject().AddComponent<RectMask>();
             view.gameObject().AddComponent<Image>();
             Place(s, "Row", {0, -150, 300, 100}, &view.gameObject()).gameObject().AddComponent<Image>();
             Place(s, "Gone", {0, -400, 300, 100}, &view.gameObject()).gameObject().AddComponent<Image>();
         },
         ""},
        {"an invisible tap catcher past the edge still counts", [](ScriptScene& s) {
             auto* catcher = Place(s, "Catcher", {1200, 300, 200, 100}).gameObject().AddComponent<Image>();
             // Unlike the faded image above, this one still takes taps, so the part beyond the
             // edge counts although it cannot be seen: 1200 + 200 = 1400 on a screen 1280 wide.
             catcher->SetColor(Color(1, 1, 1, 0));
         },
         "t.script:1: 1 on-screen fault: 'Canvas/Catcher' lies partly off the screen: [1200, 320, 200, 100] on 1280x720"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptScene s;
        // Elements are added after the scene's first frame; the check waits until 0.1 s, so
        // several frames pass with them in place.
        c.arrange(s);
        ScriptRunner runner = s.Runner(R"({"at": 0.1, "expect": "on-screen"})");
        EXPECT_EQ(s.Play(runner), std::string(c.error).empty());
        EXPECT_EQ(runner.error(), c.error);
    }
}
