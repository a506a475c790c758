/*
 * Writes a run to a text file line by line, or feeds such a file back into the engine. Recording
 * hooks an observer into the wall clock and writes each frame's step before running it; replay
 * parses the whole file first, then replaces the clock source and hands out the stored steps and
 * inputs. In both modes _framesRun goes up before the engine frame runs, which ties each clock
 * reading to its frame and lets a replay notice that it has drifted. Finish removes the clock
 * hooks and reports whether the run was complete. The static SessionRecorder calls find the
 * session through the current engine.
 */
#include "engine/core/Session.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// The file is plain text, one entry a line, so a bug report's recording can be read and trimmed
// by hand:
//   brambleholt-session 1
//   build 0.1.0
//   seed 1234
//   input <event>     injected before the next frame
//   frame 0.016666666666666666
//   clock 1767225600000
//   end 300           the frame count, written when the run ends cleanly
constexpr std::string_view kHeader = "brambleholt-session";
// Replay accepts exactly this number, so a change to the line format needs a new one.
constexpr int kFormatVersion = 1;

// Keeps an event on one line. Carriage returns are escaped too, because StartReplay strips one
// from the end of each line. Backslashes are doubled so that an event holding a real backslash
// followed by n does not come back as a newline.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A lone backslash at the end has nothing to escape, so the text is malformed.
        if (++i >= text.size()) return false;
        if (text[i] == '\\') out += '\\';
        else if (text[i] == 'n') out += '\n';
        else if (text[i] == 'r') out += '\r';
        else return false;
    }
    return true;
}

