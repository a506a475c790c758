/*
 * Checks that a recorded run replays to exactly the same end state and that unusable recordings
 * are refused with a clear error. A recording goes through StartRecording, RunFrame for each frame
 * and Finish; a replay goes through StartReplay, RunFrame until it returns false, and Finish. The
 * two runs use separate worlds and share only the file, which lies in the temporary folder of a
 * third world that outlives both. Small components collect what a run saw, so that two runs can be
 * compared by value.
 */
#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/core/Session.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Files.h"
#include "engine/scene/Component.h"

using namespace engine;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

// Stands in for the input system: events injected between frames are reported to the session
// and handed out in the next frame's input phase.
struct FakeInput : EngineSystem {
    // Filled between frames, by Inject in a live run or by the replay handler, and emptied in the
    // next input phase.
    std::vector<std::string> queued;
    std::vector<std::string> thisFrame;
    // Reports the event to the recorder as well as queueing it. The replay handler pushes to
    // queued directly, so replayed events do not pass through here.
    void Inject(const std::string& event) {
        SessionRecorder::RecordInput(event);
        queued.push_back(event);
    }
    void RunPhase(FramePhase phase) override {
        // The exchange also drops the previous frame's events, so each event is visible for
        // exactly one frame.
        if (phase == FramePhase::Input) thisFrame = std::exchange(queued, {});
    }
};

// Folds everything that could differ between two runs into its state.
struct Drifter : Component {
    uint64_t hash = 1469598103934665603ull;
    double position = 0.0;
    std::vector<std::string> taps;

    // The result depends on the order of the values as well as on the values themselves. Overflow
    // wraps, as unsigned arithmetic is defined to do.
    void Mix(uint64_t value) { hash = (hash ^ value) * 1099511628211ull; }
    void OnUpdate() override {
        // One clock reading per update. The divergence test below depends on this, as a second
        // Drifter doubles the readings in a frame.
        Mix(static_cast<uint64_t>(Engine::Current().clock().NowUnixMs()));
        float r = Random::Shared().value();
        // Hashing the bits rather than a rounded value makes even a difference in the last digit
        // count.
        Mix(std::bit_cast<uint32_t>(r));
        Mix(std::bit_cast<uint64_t>(Time::time()));
        position += Time::deltaTime() * r;
        for (auto& event : Engine::Current().GetSystem<FakeInput>().thisFrame) {
            taps.push_back(event);
            // std::hash promises equal results only within one run of the program, which is enough
            // here because both sessions run in the same process.
            Mix(std::hash<std::string> {}(event));
        }
    }
    // Draws from the same generator as OnUpdate, so a different number of fixed steps in a frame
    // shifts every later random value.
    void OnFixedUpdate() override { Mix(static_cast<uint64_t>(Random::Shared().Range(0, 1000))); }
};

// A copy of the results that outlives the world they came from. The doubles are compared exactly,
// since a replay must not be merely close.
struct EndState {
    uint64_t hash;
    double position;
    std::vector<std::string> taps;
    double time;
    uint64_t frames;
    bool operator==(const EndState&) const = default;
};

EndState StateOf(const Drifter& d, TestWorld& world) {
    return {d.hash, d.position, d.taps, world.engine().time().time, world.engine().time().frameCount};
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value and cannot be used in a
// function that returns a string.
std::string WriteRecording(TestWorld& holder, std::string_view text) {
    std::string path = holder.TempDir() + "/bad.session";
    EXPECT_TRUE(WriteFileAtomic(path, text));
    return path;
}

} // namespace

