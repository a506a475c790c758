// Reading a play script: the text of a file into its timed steps, or the first reason it is not
// one. Nothing here touches the engine's scene, so the reader can be run alone on any bytes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/ScriptRunner.h"
#include "engine/core/Time.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Files.h"

namespace app {

std::string ScriptNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

namespace {

using Json = nlohmann::json;
using engine::Vector2;

// ParseStep takes a key as an action only if it stands here. Its chain of branches ends in a plain
// else that reads an expect, so a name added here without a branch of its own would be parsed as
// one. The "no action" message spells the same list out by hand and has to be kept in step.
constexpr const char* kActions[] = {"tap", "hold", "drag", "wheel", "key", "screenshot", "expect", "dump", "waitFor", "clock", "kill"};

// Names a step for the overlap message in ParseScript. There is no default case, so a compiler
// that warns about unhandled enum values can point out a new kind that is missing here.
const char* KindName(ScriptStep::Kind kind) {
    switch (kind) {
    case ScriptStep::Kind::Tap: return "tap";
    case ScriptStep::Kind::Hold: return "hold";
    case ScriptStep::Kind::Drag: return "drag";
    case ScriptStep::Kind::Wheel: return "wheel";
    case ScriptStep::Kind::Key: return "key";
    case ScriptStep::Kind::Screenshot: return "screenshot";
    case ScriptStep::Kind::Expect: return "expect";
    case ScriptStep::Kind::Dump: return "dump";
    case ScriptStep::Kind::WaitFor: return "waitFor";
    case ScriptStep::Kind::Clock: return "clock";
    case ScriptStep::Kind::Kill: return "kill";
    }
    return "?";
}

// "A/B/C": names between single slashes, as Scene::Find takes them.
bool IsScenePath(std::string_view path) {
    // The empty test comes first because front() and back() need at least one character. "A" and
    // "A/B" pass; "/A", "A/" and "A//B" do not.
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    return path.find("//") == std::string_view::npos;
}

// Reads [x, y] in pixels. The size is tested before the elements are touched, since indexing past
// the end of a const array is undefined in nlohmann's library. `out` is written only on success.
bool ReadPoint(const Json& value, Vector2& out) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return false;
    const double x = value[0].get<double>(), y = value[1].get<double>();
    // This bounds the values before they are narrowed to float. Whether the point lies on the
    // actual screen is known only during the run, where ScriptRunner::Resolve tests it.
    if (!std::isfinite(x) || !std::isfinite(y) || x < 0.0 || y < 0.0 || x > 1e6 || y > 1e6) return false;
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// Zero passes, which suits "at"; callers that need a real length of time also test for above 0. A
// number out of range is still stored in `out`, so the result must be checked before the value is
// used.
bool ReadSeconds(const Json& value, double& out) {
    if (!value.is_number()) return false;
    out = value.get<double>();
    return std::isfinite(out) && out >= 0.0 && out <= kMaxScriptSeconds;
}

// "#RRGGBB" (an alpha part, "#RRGGBBAA", is allowed and not compared).
bool ReadColor(std::string_view text, engine::Color32& out) {
    // The length is tested first, so text[0] exists and the loop below finds two digits for each
    // byte.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    uint8_t bytes[4] = {0, 0, 0, 255};
    // Each round reads one pair of digits. For "#FF8000" the pairs start at 1, 3 and 5, and the
    // loop stops at 7, so the fourth byte keeps its 255; "80" gives 8 * 16 + 0 = 128.
    for (size_t i = 0; 1 + 2 * i < text.size(); ++i) {
        const int high = digit(text[1 + 2 * i]), low = digit(text[2 + 2 * i]);
        if (high < 0 || low < 0) return false;
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    out = {bytes[0], bytes[1], bytes[2], bytes[3]};
    return true;
}

// Returns the entry of kActions itself, not the caller's text, so the pointer stays good after the
// key is gone. Null means the key is no action.
const char* ActionNamed(std::string_view key) {
    for (const char* action : kActions) {
        if (key == action) return action;
    }
    return nullptr;
}

// One line's step, or the reason it is not one.
std::string ParseStep(const Json& j, ScriptStep& step) {
    // The order of the checks decides which reason is given: first the shape of the line, then its
    // keys, then the times, then the action's own value. An empty string is success. On failure
    // `step` may be half filled and must not be used.
    if (!j.is_object()) return "a line is one JSON object, like {\"at\": 1, \"tap\": [640, 360]}";
    const char* action = nullptr;
    // Goes through all keys before reading any value, so a misspelt field is refused instead of
    // being silently ignored. A second action ends the parse as well: "tap" and "key" cannot stand
    // on one line.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // These fields only add to an action. Which action each belongs to is checked further
        // down, once the action is known.
        if (key == "at" || key == "for" || key == "text" || key == "color" || key == "colours" || key == "within" || key == "by") continue;
        const char* named = ActionNamed(key);
        if (!named) return "unknown field \"" + key + "\"";
        if (action) return "\"" + std::string(action) + "\" and \"" + key + "\" cannot share a line";
        action = named;
    }
    if (!action) return "no action: a line needs one of tap, hold, drag, wheel, key, screenshot, expect, dump, waitFor, clock, kill";
    if (!j.contains("at")) return "\"at\" is missing: the second of the run the line happens at";
    if (!ReadSeconds(j["at"], step.at)) return "\"at\" must be seconds from 0 to " + ScriptNumber(kMaxScriptSeconds) + ", not " + j["at"].dump();

    // A std::string, so that the comparisons below compare characters and not pointers. Looking up
    // j[name] on a const object requires the key to exist, and the loop above has just seen it.
    const std::string name = action;
    const Json& value = j[name];
    const bool timed = name == "hold" || name == "drag";
    if (timed) {
        if (!j.contains("for")) return "\"" + name + "\" needs \"for\": how many seconds it lasts";
        if (!ReadSeconds(j["for"], step.duration) || step.duration <= 0.0) {
            return "\"for\" must be seconds above 0 and at most " + ScriptNumber(kMaxScriptSeconds) + ", not " + j["for"].dump();
        }
        // Both numbers can be in range while their sum is not: a hold that starts one second
        // before the limit and lasts two would end past it.
        if (step.at + step.duration > kMaxScriptSeconds) return "the " + name + " ends past " + ScriptNumber(kMaxScriptSeconds) + " s";
    } else if (j.contains("for")) {
        return "\"for\" belongs to hold and drag only";
    }
    for (const char* check : {"text", "color", "colours"}) {
        if (j.contains(check) && name != "expect") return "\"" + std::string(check) + "\" belongs to expect only";
    }
    // Handled apart from the other actions because it is the one that takes "within"; the line
    // after this block refuses that field for the rest. The longest wait is kept in step.duration,
    // the same field that holds a gesture's length.
    if (name == "waitFor") {
        step.kind = ScriptStep::Kind::WaitFor;
        if (!value.is_string() || !IsScenePath(value.get<std::string>())) {
            return "\"waitFor\" takes a scene path (names between single slashes)";
        }
        step.path = value.get<std::string>();
        if (!j.contains("within")) return "\"waitFor\" needs \"within\": how many seconds the wait may last";
        if (!ReadSeconds(j["within"], step.duration) || step.duration <= 0.0) {
            return "\"within\" must be seconds above 0 and at most " + ScriptNumber(kMaxScriptSeconds) + ", not " + j["within"].dump();
        }
        return {};
    }
    if (j.contains("within")) return "\"within\" belongs to waitFor only";
    // Compares two yes-or-no answers, so one test catches both mistakes: a wheel without "by", and
    // "by" on another action.
    if (j.contains("by") != (name == "wheel")) {
        return name == "wheel" ? "\"wheel\" needs \"by\": how many steps it turns (up zooms in)" : "\"by\" belongs to wheel only";
    }

    if (name == "tap" || name == "hold") {
        step.kind = name == "tap" ? ScriptStep::Kind::Tap : ScriptStep::Kind::Hold;
        // A string is a scene path and stays unresolved until the step runs, as the object may not
        // exist yet or may move. An array is a fixed point and leaves step.path empty, which is
        // how ScriptRunner::Resolve tells the two apart.
        if (value.is_string()) {
            step.path = value.get<std::string>();
            if (!IsScenePath(step.path)) return "'" + step.path + "' is not a scene path (names between single slashes)";
        } else if (!ReadPoint(value, step.point)) {
            return "\"" + name + "\" takes a scene path or a screen point [x, y] (pixels from the top left)";
        }
    } else if (name == "drag") {
        step.kind = ScriptStep::Kind::Drag;
        if (!value.is_array() || value.size() != 2 || !ReadPoint(value[0], step.point) || !ReadPoint(value[1], step.to)) {
            return "\"drag\" takes two screen points [[x0, y0], [x1, y1]] (pixels from the top left)";
        }
    } else if (name == "wheel") {
        step.kind = ScriptStep::Kind::Wheel;
        if (!ReadPoint(value, step.point)) return "\"wheel\" takes a screen point [x, y] (pixels from the top left)";
        const Json& by = j["by"];
        if (!by.is_number() || by.get<double>() == 0.0 || std::abs(by.get<double>()) > 100.0) {
            return "\"by\" takes the wheel's steps, from -100 to 100 and not 0";
        }
        step.wheelSteps = static_cast<float>(by.get<double>());
    } else if (name == "key") {
        step.kind = ScriptStep::Kind::Key;
        if (!value.is_string()) return "\"key\" takes a key name, like \"Escape\"";
        // A name can be unknown or can stand for KeyCode::None; both are refused, as neither is a
        // key that could be pressed.
        std::optional<engine::KeyCode> key = engine::KeyCodeFromName(value.get<std::string>());
        if (!key || *key == engine::KeyCode::None) return "unknown key '" + value.get<std::string>() + "'";
        step.key = *key;
    } else if (name == "clock") {
        step.kind = ScriptStep::Kind::Clock;
        // The limit is 100 years of 365 days, or 3,153,600,000 seconds, in either direction. Zero
        // is accepted.
        if (!value.is_number() || std::abs(value.get<double>()) > 100.0 * 365.0 * 86400.0) {
            return "\"clock\" takes the seconds the device's clock moves (below 0 sets it back), at most a century";
        }
        step.clockSeconds = value.get<double>();
    } else if (name == "kill") {
        step.kind = ScriptStep::Kind::Kill;
        // Only the literal true is taken; false, 1 and "true" are errors, so a line that says kill
        // always means it.
        if (!value.is_boolean() || !value.get<bool>()) return "\"kill\" takes true: the game dies there as a phone kills it";
    } else if (name == "screenshot" || name == "dump") {
        step.kind = name == "screenshot" ? ScriptStep::Kind::Screenshot : ScriptStep::Kind::Dump;
        if (!value.is_string() || value.get<std::string>().empty()) return "\"" + name + "\" takes a file name";
        step.file = value.get<std::string>();
    } else {  // expect
        // The only name left here is expect, since the loop at the top let through nothing outside
        // kActions.
        step.kind = ScriptStep::Kind::Expect;
        if (!value.is_string() || !IsScenePath(value.get<std::string>())) {
            return "\"expect\" takes a scene path (names between single slashes)";
        }
        step.path = value.get<std::string>();
        if (step.path == kOnScreen && (j.contains("text") || j.contains("color") || j.contains("colours"))) {
            return "\"expect\": \"on-screen\" checks the whole screen and takes no \"text\", \"color\" or \"colours\"";
        }
        // The three checks are optional and can be combined. A field that is absent stays unset
        // and is skipped by ScriptRunner::Expect, while an empty "text" is set and demands a label
        // with no text.
        if (j.contains("text")) {
            if (!j["text"].is_string()) return "\"text\" takes the text the object's label must show";
            step.text = j["text"].get<std::string>();
        }
        if (j.contains("color")) {
            engine::Color32 color;
            if (!j["color"].is_string() || !ReadColor(j["color"].get<std::string>(), color)) {
                return "\"color\" takes a colour \"#RRGGBB\"";
            }
            step.color = color;
        }
        if (j.contains("colours")) {
            // A value such as 3.0 is refused because it is not stored as an integer. The range is
            // tested at 64 bits before the cast, so 5000000000 is reported as too large and is not
            // cut down to some other int.
            if (!j["colours"].is_number_integer() || j["colours"].get<int64_t>() < 2 || j["colours"].get<int64_t>() > 100000) {
                return "\"colours\" takes how many distinct colours the object must show, from 2 to 100000";
            }
            step.colours = static_cast<int>(j["colours"].get<int64_t>());
        }
    }
    return {};
}

// Strips spaces, tabs and carriage returns from both ends; the last matter for files whose lines
// end in "\r\n". A line of nothing else becomes empty.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

// nlohmann's messages start with "[json.exception.parse_error.101] parse error at line 1, ...".
std::string JsonReason(const std::exception& e) {
    std::string what = e.what();
    if (size_t close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != std::string::npos) {
        what.erase(0, close + 2);
    }
    return what;
}

} // namespace

// --- parsing -----------------------------------------------------------------------------------

double Script::LastEnd() const {
    // Takes the largest end and not the last step's, because a long hold can outlast the lines
    // that follow it. A script without steps gives 0.
    double end = 0.0;
    for (const ScriptStep& s : steps) end = std::max(end, s.end());
    return end;
}

// Counts each waitFor at its full limit, so a run whose waits are met early takes less. With a
// last end of 10 s and waits of 3 s and 5 s it gives 10 + 8 + 1 = 19 s; the extra second is the
// one ScriptRunner::done() also lets pass.
double Script::Length() const {
    double waits = 0.0;
    for (const ScriptStep& s : steps) {
        if (s.kind == ScriptStep::Kind::WaitFor) waits += s.duration;
    }
    return LastEnd() + waits + 1.0;
}

// Reads one JSON object per line and stops at the first bad one. Steps read before the error
// remain in the result, so the error must be looked at before the script is played. Text with no
// steps at all is not an error.
ScriptParse ParseScript(std::string_view text, std::string fileName) {
    ScriptParse out;
    out.script.fileName = fileName;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark some editors write
    int lineNumber = 0;
    double lastAt = 0.0;
    std::optional<size_t> lastGesture;  // the index of the last step that used the pointer
    // `pos` may equal the size, which visits a last line that has no newline. For "a\nb" it goes
    // 0, 2, 4 and the loop ends; the min() turns "no newline found" into the end of the text.
    for (size_t pos = 0; pos <= text.size();) {
        const size_t newline = std::min(text.find('\n', pos), text.size());
        const std::string line = Trim(text.substr(pos, newline - pos));
        pos = newline + 1;
        ++lineNumber;
        // Skipped lines have already been counted, so the numbers in messages match what an editor
        // shows.
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        auto fail = [&](const std::string& reason) {
            out.error = fileName + ":" + std::to_string(lineNumber) + ": " + reason;
            return out;
        };
        Json j;
        // Covers the parse alone, including numbers too large for a double. ParseStep runs outside
        // it and therefore has to test a value's type before it reads the value.
        try {
            j = Json::parse(line);
        } catch (const Json::exception& e) {
            return fail("not JSON: " + JsonReason(e));
        }
        ScriptStep step;
        step.line = lineNumber;
        if (std::string reason = ParseStep(j, step); !reason.empty()) return fail(reason);
        // Equal times are allowed, and such lines run in the order they are written. The epsilon
        // forgives rounding in the decimal times.
        if (step.at < lastAt - engine::kTimeEpsilon) {
            return fail("\"at\" " + ScriptNumber(step.at) + " comes before the previous line's " + ScriptNumber(lastAt) +
                        ": lines run in the order of their times");
        }
        lastAt = step.at;
        if (step.UsesPointer() && lastGesture) {
            const ScriptStep& last = out.script.steps[*lastGesture];
            // A tap ends a few frames after it starts: nothing may press at that same moment.
            const bool tap = last.kind == ScriptStep::Kind::Tap;
            // After a hold, the next press may come at the very moment the hold ends: one at 1 s
            // for 2 s allows a press at 3 s but not at 2.5 s. After a tap, a press at its end() is
            // refused too.
            const bool overlaps = tap ? step.at <= last.end() + engine::kTimeEpsilon : step.at < last.end() - engine::kTimeEpsilon;
            if (overlaps) {
                return fail(std::string("the ") + KindName(step.kind) + " at " + ScriptNumber(step.at) + " s starts while the " +
                            KindName(last.kind) + " of line " + std::to_string(last.line) + " still presses the screen" +
                            (tap ? "" : " (until " + ScriptNumber(last.end()) + " s)"));
            }
        }
        // The size before the push is the index this step is about to get. An index is kept and
        // not a pointer, because the vector may move its steps as it grows.
        if (step.UsesPointer()) lastGesture = out.script.steps.size();
        out.script.steps.push_back(std::move(step));
    }
    return out;
}

// Keeps a file that is not there apart from one that could not be read, so the message says which
// it was. The path doubles as the file name at the front of every parse error.
ScriptParse LoadScript(const std::string& path) {
    engine::ReadResult read = engine::ReadFile(path);
    if (!read.ok()) {
        ScriptParse out;
        out.error = read.missing() ? "No script at " + path : read.error;
        return out;
    }
    return ParseScript(read.bytes, path);
}

} // namespace app
