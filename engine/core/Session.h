#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

struct SessionResult {
    bool ok = false;
    std::string error;
    explicit operator bool() const noexcept { return ok; }
};

// Records a run (the seed of the shared generator, each frame's time step, every wall-clock
// reading and every injected input event) to a text file, or plays such a file back so the run
// repeats exactly: the time steps and clock readings come from the file and the input is
// re-injected before each frame's input phase. The loop runs its frames through RunFrame.
class Session : public EngineSystem {
public:
    enum class Mode { Off, Recording, Replaying };

    ~Session() override;

    // starting and ending
    // Seeds the engine's shared generator with `seed` and writes it first.
    SessionResult StartRecording(const std::string& path, uint64_t seed);
    // Reads the whole file (a malformed one is an error naming the line) and seeds the generator.
    SessionResult StartReplay(const std::string& path);
    // Completes the recording, or checks that the replay used every recorded clock reading.
    SessionResult Finish();
    Mode mode() const noexcept { return _mode; }
    uint64_t seed() const noexcept { return _seed; }

    // the loop
    // Runs one frame of `dt` seconds (recorded when recording). On replay `dt` is ignored: the
    // next recorded frame runs, or nothing and false once the recording has no frames left.
    bool RunFrame(double dt);
    size_t replayFrameCount() const noexcept { return _frames.size(); }
    size_t framesRun() const noexcept { return _framesRun; }

    // input (through SessionRecorder)
    void RecordInput(std::string_view line);
    void SetReplayInputHandler(std::function<void(const std::string&)> handler) { _inputHandler = std::move(handler); }

private:
    struct Frame {
        double dt = 0.0;
        std::vector<std::string> inputs;  // injected before this frame
    };
    struct ClockReading {
        int64_t unixMs = 0;
        size_t frame = 0;  // frames run before the reading, to spot a replay that drifts
    };

    void WriteLine(std::string_view kind, std::string_view value);
    int64_t ReplayClock();
    void Diverged(const std::string& message);

    Mode _mode = Mode::Off;
    std::string _path;
    uint64_t _seed = 0;
    size_t _framesRun = 0;
    // recording
    std::FILE* _out = nullptr;
    bool _writeFailed = false;
    // replay
    std::vector<Frame> _frames;
    std::vector<ClockReading> _clock;
    size_t _nextFrame = 0;
    size_t _nextClock = 0;
    bool _divergenceReported = false;
    bool _missingHandlerReported = false;
    std::function<void(const std::string&)> _inputHandler;
};

// The small hook the input system uses, whether or not a session runs: it reports every event
// it injects as one opaque line, and on replay takes the recorded lines back through its handler.
class SessionRecorder {
public:
    static void RecordInput(std::string_view line);  // nothing happens unless recording
    static void SetReplayInputHandler(std::function<void(const std::string&)> handler);
    // While replaying, live input must be ignored: the recording's input is the input.
    static bool IsReplaying();
};

} // namespace engine
