/*
 * Drives the input system with scripted events and checks what game code reads back through the
 * static Input accessors. Events are injected into InputSystem and take effect on pointer and key
 * state when the world steps a frame, while focus callbacks and observers run at the moment of
 * injection. Most tests therefore play a sequence in which the outcome of one frame depends on
 * those before it, so their rows cannot be reordered. The last two tests need no world: they check
 * the one-line text form of InputEvent, both the round trip and the refusal of bad lines.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

using namespace engine;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

// A world with its input system at hand. The base class is constructed before the member, so
// engine() can already be called in the initialiser.
struct InputWorld : TestWorld {
    InputSystem& input = engine().GetSystem<InputSystem>();
    // Injects the events, then runs one frame.
    void Frame(const std::vector<InputEvent>& events = {}) {
        // Injection order matters: a press followed by a release in the same frame is a tap, and
        // text joins up in this order.
        for (const auto& e : events) input.Inject(e);
        Step();
    }
};

// Keeps the whole history of callbacks rather than the last value, so a repeated notification
// would show up as an extra element.
struct FocusProbe : Component {
    std::vector<bool> seen;
    void OnAppFocus(bool focused) override { seen.push_back(focused); }
};

// One row is one frame: the events going in and the state expected after the step. When touchCount
// is 0, phase, position and delta are not compared and serve as filler.
struct PointerFrame {
    const char* name;
    std::vector<InputEvent> events;
    int touchCount;
    TouchPhase phase;    // of the first touch, when there is one
    Vector2 position;
    Vector2 delta;
    bool down, held, up;  // the primary pointer
};

} // namespace

TEST(Input, ScriptedPointerSequenceGivesPhasesAndDeltasPerFrame) {
    InputWorld world;
    using E = InputEvent;
    // The rows share one world and build on each other. In the third row the finger goes from
    // (100, 100) through (110, 100) to (115, 104), and the delta covers the whole frame: (15, 4).
    // A press and release injected together are spread over two frames, so a reader polling once a
    // frame still sees Began before Ended.
    const PointerFrame frames[] = {
        {"press", {E::PointerDown(0, {100, 100})}, 1, TouchPhase::Began, {100, 100}, {0, 0}, true, true, false},
        {"hold still", {}, 1, TouchPhase::Stationary, {100, 100}, {0, 0}, false, true, false},
        {"two moves add up", {E::PointerMove(0, {110, 100}), E::PointerMove(0, {115, 104})}, 1, TouchPhase::Moved,
         {115, 104}, {15, 4}, false, true, false},
        {"a move back to the same spot is stationary", {E::PointerMove(0, {115, 104})}, 1, TouchPhase::Stationary,
         {115, 104}, {0, 0}, false, true, false},
        {"release", {E::PointerUp(0, {120, 104})}, 1, TouchPhase::Ended, {120, 104}, {5, 0}, false, false, true},
        {"gone", {}, 0, TouchPhase::Ended, {}, {}, false, false, false},
        {"press and release in one frame: the press first",
         {E::PointerDown(0, {200, 200}), E::PointerUp(0, {200, 200})}, 1, TouchPhase::Began, {200, 200}, {0, 0}, true,
         true, false},
        {"then the release", {}, 1, TouchPhase::Ended, {200, 200}, {0, 0}, false, false, true},
        {"hover moves the pointer without a touch", {E::PointerMove(0, {50, 60})}, 0, TouchPhase::Ended, {}, {},
         false, false, false},
    };
    for (const auto& f : frames) {
        world.Frame(f.events);
        // Fatal on purpose: with a wrong count GetTouch(0) may have nothing to return, and the
        // later rows start from this state.
        ASSERT_EQ(Input::touchCount(), f.touchCount) << f.name;
        if (f.touchCount > 0) {
            Touch t = Input::GetTouch(0);
            EXPECT_EQ(t.fingerId, 0) << f.name;
            EXPECT_EQ(t.phase, f.phase) << f.name;
            EXPECT_EQ(t.position, f.position) << f.name;
            EXPECT_EQ(t.deltaPosition, f.delta) << f.name;
            // The mouse position follows the first finger, with the 2D position widened to a
            // Vector3.
            EXPECT_EQ(Input::mousePosition(), Vector3(f.position)) << f.name;
        }
        EXPECT_EQ(Input::GetMouseButtonDown(0), f.down) << f.name;
        EXPECT_EQ(Input::GetMouseButton(0), f.held) << f.name;
        EXPECT_EQ(Input::GetMouseButtonUp(0), f.up) << f.name;
        // A primary pointer must not show up as the second mouse button.
        EXPECT_FALSE(Input::GetMouseButton(1)) << f.name;
    }
    // The last row moved the pointer without any touch, so the loop skipped its position check; it
    // is made here.
    EXPECT_EQ(Input::mousePosition(), Vector3(50, 60, 0));
}

TEST(Input, TwoPointersMakeAPinch) {
    InputWorld world;
    world.Frame({InputEvent::PointerDown(0, {100, 100}), InputEvent::PointerDown(1, {200, 100})});
    ASSERT_EQ(Input::touchCount(), 2);
    // Finger 1 moves first here, so a list sorted by latest movement would swap the two touches.
    world.Frame({InputEvent::PointerMove(1, {215, 100}), InputEvent::PointerMove(0, {90, 100})});
    ASSERT_EQ(Input::touchCount(), 2);
    Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    EXPECT_EQ(a.fingerId, 0);  // in the order they began, not the order they moved
    EXPECT_EQ(b.fingerId, 1);
    EXPECT_EQ(a.phase, TouchPhase::Moved);
    EXPECT_EQ(b.phase, TouchPhase::Moved);
    // Position minus delta is where a finger was a frame ago: 215 - 15 = 200 and 90 + 10 = 100, so
    // 100 apart. Now they are 215 - 90 = 125 apart.
    const float before = Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    const float now = Vector2::Distance(a.position, b.position);
    EXPECT_FLOAT_EQ(before, 100.f);
    EXPECT_FLOAT_EQ(now, 125.f);
    // Lifting the second finger leaves the first one held.
    world.Frame({InputEvent::PointerUp(1, {215, 100})});
    // A lifted finger stays in the list for the frame that reports Ended, so index 1 is still
    // valid; the count drops to 1 a frame later.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButton(0));
    world.Frame();
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST(Input, KeyEdgesLastOneFrame) {
    InputWorld world;
    // Down and up are edges within the frame, held is the state at its end. A tap inside one frame
    // therefore gives down and up together with held false, unlike a pointer, whose release waits
    // for the next frame.
    struct KeyFrame {
        const char* name;
        std::vector<InputEvent> events;
        bool down, held, up, anyDown;
    };
    using E = InputEvent;
    const KeyFrame frames[] = {
        {"pressed", {E::KeyDown(KeyCode::Escape)}, true, true, false, true},
        {"held", {}, false, true, false, false},
        {"a repeat while held is no new press", {E::KeyDown(KeyCode::Escape)}, false, true, false, false},
        {"released", {E::KeyUp(KeyCode::Escape)}, false, false, true, false},
        {"idle", {}, false, false, false, false},
        {"tapped within one frame", {E::KeyDown(KeyCode::Escape), E::KeyUp(KeyCode::Escape)}, true, false, true, true},
        {"idle again", {}, false, false, false, false},
        {"an up without a down is nothing", {E::KeyUp(KeyCode::Escape)}, false, false, false, false},
    };
    for (const auto& f : frames) {
        world.Frame(f.events);
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Escape), f.down) << f.name;
        EXPECT_EQ(Input::GetKey(KeyCode::Escape), f.held) << f.name;
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Escape), f.up) << f.name;
        EXPECT_EQ(Input::anyKeyDown(), f.anyDown) << f.name;
        // Another key stays up throughout, so the state is kept per key.
        EXPECT_FALSE(Input::GetKey(KeyCode::Return)) << f.name;
    }
}

TEST(Input, TextOfTheFrameIncludesBackspaceAndReturn) {
    InputWorld world;
    world.Frame({InputEvent::Text("h\xC3\xA9"), InputEvent::KeyDown(KeyCode::Backspace),
                 InputEvent::KeyDown(KeyCode::Backspace), InputEvent::Text("y"), InputEvent::KeyDown(KeyCode::Return)});
    // Backspace arrives as a character and erases nothing here: the two-byte letter stays,
    // followed by two \b. Applying them is left to whoever reads the string. Return arrives as \n,
    // and typed text and keys keep their injection order.
    EXPECT_EQ(Input::inputString(), "h\xC3\xA9\b\by\n");
    world.Frame();
    EXPECT_EQ(Input::inputString(), "");
    // Broken UTF-8 never reaches a text field.
    world.Frame({InputEvent::Text("a\xFF" "b\xC3")});
    // The stray byte FF and the cut-off sequence C3 each become U+FFFD, which is EF BF BD in
    // UTF-8. The literals are split because b is a hex digit and would otherwise be read as part
    // of the escape before it.
    EXPECT_EQ(Input::inputString(), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST(Input, LosingFocusCancelsTouchesAndLetsKeysGoWithoutAnUpEdge) {
    InputWorld world;
    auto& probe = world.CreateWith<FocusProbe>("Probe");
    world.Frame({InputEvent::PointerDown(0, {10, 10}), InputEvent::KeyDown(KeyCode::Escape)});
    // Injected without a step, to separate what happens at once from what waits for the frame.
    world.input.Inject(InputEvent::Focus(false));
    EXPECT_EQ(probe.seen, (std::vector<bool>{false}));  // told at once, before any frame
    EXPECT_TRUE(Input::GetMouseButton(0));              // the input state changes with the frame
    world.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    // The pointer does get an up edge when its touch is cancelled; the key below does not.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));  // no "back" from switching windows
    // Gaining focus twice notifies once: the second event changes nothing, so seen ends as false,
    // true.
    world.Frame({InputEvent::Focus(true), InputEvent::Focus(true)});
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(probe.seen, (std::vector<bool>{false, true}));
}

TEST(Input, QuickTapsAtOneSpotCountUp) {
    InputWorld world;
    // Presses and releases in separate frames and reads the count in the press frame, while the
    // touch is sure to be there.
    auto tap = [&](Vector2 p) {
        world.Frame({InputEvent::PointerDown(0, p)});
        int count = Input::GetTouch(0).tapCount;
        world.Frame({InputEvent::PointerUp(0, p)});
        return count;
    };
    EXPECT_EQ(tap({100, 100}), 1);
    // Five pixels away still belongs to the same series.
    EXPECT_EQ(tap({105, 100}), 2);
    EXPECT_EQ(tap({300, 100}), 1);  // too far away
    // The next tap lands exactly where the last one did, so elapsed time alone restarts the count.
    world.StepSeconds(1.0);
    EXPECT_EQ(tap({300, 100}), 1);  // too late
}

TEST(Input, ObserversSeeEveryInjectedEventUntilRemoved) {
    InputWorld world;
    std::vector<std::string> lines;
    // No frame is stepped in this test, so the lines can come from injection alone.
    int id = world.input.AddObserver([&](const InputEvent& e) { lines.push_back(e.ToLine()); });
    world.input.Inject(InputEvent::PointerDown(0, {1, 2}));
    world.input.Inject(InputEvent::KeyDown(KeyCode::A));
    world.input.RemoveObserver(id);
    world.input.Inject(InputEvent::KeyUp(KeyCode::A));
    EXPECT_EQ(lines, (std::vector<std::string>{"down 0 1 2", "key-down A"}));
}

TEST(Input, BadEventsAreDroppedWithAnError) {
    InputWorld world;
    LogCapture::ExpectError("Input event dropped");
    // Four separate faults: a NaN coordinate, the None key, an infinite wheel amount and a
    // negative pointer id.
    world.Frame({InputEvent::PointerDown(0, {NAN, 1}), InputEvent::KeyDown(KeyCode::None),
                 InputEvent::Wheel({0, INFINITY}), InputEvent::PointerDown(-1, {1, 1})});
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::anyKeyDown());
    // One error per dropped event, not one for the batch.
    EXPECT_EQ(LogCapture::Count(LogLevel::Error, "Input event dropped"), 4);
}

TEST(Input, NoEngineOrNoInputReadsIdle) {
    // A plain TestWorld, in which the test neither fetches InputSystem nor injects anything. State
    // reads come back idle; asking for a touch that isn't there logs an error and still returns a
    // Touch with finger id 0.
    TestWorld world;
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::anyKey());
    LogCapture::ExpectError("GetTouch");
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
}

TEST(InputEvent, LinesRoundTrip) {
    // The numbers include fractions without a short decimal form (0.1, 1/3) as well as large and
    // small magnitudes. The text has a space, a percent sign, a newline and a two-byte letter, and
    // may also be empty.
    const InputEvent events[] = {
        InputEvent::PointerDown(0, {120.5f, 300}),
        InputEvent::PointerMove(3, {0.1f, -7.25e-3f}),
        InputEvent::PointerUp(1, {1e6f, 1.f / 3.f}),
        InputEvent::PointerCancel(0, {0, 0}),
        InputEvent::Wheel({0, -1.5f}),
        InputEvent::KeyDown(KeyCode::Escape),
        InputEvent::KeyUp(KeyCode::F12),
        InputEvent::Text("h\xC3\xA9llo there 100%\n"),
        InputEvent::Text(""),
        InputEvent::Focus(false),
        InputEvent::Focus(true),
    };
    for (const auto& e : events) {
        const std::string line = e.ToLine();
        // An event must fit on one line, so a newline within text has to be escaped.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        std::string error;
        auto back = InputEvent::FromLine(line, &error);
        ASSERT_TRUE(back.has_value()) << line << ": " << error;
        EXPECT_EQ(*back, e) << line;
    }
    // Space becomes %20 to keep the text one word, and the percent sign itself becomes %25 so that
    // decoding stays unambiguous.
    EXPECT_EQ(InputEvent::Text("a b%").ToLine(), "text a%20b%25");
    EXPECT_EQ(InputEvent::FromLine("up 2 5 6\r")->position, Vector2(5, 6));  // CRLF files
}

TEST(InputEvent, MalformedLinesAreRefusedWithAReason) {
    // The reason is matched as a part of the message, so wording around it may change. Numbers
    // must be used up whole: 2abc is refused although it starts with a valid 2. None is refused
    // even though KeyCode has it.
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"", "empty"},
        {"jump 0 1 2", "unknown input event"},
        {"down 0 1", "needs a pointer id"},
        {"down x 1 2", "bad pointer id"},
        {"down -1 1 2", "bad pointer id"},
        {"move 0 1 nan", "bad position"},
        {"move 0 1 2abc", "bad position"},
        {"key-down Hyper", "unknown key"},
        {"key-up None", "unknown key"},
        {"text a b", "one word"},
        {"text a%2", "bad escape"},
        {"text %zz", "bad escape"},
        {"focus yes", "0 or 1"},
        {"wheel 1", "two finite numbers"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputEvent::FromLine(c.line, &error).has_value()) << c.line;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " -> " << error;
    }
}