// Succeeds only if the whole text is used: "12x" parses as 12 but fails because the x is left
// over. `out` may already have changed when this returns false.
template <class T> bool ParseWhole(std::string_view text, T& out) {
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

std::string DoubleText(double value) {
    char text[40];
    // Without a precision, to_chars writes the shortest text that parses back to the same double,
    // so a replayed step matches the recorded one bit for bit.
    auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

} // namespace

// The clock hooks capture this session, so they must be gone before it is. Engine destroys its
// systems while its clock member is still alive, which keeps the call valid during engine
// teardown.
Session::~Session() {
    if (_mode != Mode::Off) Finish();
}

// --- recording ------------------------------------------------------------------------------------

SessionResult Session::StartRecording(const std::string& path, uint64_t seed) {
    if (_mode != Mode::Off) return {false, "A session is already running"};
    if (auto made = MakeDirectories(ParentPath(path)); !made) return {false, made.error};
    _out = std::fopen(path.c_str(), "w");
    if (!_out) return {false, "Cannot write the recording " + path + ": " + std::strerror(errno)};
    _mode = Mode::Recording;
    _path = path;
    _seed = seed;
    // Frames run while the mode is Off are counted too, so the count restarts here; the "end" line
    // must match the number of "frame" lines.
    _framesRun = 0;
    _writeFailed = false;
    // The header must be the first line, since StartReplay checks it only there.
    WriteLine(kHeader, std::to_string(kFormatVersion));
    WriteLine("build", Application::version());
    WriteLine("seed", std::to_string(seed));
    engine().random().Seed(seed);
    engine().clock().SetObserver([this](int64_t unixMs) { WriteLine("clock", std::to_string(unixMs)); });
    return {true, {}};
}

void Session::WriteLine(std::string_view kind, std::string_view value) {
    // After one failed write nothing more is added, so the error is logged once and no later lines
    // follow the gap.
    if (!_out || _writeFailed) return;
    std::string line;
    line.reserve(kind.size() + value.size() + 2);
    line.append(kind).append(" ").append(value).append("\n");
    if (std::fwrite(line.data(), 1, line.size(), _out) != line.size()) {
        _writeFailed = true;
        Log::Error("Cannot write the recording " + _path + ": " + std::strerror(errno));
    }
}

void Session::RecordInput(std::string_view line) {
    if (_mode == Mode::Recording) WriteLine("input", Escape(line));
}

// --- replay -----------------------------------------------------------------------------------------

SessionResult Session::StartReplay(const std::string& path) {
    if (_mode != Mode::Off) return {false, "A session is already running"};
    auto fail = [&](size_t lineNumber, const std::string& what) {
        SessionResult result {false, "Replay file " + path + " line " + std::to_string(lineNumber) + ": " + what};
        Log::Error(result.error);
        return result;
    };
    ReadResult read = ReadFile(path);
    if (!read.ok()) {
        SessionResult result {false, "Cannot replay: " + read.error};
        Log::Error(result.error);
        return result;
    }

    // Everything is parsed into locals, so a malformed file leaves the session Off and the
    // generator and clock untouched.
    std::vector<Frame> frames;
    std::vector<ClockReading> clock;
    std::vector<std::string> pendingInputs;
    bool haveSeed = false;
    bool ended = false;
    uint64_t seed = 0;
    std::string build;
    // Views into read.bytes, so whatever outlives this call is copied into strings.
    std::string_view text = read.bytes;
    size_t lineNumber = 0;
    while (!text.empty()) {
        size_t newline = text.find('\n');
        // On a last line without a newline, npos makes substr take all that is left.
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view {} : text.substr(newline + 1);
        ++lineNumber;
        // Accepts files saved with Windows line endings.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        // Only the first space separates, so the value may contain spaces itself.
        size_t space = line.find(' ');
        std::string_view kind = line.substr(0, space);
        std::string_view value = space == std::string_view::npos ? std::string_view {} : line.substr(space + 1);
        if (lineNumber == 1) {
            int version = 0;
            if (kind != kHeader) return fail(lineNumber, "not a session recording");
            if (!ParseWhole(value, version) || version != kFormatVersion) {
                return fail(lineNumber, "unsupported format version '" + std::string(value) + "'");
            }
            continue;
        }
        if (line.empty()) continue;
        if (ended) return fail(lineNumber, "entries after 'end'");
        if (kind == "build") {
            build = value;
        } else if (kind == "seed") {
            if (!ParseWhole(value, seed)) return fail(lineNumber, "bad seed '" + std::string(value) + "'");
            haveSeed = true;
        } else if (kind == "frame") {
            double dt = 0.0;
            // RunFrame clamps such steps to 0 before writing them, so a recording made here never
            // holds one.
            if (!ParseWhole(value, dt) || !std::isfinite(dt) || dt < 0.0) {
                return fail(lineNumber, "bad frame time step '" + std::string(value) + "'");
            }
            // Inputs collected since the previous "frame" line belong to this frame. The clear
            // gives the moved-from vector a known empty state.
            frames.push_back(Frame {dt, std::move(pendingInputs)});
            pendingInputs.clear();
        } else if (kind == "clock") {
            int64_t unixMs = 0;
            if (!ParseWhole(value, unixMs)) return fail(lineNumber, "bad clock reading '" + std::string(value) + "'");
            // A reading before the first "frame" line gets 0 and one taken during the first frame
            // gets 1, the same values _framesRun has at those moments in a replay.
            clock.push_back(ClockReading {unixMs, frames.size()});
        } else if (kind == "input") {
            std::string event;
            if (!Unescape(value, event)) return fail(lineNumber, "bad escape in input '" + std::string(value) + "'");
            pendingInputs.push_back(std::move(event));
        } else if (kind == "end") {
            size_t count = 0;
            if (!ParseWhole(value, count)) return fail(lineNumber, "bad frame count '" + std::string(value) + "'");
            // Catches a file that was cut by hand or lost lines: removing a "frame" line means
            // correcting this count as well.
            if (count != frames.size()) {
                return fail(lineNumber, "says " + std::to_string(count) + " frames but holds " +
                                            std::to_string(frames.size()));
            }
            ended = true;
        } else {
            return fail(lineNumber, "unknown entry '" + std::string(kind) + "'");
        }
    }
    if (lineNumber == 0) return fail(1, "the file is empty");
    if (!haveSeed) return fail(lineNumber, "no seed recorded");
    // Input after the last frame never reached the recorded run, so it is left out here too.
    if (!ended) Log::Warning("Replay file " + path + " has no end (the recorded run stopped abruptly)");
    if (!build.empty() && build != Application::version()) {
        Log::Warning("Replay file " + path + " was recorded by build " + build + "; this is " + Application::version());
    }

    _mode = Mode::Replaying;
    _path = path;
    _seed = seed;
    _frames = std::move(frames);
    _clock = std::move(clock);
    _nextFrame = _nextClock = _framesRun = 0;
    _divergenceReported = _missingHandlerReported = false;
    engine().random().Seed(seed);
    engine().clock().SetSource([this] { return ReplayClock(); });
    return {true, {}};
}

int64_t Session::ReplayClock() {
    if (_nextClock >= _clock.size()) {
        Diverged("the run read the wall clock more often than the recording (" + std::to_string(_clock.size()) +
                 " readings)");
        // Repeating the last reading keeps time from jumping to the present day. The system clock
        // is used only when the file holds no readings.
        return _clock.empty() ? WallClock::SystemNowUnixMs() : _clock.back().unixMs;
    }
    const ClockReading& reading = _clock[_nextClock++];
    // The reading is still returned on a mismatch; the drift is only reported. A reading stored
    // with frame 3 but asked for while _framesRun is 4 counts as diverged.
    if (reading.frame != _framesRun) {
        Diverged("clock reading " + std::to_string(_nextClock) + " came in frame " + std::to_string(reading.frame) +
                 " of the recording but in frame " + std::to_string(_framesRun) + " of the replay");
    }
    return reading.unixMs;
}

void Session::Diverged(const std::string& message) {
    // Only the first divergence is logged, as later ones often follow from it. The flag also makes
    // Finish report failure.
    if (_divergenceReported) return;
    _divergenceReported = true;
    Log::Error("Replay of " + _path + " diverged: " + message);
}

// --- the loop ---------------------------------------------------------------------------------------

bool Session::RunFrame(double dt) {
    // The same clamp as in Engine::RunFrame, applied here so that the step written is the step
    // used.
    if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
    switch (_mode) {
    case Mode::Off:
        ++_framesRun;
        engine().RunFrame(dt);
        return true;
    case Mode::Recording:
        ++_framesRun;
        // Written before the frame runs, so its clock readings follow this line and a frame that
        // crashes is in the file. Input recorded from here on falls to the next frame.
        WriteLine("frame", DoubleText(dt));
        engine().RunFrame(dt);
        // Flushed every frame: a recording is most wanted after a crash.
        if (_out && !_writeFailed && std::fflush(_out) != 0) {
            _writeFailed = true;
            Log::Error("Cannot write the recording " + _path + ": " + std::strerror(errno));
        }
        return true;
    case Mode::Replaying: {
        // Returning false without running an engine frame tells the loop that the replay is over.
        if (_nextFrame >= _frames.size()) return false;
        const Frame& frame = _frames[_nextFrame++];
        ++_framesRun;
        for (const std::string& event : frame.inputs) {
            // Without a handler the events are dropped and the frames still run; the error is
            // logged once per replay.
            if (_inputHandler) {
                _inputHandler(event);
            } else if (!_missingHandlerReported) {
                _missingHandlerReported = true;
                Log::Error("Replay of " + _path + " holds input but no input system takes it");
            }
        }
        engine().RunFrame(frame.dt);
        return true;
    }
    }
    return false;
}

SessionResult Session::Finish() {
    SessionResult result {true, {}};
    if (_mode == Mode::Recording) {
        // Replay takes a missing "end" line as a sign that the run stopped abruptly, so this must
        // be the last entry.
        WriteLine("end", std::to_string(_framesRun));
        engine().clock().SetObserver(nullptr);
        // Closing flushes what is still buffered, so it can fail even after every write succeeded.
        if (_out && std::fclose(_out) != 0 && !_writeFailed) {
            _writeFailed = true;
            Log::Error("Cannot write the recording " + _path + ": " + std::strerror(errno));
        }
        // WriteLine checks this pointer, so nothing can reach the closed file.
        _out = nullptr;
        if (_writeFailed) result = {false, "The recording " + _path + " is incomplete"};
    } else if (_mode == Mode::Replaying) {
        // Stopping early (--frames) leaves readings unused; playing every frame must use them all.
        if (_nextFrame == _frames.size() && _nextClock < _clock.size()) {
            Diverged(std::to_string(_clock.size() - _nextClock) + " recorded clock readings were never read");
        }
        engine().clock().ResetToSystem();
        if (_divergenceReported) result = {false, "The replay of " + _path + " did not repeat the recorded run"};
    }
    // The frames, seed and frame count stay readable afterwards. Calling Finish while already Off
    // does nothing and reports success.
    _mode = Mode::Off;
    return result;
}

// --- SessionRecorder --------------------------------------------------------------------------------

void SessionRecorder::RecordInput(std::string_view line) {
    if (Engine* engine = Engine::CurrentOrNull()) {
        // FindSystem rather than GetSystem, so reporting input never creates a session in a run
        // that has none.
        if (auto* session = engine->FindSystem<Session>()) session->RecordInput(line);
    }
}

void SessionRecorder::SetReplayInputHandler(std::function<void(const std::string&)> handler) {
    // Creates the session if there is none yet, so the handler can be set before a replay starts;
    // StartReplay leaves it in place. An engine must exist, or Current() throws.
    Engine::Current().GetSystem<Session>().SetReplayInputHandler(std::move(handler));
}

bool SessionRecorder::IsReplaying() {
    Engine* engine = Engine::CurrentOrNull();
    auto* session = engine ? engine->FindSystem<Session>() : nullptr;
    return session && session->mode() == Session::Mode::Replaying;
}

} // namespace engine
