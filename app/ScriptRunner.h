#pragma once
// Scripted play: a file of timed input (taps, long presses, drags, wheel turns, keys) and checks (expect,
// screenshot, dump) that the game binary plays through the same input path as a real pointer.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/MousePinch.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Framebuffer.h"

namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace app {

// One line of a script. Points are screen pixels from the top left, y down, as a player (and a
// screenshot) sees the screen; the input system's y-up space is reached only when injecting.
struct ScriptStep {
    enum class Kind { Tap, Hold, Drag, Wheel, Key, Screenshot, Expect, Dump, WaitFor, Clock, Kill };

    Kind kind = Kind::Tap;
    int line = 0;           // in the file, from 1
    double at = 0.0;        // simulated seconds from the start of the run
    double duration = 0.0;  // hold and drag ("for"); how long a wait may last ("within")
    std::string path;       // tap or hold on an object, expect, waitFor; empty for a tap at a point
    engine::Vector2 point;  // tap or hold at a point; where a drag starts; where the wheel turns
    float wheelSteps = 0.f; // wheel ("by"): steps up (zooming in) or, below 0, down
    engine::Vector2 to;     // where a drag ends
    engine::KeyCode key = engine::KeyCode::None;
    std::string file;       // screenshot, dump
    double clockSeconds = 0.0;  // clock: how far the device's clock moves (below 0: set back)
    // expect: "on-screen" (kOnScreen) checks the layout of the whole screen instead of an object
    // expect: what the object must also show
    std::optional<std::string> text;            // its label's text, exactly
    std::optional<engine::Color32> color;       // the commonest colour of its pixels on the screen
    std::optional<int> colours;                 // at least this many colours there that are no blend of two: a picture

    bool UsesPointer() const { return kind == Kind::Tap || kind == Kind::Hold || kind == Kind::Drag || kind == Kind::Wheel; }
    // When the pointer is free again, as written (a tap takes no time of its own here).
    double end() const { return kind == Kind::WaitFor ? at : at + duration; }
};

// The expect line's name for the layout check of the whole screen (see LayoutFaults).
inline constexpr std::string_view kOnScreen = "on-screen";

struct Script {
    std::string fileName;  // for messages: "file:line: reason"
    std::vector<ScriptStep> steps;

    // Simulated seconds a run needs to play every line and see what the last one did: one second
    // past the end of the last line, with every wait taking as long as it may.
    double Length() const;
    // When the last line ends, in the script's own times (waits not counted).
    double LastEnd() const;
};

// What parsing gives: the script, or the first error as "file:line: reason".
struct ScriptParse {
    Script script;
    std::string error;
    explicit operator bool() const { return error.empty(); }
};

// The longest a script may run or a gesture last: a day of simulated time is far past any flow
// worth scripting and keeps frame counts well inside their integer type.
constexpr double kMaxScriptSeconds = 86400.0;

// Reads a script: JSON objects one a line, blank lines and `//` comment lines skipped. Each line
// has "at" (seconds, never before the previous line's) and one action. A "waitFor" line holds the
// script's clock at its "at" until its object shows (or "within" seconds pass: the run fails);
// the lines after it count their times on from the moment the wait ended. Gestures of the pointer
// may not overlap: a finger cannot start a tap while it still holds or drags.
ScriptParse ParseScript(std::string_view text, std::string fileName);
// How the script's messages write a number of seconds or pixels.
std::string ScriptNumber(double v);
ScriptParse LoadScript(const std::string& path);

// Where a scene object shows on the screen (y down): a UI element's rect (the bounds of its
// corners, projected through the main camera under a world-space canvas), or a world object's
// position through the main camera.
struct ScreenPlace {
    bool isUI = false;
    bool visible = false;  // false: no camera shows it, or it is behind the camera
    engine::Rect rect;     // UI elements
    engine::Vector2 point; // world objects, and the centre of a UI element's rect
};
ScreenPlace ScreenPlaceOf(const engine::GameObject& object);

// What a player could not fully see or reach on the screen as it is drawn now: each UI element
// that shows (or takes taps) and lies partly outside the screen's safe area, and each label whose
// text does not fit its rect (a word cut, a line left out, text running past the rect). One
// message a fault, naming the object's path; empty when everything fits. An element that covers
// the whole screen (a backdrop, a shade), one wholly off it and what a scroll view's mask hides
// are left out.
std::vector<std::string> LayoutFaults(engine::Engine& engine);

// The active objects of the scene as JSON, in hierarchy order: each object's path, the class
// names of its components and its screen place, so a script can be written against what is on
// the screen. An object a path does not reach (an earlier sibling has its name) says so.
std::string DumpScene(engine::Engine& engine, double time);

// Plays a script against the running engine, one frame at a time: before each frame it injects
// the input that is due into the input system (as the window does) and runs the checks that are
// due on the state the last frame left. The first failure ends the run with its line named.
class ScriptRunner {
public:
    // A tap's release comes this many frames after its press.
    static constexpr int kTapFrames = 3;
    // How far, per channel, a colour an expect line names may be from the one on the screen.
    static constexpr int kColorTolerance = 12;

    ScriptRunner(engine::Engine& engine, Script script);

    // False once the script failed (error() says where and why): the run should stop.
    bool BeforeFrame();
    // The frame that BeforeFrame prepared ran for `dt` simulated seconds.
    void AfterFrame(double dt);

    bool failed() const { return !_error.empty(); }
    const std::string& error() const { return _error; }
    // Every line ran and every gesture ended.
    bool finished() const;
    // Every line ran, and a second has passed since the last one ended: what it did was seen.
    bool done() const;
    // Lines that never ran (the run was cut short).
    size_t linesLeft() const { return _script.steps.size() - _next; }
    double now() const { return _now; }
    // Seconds the waits held the script's clock so far: a line's time in the run is its "at"
    // plus this.
    double shift() const { return _shift; }
    // Seconds the clock lines moved the device's clock so far (the play-world clock reads the
    // run's time plus this).
    double clockShift() const { return _clockShift; }

private:
    struct Gesture {
        const ScriptStep* step = nullptr;
        engine::Vector2 start;  // y down, resolved when it began
        long frames = 0;        // frames run since the press
    };
    struct PendingKeyUp {
        engine::KeyCode key;
        long frames;
    };

    bool Run(const ScriptStep& step);
    bool Fail(const ScriptStep& step, const std::string& reason);
    bool Resolve(const ScriptStep& step, engine::Vector2& point);
    bool Expect(const ScriptStep& step);
    // The wait under way: true while its object has not shown, false once it failed.
    bool Waiting(bool& ok);
    void Press(engine::Vector2 point);
    void Move(engine::Vector2 point);
    void Release(engine::Vector2 point);
    void StepGesture();

    engine::Engine& _engine;
    Script _script;
    size_t _next = 0;
    double _now = 0.0;
    std::optional<Gesture> _gesture;
    bool _releaseNext = false;  // a finished drag lifts its finger the frame after its last move
    engine::MousePinch _pinch;  // the two fingers a wheel turn pinches with, as in the window
    std::vector<PendingKeyUp> _keyUps;
    std::string _error;
    const ScriptStep* _wait = nullptr;  // the waitFor line holding the clock
    double _waitStarted = 0.0;           // when it began, in the run's seconds
    double _shift = 0.0;
    double _clockShift = 0.0;
};

} // namespace app