TEST(Session, RecordedRunReplaysToTheSameState) {
    TestWorld holder;  // keeps the recording's folder for both runs
    const std::string file = holder.TempDir() + "/sessions/run.session";
    std::random_device entropy;  // time steps, clock and seed nobody can predict
    EndState recorded {};
    {
        TestWorld world;
        auto& drifter = world.CreateWith<Drifter>("Drifter");
        auto& input = world.engine().GetSystem<FakeInput>();
        auto& session = world.engine().GetSystem<Session>();
        // Up to 999 ms are added to each reading, so the clock can even run backwards between two
        // calls.
        world.engine().clock().SetSource([&] { return WallClock::SystemNowUnixMs() + entropy() % 1000; });
        ASSERT_TRUE(session.StartRecording(file, entropy()));
        for (int frame = 0; frame < 300; ++frame) {
            // Fires in frames 0, 37, 74 and so on up to 296, which is nine events. The backslash
            // and the newline must be escaped in the file, where each entry takes one line.
            if (frame % 37 == 0) input.Inject("tap " + std::to_string(frame) + " with \\ and\nnewline");
            session.RunFrame(1.0 / 60.0 + (entropy() % 1000) * 1e-6);
        }
        ASSERT_TRUE(session.Finish());
        // Taken before the block ends, because the drifter is destroyed together with its world.
        recorded = StateOf(drifter, world);
    }
    ASSERT_EQ(recorded.taps.size(), 9u);
    EXPECT_EQ(recorded.taps[1], "tap 37 with \\ and\nnewline");

    // Another seed, a frozen clock and a dt of one second: only the file can bring the run back.
    TestWorld world;
    auto& drifter = world.CreateWith<Drifter>("Drifter");
    auto& input = world.engine().GetSystem<FakeInput>();
    auto& session = world.engine().GetSystem<Session>();
    // Must be in place before the first frame runs, since the first tap belongs to frame 0.
    SessionRecorder::SetReplayInputHandler([&input](const std::string& event) { input.queued.push_back(event); });
    ASSERT_TRUE(session.StartReplay(file));
    EXPECT_TRUE(SessionRecorder::IsReplaying());
    EXPECT_EQ(session.replayFrameCount(), 300u);
    // The step of one second must be ignored in favour of the recorded ones, or the time would
    // come out far above the roughly 5 seconds recorded. The last call, which returns false, must
    // not add a frame, as frameCount is compared as well.
    while (session.RunFrame(1.0)) {
    }
    ASSERT_TRUE(session.Finish());
    EXPECT_EQ(StateOf(drifter, world), recorded);
    EXPECT_FALSE(SessionRecorder::IsReplaying());

    // The same component run without the recording ends elsewhere.
    TestWorld plain;
    auto& alone = plain.CreateWith<Drifter>("Drifter");
    plain.Step(300, 1.0 / 60.0);
    EXPECT_NE(StateOf(alone, plain).hash, recorded.hash);
}

TEST(Session, ReplayThatReadsTheClockDifferentlyIsReported) {
    TestWorld holder;
    const std::string file = holder.TempDir() + "/run.session";
    {
        TestWorld world;
        world.CreateWith<Drifter>("Drifter");
        auto& session = world.engine().GetSystem<Session>();
        ASSERT_TRUE(session.StartRecording(file, 7));
        for (int i = 0; i < 10; ++i) session.RunFrame(1.0 / 60.0);
        ASSERT_TRUE(session.Finish());
    }
    TestWorld world;
    world.CreateWith<Drifter>("Drifter");
    // Two readers ask for the clock twice in a frame where the recording holds one reading.
    world.CreateWith<Drifter>("Second reader");
    auto& session = world.engine().GetSystem<Session>();
    ASSERT_TRUE(session.StartReplay(file));
    // Registered before the loop because the error is logged while frames are running.
    LogCapture::ExpectError("diverged");
    while (session.RunFrame(0.0)) {
    }
    // The replay does not have to stop at the divergence; the failure is still reported at the
    // end.
    SessionResult finished = session.Finish();
    EXPECT_FALSE(finished.ok);
    EXPECT_EQ(LogCapture::Count(LogLevel::Error, "diverged"), 1);  // said once, not every reading
}

