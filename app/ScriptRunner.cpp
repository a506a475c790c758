/*
 * Plays a script against a running engine, frame by frame, until it ends or a line fails. Before a
 * frame, BeforeFrame carries on the open gesture, lifts pressed keys and starts the lines whose
 * time has come; after it, AfterFrame adds the frame's length to the script's clock, `_now`.
 * Checks, pictures and dumps are done at once, while gestures, keys and waits leave state in
 * `_gesture`, `_keyUps` and `_wait` for later frames to finish. Script points are in pixels with y
 * down and are flipped to the engine's y up when they are injected. The first failure is kept with
 * its file and line, and nothing is played after it.
 */
#include "app/ScriptRunner.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <typeinfo>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Files.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"

namespace app {
namespace {
using engine::Vector2;


std::string PointText(Vector2 p) { return "(" + ScriptNumber(p.x) + ", " + ScriptNumber(p.y) + ")"; }

std::string ColorText(engine::Color32 c) {
    // Exactly "#", six digits and the closing zero. Alpha is left out, as Expect does not compare
    // it.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

// The distinct colours of a picture that are more than blends of two: a flat fill with a word on
// it shows its fill, the word's colour and the shades between them where the letters' edges are
// smoothed, all on the line from one to the other. Counted are the colours farther than 24 from
// that line (the commonest colour to the colour farthest from it).
int PictureColours(const std::map<uint32_t, int>& counts) {
    if (counts.empty()) return 0;
    // Takes red, green or blue (i = 0, 1, 2) out of a colour packed as 0xRRGGBB, the way Expect
    // packs its pixels.
    auto channel = [](uint32_t c, int i) { return static_cast<float>((c >> (16 - 8 * i)) & 0xFF); };
    // Among colours with equal counts max_element gives the first, which in this ordered map is
    // the lowest value, so the same pixels give the same answer each time.
    const uint32_t fill = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                              return a.second < b.second;
                          })->first;
    uint32_t far = fill;
    // Starts below any real distance, so the first colour is always taken, even if the fill is the
    // only one. The distances stay squared, since only their order matters.
    float farthest = -1.f;
    for (const auto& [c, n] : counts) {
        float d = 0.f;
        for (int i = 0; i < 3; ++i) d += (channel(c, i) - channel(fill, i)) * (channel(c, i) - channel(fill, i));
        if (d > farthest) farthest = d, far = c;
    }
    int own = 0;
    for (const auto& [c, n] : counts) {
        // Splits each colour into its place along the line from fill to far and its distance off
        // it. With a white fill and black as the far colour, mid grey lies on the line and adds
        // nothing. Pure red is 2/3 of the way along and off by (170, -85, -85), whose square sum
        // of 43350 is well above 576, so it counts. The two ends are themselves on the line, and a
        // flat fill with one colour of text gives 0.
        float along[3], to[3], dot = 0.f, length = 0.f;
        for (int i = 0; i < 3; ++i) {
            along[i] = channel(far, i) - channel(fill, i);
            to[i] = channel(c, i) - channel(fill, i);
            dot += along[i] * to[i];
            length += along[i] * along[i];
        }
        // With a single colour the line has no length; t stays 0 and the division by zero is
        // avoided. The clamp measures to the nearer end when the foot falls outside the line.
        const float t = length > 0.f ? std::clamp(dot / length, 0.f, 1.f) : 0.f;
        float off = 0.f;
        for (int i = 0; i < 3; ++i) off += (to[i] - t * along[i]) * (to[i] - t * along[i]);
        if (off > 24.f * 24.f) ++own;
    }
    return own;
}

std::string ClassNameOf(const engine::Component& component) {
    // The registered name comes first, so a dump uses the registry's name for a class wherever
    // there is one.
    if (const engine::ClassInfo* info = engine::ClassRegistry::Global().FindFor(component)) return info->name;
    // A class made in code and never registered: its C++ name without the namespaces.
    int status = 0;
    // __cxa_demangle returns memory from malloc, which has to go back through free and not delete.
    // If demangling fails, the raw typeid name is used.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(typeid(component).name(), nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid(component).name();
    if (size_t colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

// Why `path` finds no active object: the first name that is missing, or the inactive object.
std::string WhyNotFound(const engine::Scene& scene, const std::string& path) {
    // For use after a plain Find has failed. The second argument also admits inactive objects, so
    // a hit here means that the object exists but it or something above it is switched off.
    if (scene.Find(path, true)) return "'" + path + "' is not active";
    size_t slash = path.find('/');
    std::string found = path.substr(0, slash);
    if (!scene.Find(found, true)) return "no object at '" + path + "': there is no root object '" + found + "'";
    // Lengthens the path by one name each round while `found` holds the longest part known to
    // exist. For "A/B/C" with no B, the first round looks up "A/B", fails, and reports that 'A'
    // has no child 'B'.
    while (slash != std::string::npos) {
        const size_t next = path.find('/', slash + 1);
        const std::string longer = path.substr(0, next);
        if (!scene.Find(longer, true)) {
            // At the last name `next` is npos and the count is far too large; substr cuts it to
            // the rest of the path.
            return "no object at '" + path + "': '" + found + "' has no child '" + path.substr(slash + 1, next - slash - 1) + "'";
        }
        found = longer;
        slash = next;
    }
    return "no object at '" + path + "'";
}

// Widened to double before rounding, so that 0.1f is written as 0.1 and not with the digits a
// float picks up when converted.
double Round2(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }
} // namespace

// --- where things are on the screen ------------------------------------------------------------

ScreenPlace ScreenPlaceOf(const engine::GameObject& object) {
    // `visible` is set only when the whole place has been worked out. An early return from the UI
    // part has isUI set but not visible, so callers must test `visible` before they use the rect
    // or point.
    ScreenPlace place;
    const float screenHeight = static_cast<float>(engine::Screen::height());
    auto* rt = dynamic_cast<const engine::RectTransform*>(&object.transform());
    // A RectTransform with no canvas above it has no screen rect, so it is treated as a world
    // object further down.
    engine::Canvas* canvas = rt ? engine::FindCanvasAbove(object) : nullptr;
    if (rt && canvas) {
        place.isUI = true;
        engine::Vector3 world[4];
        rt->GetWorldCorners(world);
        const engine::Canvas* root = canvas->rootCanvas();
        const bool worldSpace = root && root->renderMode() == engine::RenderMode::WorldSpace;
        // The corners of a world-space canvas have to go through the main camera. For the other
        // modes the corners are already used as screen pixels, y up.
        engine::WorldToScreenFunction project = worldSpace ? engine::MainCameraWorldToScreen() : nullptr;
        Vector2 min{0.f, 0.f}, max{0.f, 0.f};
        for (int i = 0; i < 4; ++i) {
            Vector2 p{world[i].x, world[i].y};
            // One corner that cannot be projected hides the whole element, because a box around
            // the remaining corners would have the wrong size.
            if (worldSpace && (!project || !project(world[i], p))) return place;
            // The first corner starts the box. Starting from (0, 0) would stretch it to the corner
            // of the screen.
            min = i == 0 ? p : Vector2::Min(min, p);
            max = i == 0 ? p : Vector2::Max(max, p);
        }
        place.visible = true;
        // Turns y up into y down, which also swaps the two edges: on a screen 1000 high, 700 to
        // 900 from the bottom becomes 100 to 300 from the top.
        place.rect = engine::Rect::MinMaxRect(min.x, screenHeight - max.y, max.x, screenHeight - min.y);
        place.point = place.rect.center();
        return place;
    }
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return place;
    const engine::Vector3 p = camera->WorldToScreenPoint(object.transform().position());
    // Leaves out what lies nearer than the near plane, which includes everything behind the
    // camera. The point may still be outside the screen's edges; Resolve tests that.
    if (p.z < camera->nearClipPlane()) return place;
    place.visible = true;
    place.point = {p.x, screenHeight - p.y};
    return place;
}

// Lists what a player would see as broken: elements cut by the edge of the usable screen, and
// labels whose text does not fit. It works in y up and turns to y down only for the message.
// Without a scene there are no faults.
std::vector<std::string> LayoutFaults(engine::Engine& engine) {
    std::vector<std::string> faults;
    if (!engine.HasScene()) return faults;
    engine::Canvas::ForceUpdateCanvases();
    const engine::WorldToScreenFunction project = engine::MainCameraWorldToScreen();
    const engine::Rect safe = engine::Screen::safeArea();
    const float width = static_cast<float>(engine::Screen::width()), height = static_cast<float>(engine::Screen::height());
    constexpr float kSlack = 1.f;  // a pixel of rounding at an edge is no fault
    // The object last reported for lying across an edge. It keeps several draw items of one object
    // in a row from repeating the same fault.
    const engine::GameObject* last = nullptr;
    for (const engine::UIDrawItem& item : engine::BuildUIDrawList(engine.scene(), &project)) {
        const engine::Graphic& graphic = *item.graphic;
        const auto* label = graphic.drawnAs() == engine::Graphic::Drawn::Text ? static_cast<const engine::Text*>(&graphic) : nullptr;
        // The three factors multiply, so any one of them at 0 hides the graphic.
        const float alpha = item.alpha * graphic.color().a * graphic.tint().a;
        const bool seen = graphic.drawnAs() != engine::Graphic::Drawn::Nothing && alpha > 0.004f && (!label || !label->text().empty());
        // An unseen image can still take taps (a catcher); an empty label is nothing to a player.
        if (!seen && (label || !item.hittable)) continue;
        // A turned element has its corners in no fixed order, so the upright box around all four
        // is taken.
        Vector2 min = item.corners[0], max = item.corners[0];
        for (const Vector2& corner : item.corners) {
            min = Vector2::Min(min, corner);
            max = Vector2::Max(max, corner);
        }
        engine::Rect rect = engine::Rect::MinMaxRect(min.x, min.y, max.x, max.y);  // y up
        // Kept from before the clipping, because the message about a label must name the label's
        // own size and not the part that shows.
        const engine::Rect whole = rect;
        if (item.clipped) rect = engine::Rect::Intersect(rect, item.clip);
        if (rect.width < 0.5f || rect.height < 0.5f) continue;  // nothing of it shows
        const engine::GameObject& object = graphic.gameObject();
        // Wholly off the screen is out of the player's sight (a pointer over an object panned
        // away, whose edge pointer shows instead): only what lies across an edge is cut.
        const bool offScreen = rect.xMax() <= 0.f || rect.yMax() <= 0.f || rect.xMin() >= width || rect.yMin() >= height;
        if (offScreen) continue;
        // A backdrop that fills the screen is meant to run under notches and rounded corners, so
        // it is not held to the safe area.
        const bool coversScreen = rect.xMin() <= 0.f && rect.yMin() <= 0.f && rect.xMax() >= width && rect.yMax() >= height;
        // Measured against the safe area, not the full screen. If that area starts at 50, an
        // element starting at 49 passes thanks to the slack and one at 48 does not.
        const bool inside = rect.xMin() >= safe.xMin() - kSlack && rect.yMin() >= safe.yMin() - kSlack &&
                            rect.xMax() <= safe.xMax() + kSlack && rect.yMax() <= safe.yMax() + kSlack;
        if (!coversScreen && !inside && &object != last) {
            faults.push_back("'" + object.GetPath() + "' lies partly off the screen: [" + ScriptNumber(Round2(rect.x)) + ", " +
                             ScriptNumber(Round2(height - rect.yMax())) + ", " + ScriptNumber(Round2(rect.width)) + ", " +
                             ScriptNumber(Round2(rect.height)) + "] on " + ScriptNumber(width) + "x" + ScriptNumber(height));
            last = &object;
        }
        // Independent of the edge test above, so one label can add two faults.
        if (label && seen) {
            const engine::TextLayoutResult layout = label->Layout(item.pixelsPerUnit);
            if (!layout.Fits()) {
                // Gives one reason, the first that applies: a cut word, then dropped lines, then
                // the size needed. That size is rounded up, so that a box made to it is not a
                // fraction too small.
                std::string why = layout.cutWord        ? "a word is cut"
                                  : layout.droppedLines ? "lines are left out"
                                                        : "it needs " + ScriptNumber(std::ceil(layout.contentSize.x)) + "x" +
                                                              ScriptNumber(std::ceil(layout.contentSize.y)) + " px";
                faults.push_back("'" + object.GetPath() + "' cannot show \"" + label->text() + "\" in its " +
                                 ScriptNumber(Round2(whole.width)) + "x" + ScriptNumber(Round2(whole.height)) + " px: " + why);
            }
        }
    }
    return faults;
}

// Builds the JSON by hand around single dumped objects, because the library would either put
// everything on one line or spread each object over many. The result is still one valid document.
std::string DumpScene(engine::Engine& engine, double time) {
    // One object a line, its fields in a fixed order, so a dump reads (and greps) like a list.
    using Ordered = nlohmann::ordered_json;
    std::string lines;
    if (engine.HasScene()) {
        engine::Canvas::ForceUpdateCanvases();
        const engine::Scene& scene = engine.scene();
        scene.ForEachObject(
            [&](engine::GameObject& o) {
                Ordered entry;
                const std::string path = o.GetPath();
                entry["path"] = path;
                Ordered components = Ordered::array();
                for (const engine::Component* c : o.GetComponents<engine::Component>()) components.push_back(ClassNameOf(*c));
                entry["components"] = std::move(components);
                // An object gets one of three forms: "onScreen": false when it has no place,
                // "rect" for UI, or "point" for a world object. All are y down, so a point can be
                // copied from a dump into a script.
                const ScreenPlace place = ScreenPlaceOf(o);
                if (!place.visible) {
                    entry["onScreen"] = false;
                } else if (place.isUI) {
                    entry["rect"] = {Round2(place.rect.x), Round2(place.rect.y), Round2(place.rect.width), Round2(place.rect.height)};
                } else {
                    entry["point"] = {Round2(place.point.x), Round2(place.point.y)};
                }
                // Find gives the first object at a path, so a script line that uses this path
                // would act on that one and not on this.
                if (scene.Find(path, true) != &o) entry["shadowed"] = true;  // an earlier sibling has the name
                lines += (lines.empty() ? "\n  " : ",\n  ") + entry.dump();
            },
            false);
    }
    Ordered head;
    // Rounded to the millisecond, so sums of frame times do not fill the dump with digits: 1.23456
    // becomes 1.235.
    head["time"] = std::round(time * 1000.0) / 1000.0;
    head["screen"] = {engine::Screen::width(), engine::Screen::height()};
    std::string text = head.dump();
    text.pop_back();  // the closing brace: the objects follow
    return text + ",\"objects\":[" + lines + "\n]}\n";
}

// --- playing -----------------------------------------------------------------------------------

ScriptRunner::ScriptRunner(engine::Engine& engine, Script script) : _engine(engine), _script(std::move(script)) {}

// Having started the last line is not enough: an open wait, a finger still down or a key not yet
// lifted also keeps the script going.
bool ScriptRunner::finished() const { return _next == _script.steps.size() && !_wait && !_gesture && _keyUps.empty(); }

// Lets one more second pass after the last end, so the effects of the last line can play out. The
// end moves with the waits: with a LastEnd of 10 s and a shift of 2 s this is true from 13 s on.
bool ScriptRunner::done() const { return finished() && _now >= _script.LastEnd() + _shift + 1.0 - engine::kTimeEpsilon; }

// Has three outcomes: true means keep waiting, false with `ok` set means the wait was met, and
// false with `ok` cleared means it ran out and the failure is recorded. It may be called only
// while `_wait` is set.
bool ScriptRunner::Waiting(bool& ok) {
    ok = true;
    const ScriptStep& step = *_wait;
    // Active, and a UI element where the screen shows it: what a player could tap.
    bool shown = false;
    const engine::GameObject* object = _engine.scene().Find(step.path);
    if (object) {
        engine::Canvas::ForceUpdateCanvases();
        const ScreenPlace place = ScreenPlaceOf(*object);
        const Vector2 screen = engine::Screen::size();
        // A world object need only be active. A UI element must also overlap the screen, so a
        // panel still waiting outside the edge before it slides in does not end the wait.
        shown = !place.isUI || (place.visible && place.rect.xMax() > 0.f && place.rect.yMax() > 0.f &&
                                place.rect.x < screen.x && place.rect.y < screen.y);
    }
    // A wait written at 5 s and met at 8 s makes the shift 3, so a line at 6 s starts at 9 s. The
    // max keeps the shift from shrinking when a wait is met at once, where `_now` can be a hair
    // short of the line's shifted time.
    if (shown) {
        // The lines after the wait count on from now, with the wait's own time as their origin.
        _shift = std::max(_shift, _now - step.at);
        _wait = nullptr;
        return false;
    }
    // Tested after the object itself, so one that turns up in the very last frame still counts.
    // The limit runs from when the wait began, not from the line's "at".
    if (_now - _waitStarted > step.duration + engine::kTimeEpsilon) {
        const std::string why = object ? "'" + step.path + "' is not on the screen" : WhyNotFound(_engine.scene(), step.path);
        ok = Fail(step, "waited " + ScriptNumber(step.duration) + " s for '" + step.path + "' in vain: " + why);
        return false;
    }
    return true;
}

// Keeps only the first reason, as later ones tend to follow from it. It always returns false, so a
// caller can fail and leave in one statement.
bool ScriptRunner::Fail(const ScriptStep& step, const std::string& reason) {
    if (_error.empty()) _error = _script.fileName + ":" + std::to_string(step.line) + ": " + reason;
    return false;
}

// Press, Move and Release all act as pointer 0, a single finger. Each turns the script's y down
// into the engine's y up: y = 100 on a screen 720 high is injected as 620.
void ScriptRunner::Press(Vector2 p) {
    _engine.GetSystem<engine::InputSystem>().Inject(
        engine::InputEvent::PointerDown(0, {p.x, static_cast<float>(engine::Screen::height()) - p.y}));
}
void ScriptRunner::Move(Vector2 p) {
    _engine.GetSystem<engine::InputSystem>().Inject(
        engine::InputEvent::PointerMove(0, {p.x, static_cast<float>(engine::Screen::height()) - p.y}));
}
void ScriptRunner::Release(Vector2 p) {
    _engine.GetSystem<engine::InputSystem>().Inject(
        engine::InputEvent::PointerUp(0, {p.x, static_cast<float>(engine::Screen::height()) - p.y}));
}

// Finds where a step acts, in pixels with y down, and records a failure if that is nowhere on the
// screen. A path is looked up when the step runs, so a moving object is hit where it stands at
// that moment.
bool ScriptRunner::Resolve(const ScriptStep& step, Vector2& point) {
    const Vector2 screen = engine::Screen::size();
    if (step.path.empty()) {
        point = step.point;
    } else {
        const engine::Scene& scene = _engine.scene();
        const engine::GameObject* object = scene.Find(step.path);
        if (!object) return Fail(step, WhyNotFound(scene, step.path));
        engine::Canvas::ForceUpdateCanvases();  // rects as this frame will lay them out
        const ScreenPlace place = ScreenPlaceOf(*object);
        if (!place.visible) {
            return Fail(step, "'" + step.path + "' is not on the screen: " +
                                  (engine::Camera::main() ? "it is behind the main camera" : "no main camera shows it"));
        }
        point = place.point;
    }
    // The far edges are outside: on a screen 1280 wide, x = 1279 is accepted and 1280 is not.
    if (point.x < 0.f || point.y < 0.f || point.x >= screen.x || point.y >= screen.y) {
        return Fail(step, (step.path.empty() ? "the point " : "'" + step.path + "' at ") + PointText(point) +
                              " is off the " + std::to_string(engine::Screen::width()) + "x" +
                              std::to_string(engine::Screen::height()) + " screen");
    }
    return true;
}

// True means that the step has been done or started, not that it is over; gestures, keys and waits
// go on in later frames. False means that a failure has been recorded and the run must stop.
bool ScriptRunner::Run(const ScriptStep& step) {
    using Kind = ScriptStep::Kind;
    switch (step.kind) {
    case Kind::Tap:
    case Kind::Hold:
    case Kind::Drag: {
        Vector2 start, end;
        if (!Resolve(step, start)) return false;
        // The end of a drag is tested here, through a copy of the step that has it as its point,
        // and before the press. A drag to a point off the screen therefore fails without leaving a
        // finger down.
        if (step.kind == Kind::Drag) {
            ScriptStep last = step;
            last.point = step.to;
            if (!Resolve(last, end)) return false;
        }
        Press(start);
        // Points into `_script.steps`, as `_wait` does, so that vector must not change while the
        // script plays.
        _gesture = Gesture{&step, start, 0};
        // A finished drag leaves this flag set. Without the reset, the next drag would be released
        // on its first frame.
        _releaseNext = false;
        return true;
    }
    case Kind::Wheel: {
        Vector2 at;
        if (!Resolve(step, at)) return false;
        // The wheel is played as a pinch that `_pinch` spreads over several frames. Recording it
        // as the open gesture keeps other pointer steps back until it is over.
        _pinch.Wheel(_engine.GetSystem<engine::InputSystem>(), {at.x, static_cast<float>(engine::Screen::height()) - at.y},
                     step.wheelSteps);
        _gesture = Gesture{&step, at, 0};
        return true;
    }
    case Kind::Key:
        _engine.GetSystem<engine::InputSystem>().Inject(engine::InputEvent::KeyDown(step.key));
        // The key is lifted by a later BeforeFrame, so the game has a whole frame with the key
        // down.
        _keyUps.push_back({step.key, 0});
        return true;
    case Kind::Screenshot: {
        engine::RenderSystem& renders = _engine.GetSystem<engine::RenderSystem>();
        if (!renders.renderer()) return Fail(step, "nothing draws this run: no screenshot can be taken");
        if (!renders.SaveScreenshot(step.file)) return Fail(step, "the screenshot " + step.file + " could not be written");
        return true;
    }
    case Kind::Expect: return Expect(step);
    case Kind::Clock:
        // Adds up over several clock lines. `_now` is left alone, so moving the device's clock
        // does not change when the script's own lines run.
        _clockShift += step.clockSeconds;
        return true;
    case Kind::Kill:
        // As the system kills an app: no quit, no last save, no destructor. Only what the game
        // saved on its own is there when it starts again.
        std::fflush(nullptr);
        // SIGKILL cannot be caught and ends the process at once, so output still sitting in
        // stdio's buffers has to be flushed before it.
        std::raise(SIGKILL);
        return false;
    case Kind::WaitFor:
        // BeforeFrame's loop comes round to this wait in the same frame, so an object that is
        // already there costs no time.
        _wait = &step;
        _waitStarted = _now;
        return true;
    case Kind::Dump:
        if (engine::FileResult written = engine::WriteFileAtomic(step.file, DumpScene(_engine, _now)); !written) {
            return Fail(step, "the dump could not be written: " + written.error);
        }
        return true;
    }
    return true;
}

// Checks from cheap to costly and stops at the first that fails: the object is active, its label
// matches, its pixels match. With neither text nor colours, being active is enough.
bool ScriptRunner::Expect(const ScriptStep& step) {
    if (step.path == kOnScreen) {
        const std::vector<std::string> faults = LayoutFaults(_engine);
        if (faults.empty()) return true;
        std::string all;
        for (const std::string& fault : faults) all += (all.empty() ? "" : "; ") + fault;
        return Fail(step, std::to_string(faults.size()) + " on-screen fault" + (faults.size() == 1 ? "" : "s") + ": " + all);
    }
    const engine::GameObject* object = _engine.scene().Find(step.path);
    if (!object) return Fail(step, "expected '" + step.path + "' to be active: " + WhyNotFound(_engine.scene(), step.path));
    if (step.text) {
        // Looks for the label on the named object itself, so the path has to lead to the object
        // that carries the Text. The comparison is exact, down to case and spaces.
        const auto* label = object->GetComponent<engine::Text>();
        if (!label) return Fail(step, "'" + step.path + "' has no label to show \"" + *step.text + "\"");
        if (label->text() != *step.text) {
            return Fail(step, "'" + step.path + "' shows \"" + label->text() + "\", not \"" + *step.text + "\"");
        }
    }
    if (step.color || step.colours) {
        engine::RenderSystem& renders = _engine.GetSystem<engine::RenderSystem>();
        const engine::Framebuffer* frame = renders.renderer() ? renders.renderer()->framebuffer() : nullptr;
        if (!frame) return Fail(step, "nothing draws this run: no colour can be seen");
        // Drawn before any pixel is read, so the colours are not those of an earlier frame.
        renders.RenderNow();
        engine::Canvas::ForceUpdateCanvases();
        const ScreenPlace place = ScreenPlaceOf(*object);
        if (!place.visible) return Fail(step, "'" + step.path + "' is not on the screen: no colour can be seen");
        // A UI element shows the colour most of its pixels have (its label and icon take fewer);
        // a world object the pixel where it stands. Rects are y down, the frame's rows y up.
        engine::Rect area = place.isUI ? place.rect : engine::Rect{place.point.x, place.point.y, 1.f, 1.f};
        // Widened to whole pixels and then cut to the frame: 10.4 to 20.2 reads columns 10 to 20,
        // as x1 is exclusive. An area wholly outside leaves nothing to read, and the empty count
        // is reported below.
        const int x0 = std::max(0, static_cast<int>(std::floor(area.x)));
        const int x1 = std::min(frame->width(), static_cast<int>(std::ceil(area.x + area.width)));
        const int y0 = std::max(0, static_cast<int>(std::floor(area.y)));
        const int y1 = std::min(frame->height(), static_cast<int>(std::ceil(area.y + area.height)));
        std::map<uint32_t, int> counts;
        for (int y = y0; y < y1; ++y) {
            // The frame's rows run from the bottom up, so with 720 rows y = 0 reads row 719.
            const uint8_t* row = frame->Row(frame->height() - 1 - y);
            for (int x = x0; x < x1; ++x) {
                // Four bytes a pixel, of which the alpha is ignored. The other three are packed as
                // 0xRRGGBB, the form PictureColours takes apart.
                const uint8_t* p = row + x * 4;
                ++counts[(uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]];
            }
        }
        if (counts.empty()) return Fail(step, "'" + step.path + "' covers no pixel of the screen");
        if (step.colours) {
            const int seen = PictureColours(counts);
            if (seen < *step.colours) {
                return Fail(step, "'" + step.path + "' shows no picture: " + std::to_string(seen) +
                                      " colours of its own, fewer than " + std::to_string(*step.colours));
            }
        }
        if (!step.color) return true;
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        const engine::Color32 seen{static_cast<uint8_t>(most->first >> 16), static_cast<uint8_t>(most->first >> 8),
                                   static_cast<uint8_t>(most->first), 255};
        // Each channel is compared by itself and must be within the tolerance; being close in two
        // does not make up for the third.
        auto near = [](uint8_t a, uint8_t b) { return std::abs(int{a} - int{b}) <= kColorTolerance; };
        if (!near(seen.r, step.color->r) || !near(seen.g, step.color->g) || !near(seen.b, step.color->b)) {
            return Fail(step, "'" + step.path + "' shows " + ColorText(seen) + ", not " + ColorText(*step.color));
        }
    }
    return true;
}

// Moves the open gesture on by one frame. A case that returns leaves the gesture open; one that
// breaks out of the switch ends it at the reset below, which lets the next pointer step start.
void ScriptRunner::StepGesture() {
    if (!_gesture) return;
    const ScriptStep& step = *_gesture->step;
    const bool due = _now >= step.end() - engine::kTimeEpsilon;
    switch (step.kind) {
    case ScriptStep::Kind::Tap:
        // Counted in frames and not in seconds, so the game sees the finger down for the same
        // number of frames at any frame rate.
        if (_gesture->frames < kTapFrames) return;
        Release(_gesture->start);
        break;
    case ScriptStep::Kind::Hold:
        if (!due) return;
        Release(_gesture->start);
        break;
    case ScriptStep::Kind::Wheel:
        // The fingers are lifted once the pinch has spread by every step.
        if (_pinch.wheelActive()) return;
        break;
    case ScriptStep::Kind::Drag:
        // The release comes one call after the last move, so the game gets a frame with the finger
        // resting on the end point before it is lifted there.
        if (_releaseNext) {
            Release(step.to);
            break;
        }
        if (due) {
            Move(step.to);
            _releaseNext = true;
        } else {
            const float t = static_cast<float>((_now - step.at) / step.duration);
            Move(step.point + (step.to - step.point) * std::clamp(t, 0.f, 1.f));
        }
        return;
    default: break;
    }
    _gesture.reset();
}

// To be called before each engine frame, with AfterFrame following it. False means that the script
// has failed, and it stays false from then on.
bool ScriptRunner::BeforeFrame() {
    if (failed()) return false;
    // Without a scene there is nothing to act on, so lines are held back. This is no failure, and
    // lines that came due meanwhile start once a scene exists.
    if (!_engine.HasScene()) return true;
    // The pinch moves before the gesture is looked at, so StepGesture sees in this same frame
    // whether it is over.
    _pinch.StepFrame(_engine.GetSystem<engine::InputSystem>());
    StepGesture();
    for (auto it = _keyUps.begin(); it != _keyUps.end();) {
        // AfterFrame raises the count, so a key pressed before one frame is lifted before the
        // next.
        if (it->frames < 1) {
            ++it;
            continue;
        }
        _engine.GetSystem<engine::InputSystem>().Inject(engine::InputEvent::KeyUp(it->key));
        it = _keyUps.erase(it);
    }
    // Starts as many lines as are due, in file order, so several can run before one frame. A line
    // that has to wait also holds back the lines below it, which keeps their order.
    while (true) {
        if (_wait) {
            // A wait that goes on ends the loop for this frame, one that ran out stops the run,
            // and one that was met lets the loop go on to the next line at once.
            bool ok = true;
            if (Waiting(ok)) break;
            if (!ok) return false;
        }
        if (_next >= _script.steps.size()) break;
        const ScriptStep& step = _script.steps[_next];
        // Waits met so far push the line back: one written at 4 s with a shift of 3 s starts once
        // `_now` reaches 7 s. The epsilon keeps rounding in the summed frame times from delaying
        // it by a frame.
        if (step.at + _shift > _now + engine::kTimeEpsilon) break;
        // A finger still finishing a tap: the next gesture presses once it has let go.
        if (step.UsesPointer() && _gesture) break;
        ++_next;
        if (!Run(step)) return false;
    }
    return true;
}

// `dt` is the length in seconds of the frame just run. The clock also runs on during a wait, which
// is how a wait can run out. The frame counts go up here, so they tell how many whole frames a
// finger or key has been down.
void ScriptRunner::AfterFrame(double dt) {
    _now += dt;
    if (_gesture) ++_gesture->frames;
    for (PendingKeyUp& k : _keyUps) ++k.frames;
}

} // namespace app