TEST(Session, MalformedReplayFileIsAClearError) {
    struct Case {
        const char* text;
        const char* expected;  // in the error
    };
    const std::string head = "brambleholt-session 1\nseed 5\n";
    // The nan case needs its own check in the parser: number parsers commonly accept the word, and
    // a test for less than zero is false for it.
    const Case cases[] = {
        {"", "line 1: the file is empty"},
        {"hello 1\nseed 5\n", "line 1: not a session recording"},
        {"brambleholt-session 2\nseed 5\n", "line 1: unsupported format version '2'"},
        {"brambleholt-session 1\nframe 0.1\n", "no seed recorded"},
        {"brambleholt-session 1\nseed -3\n", "line 2: bad seed"},
        {"+frame abc\n", "line 3: bad frame time step 'abc'"},
        {"+frame -0.5\n", "line 3: bad frame time step"},
        {"+frame nan\n", "line 3: bad frame time step"},
        {"+frame 0.1\nclock 12x\n", "line 4: bad clock reading '12x'"},
        {"+jump 3\n", "line 3: unknown entry 'jump'"},
        {"+input a\\q\n", "line 3: bad escape"},
        {"+frame 0.1\nend 2\n", "line 4: says 2 frames but holds 1"},
        {"+end 0\nframe 0.1\n", "line 4: entries after 'end'"},
    };
    for (const Case& c : cases) {
        // A leading '+' stands for the valid header and is skipped when the text is joined. An
        // empty text has the terminator at index 0 and is used as it is.
        std::string text = c.text[0] == '+' ? head + (c.text + 1) : std::string(c.text);
        SCOPED_TRACE(text);
        TestWorld world;
        LogCapture::ExpectError("Replay file");
        auto& session = world.engine().GetSystem<Session>();
        const std::string path = WriteRecording(world, text);
        SessionResult result = session.StartReplay(path);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(path), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
        // A refused file must leave the session off, not half way into a replay.
        EXPECT_EQ(session.mode(), Session::Mode::Off);
    }

    TestWorld world;
    LogCapture::ExpectError("Cannot replay");
    SessionResult missing = world.engine().GetSystem<Session>().StartReplay(world.TempDir() + "/none.session");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("none.session"), std::string::npos);
}

namespace {

// Notes the frames in which the primary pointer went down, as the game's taps see them.
struct PressWatcher : Component {
    std::vector<uint64_t> pressFrames;
    void OnUpdate() override {
        if (Engine::Current().GetSystem<InputSystem>().primaryDown()) pressFrames.push_back(Time::frameCount());
    }
};

} // namespace

TEST(Session, RecordedPointerInputReplaysInItsFramesAndLiveInputIsIgnoredMeanwhile) {
    TestWorld holder;
    const std::string file = holder.TempDir() + "/taps.session";
    std::vector<uint64_t> recorded;
    {
        TestWorld world;
        auto& watcher = world.CreateWith<PressWatcher>("Watcher");
        auto& input = world.engine().GetSystem<InputSystem>();
        auto& session = world.engine().GetSystem<Session>();
        ASSERT_TRUE(session.StartRecording(file, 7));
        for (int frame = 0; frame < 40; ++frame) {
            // Each press is released two frames later, so the second one counts as a new press.
            // The x position carries the frame number, for example 110 in frame 10.
            if (frame == 10 || frame == 25) input.Inject(InputEvent::PointerDown(0, {100.f + frame, 200.f}));
            if (frame == 12 || frame == 27) input.Inject(InputEvent::PointerUp(0, {100.f + frame, 200.f}));
            session.RunFrame(1.0 / 60.0);
        }
        ASSERT_TRUE(session.Finish());
        recorded = watcher.pressFrames;
    }
    // Without this, two empty lists would compare equal at the end and prove nothing.
    ASSERT_EQ(recorded.size(), 2u);

    TestWorld world;
    auto& watcher = world.CreateWith<PressWatcher>("Watcher");
    auto& input = world.engine().GetSystem<InputSystem>();
    auto& session = world.engine().GetSystem<Session>();
    // Recorded lines enter through InjectRecorded, which has to work during a replay while Inject
    // is ignored.
    session.SetReplayInputHandler([&input](const std::string& line) { input.InjectRecorded(line); });
    ASSERT_TRUE(session.StartReplay(file));
    for (int frame = 0; session.RunFrame(1.0 / 60.0); ++frame) {
        // Frames 5 and 6 lie well before the first recorded press, so a live press that got
        // through would show up as an extra entry in pressFrames.
        if (frame == 5) input.Inject(InputEvent::PointerDown(0, {5.f, 5.f}));  // a live press: not the recording's
        if (frame == 6) input.Inject(InputEvent::PointerUp(0, {5.f, 5.f}));
    }
    ASSERT_TRUE(session.Finish());
    EXPECT_EQ(watcher.pressFrames, recorded);

    LogCapture::ExpectError("Recorded input cannot be read");
    // A line that cannot be read is turned down with a logged error and a false result.
    EXPECT_FALSE(input.InjectRecorded("jump 0 1 2"));
}
