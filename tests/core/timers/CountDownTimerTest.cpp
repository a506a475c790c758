/*
 * Drives a count-down timer through a simulated world and checks its ticks, its saved state and
 * the time blocks it hands out. The fixture places the timer from a JSON description, records its
 * callbacks as Tick values, and then moves frames and clock together, or the clock alone, to stand
 * for play, a closed game or time in the background. Start time, total and block count are kept in
 * Prefs under the timer's name, so a timer placed after CloseFor picks up what the destroyed one
 * left there.
 */
#include <tuple>
#include <vector>

#include "tests/core/ComponentTestWorld.h"
#include "core/DateTimeHelper.h"
#include "core/timers/CountDownTimer.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Scene.h"

using componenttest::ComponentTest;
using game::CountDownTimer;

namespace {

struct Tick {
    int seconds;
    bool first, finished;
    bool operator==(const Tick&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Tick& t) {
    return os << "(" << t.seconds << (t.first ? " first" : "") << (t.finished ? " finished" : "") << ")";
}

class CountDown : public ComponentTest {
protected:
    // The scene's timer "Chest", its ticks recorded; started (OnStart) by one frame.
    CountDownTimer& Place(const char* extraFields = "") {
        // The extra fields land directly behind "Chest" inside the component's object, so a
        // non-empty string has to begin with a comma.
        timer = &Make<CountDownTimer>(std::string(R"({"name": "Timer", "components": {"CountDownTimer": {"timerName": "Chest")") +
                                      extraFields + "}}}");
        ticks.clear();
        // Subscribed before the first frame, because a timer restored from Prefs raises its tick
        // while it starts; a later subscription would miss it.
        subscription = timer->OnTimer.Subscribe([this](int s, bool first, bool finished) { ticks.push_back({s, first, finished}); });
        world.Step();
        return *timer;
    }
    // The game closes (the timer goes with its scene) and the clock moves on.
    void CloseFor(double seconds) {
        // From here until the next Place, the timer pointer and any reference that Place returned
        // refer to a destroyed object.
        world.scene().DestroyNow(timer->gameObject());
        world.Step();
        world.AdvanceClock(seconds);
    }
    // Frames and wall clock move on together.
    void Play(double seconds) {
        // Adding 0.5 before the cut rounds to whole frames: 2.5 s gives 160. A 64th of a second is
        // exact in binary, so the steps add up without drift and ticks fall on the expected frame.
        for (int i = 0; i < static_cast<int>(seconds * 64.0 + 0.5); ++i) {
            world.AdvanceClock(1.0 / 64.0);
            world.Step();
        }
    }
    static int Now() { return game::DateTimeHelper::GetNowSeconds(); }

    CountDownTimer* timer = nullptr;
    std::vector<Tick> ticks;
    // Declared after ticks and therefore destroyed before them; the callback holds this fixture's
    // address and writes into that vector.
    engine::Disposable subscription;
};

} // namespace

TEST_F(CountDown, CountsUpToItsTotalOnceASecondThenStops) {
    CountDownTimer& t = Place();
    EXPECT_TRUE(t.Completed());
    const int startedAt = Now();
    t.IncTimer(5);
    EXPECT_EQ(ticks, (std::vector<Tick>{{0, true, false}})) << "the first tick comes at once";
    EXPECT_FALSE(t.Completed());
    EXPECT_EQ(engine::Prefs::GetInt("Chest_StartTime"), startedAt);
    EXPECT_EQ(engine::Prefs::GetInt("Chest_TotalSeconds"), 5);

    Play(2.5);
    EXPECT_EQ(ticks.size(), 3u);
    EXPECT_EQ(t.LastSeconds(), 2);
    Play(5.0);
    EXPECT_EQ(ticks, (std::vector<Tick>{{0, true, false}, {1, false, false}, {2, false, false}, {3, false, false},
                                        {4, false, false}, {5, false, true}}));
    EXPECT_TRUE(t.Completed());
    // The last tick carried 5, yet this reads 0 once the count-down is over, so it can't be used
    // as the number of the final tick.
    EXPECT_EQ(t.LastSeconds(), 0);
    EXPECT_TRUE(engine::Prefs::HasKey("Chest_StartTime")) << "a finished count-down keeps its keys";
}

TEST_F(CountDown, ZeroMeansOneIntervalAndExtendingKeepsTheStart) {
    CountDownTimer& t = Place();
    t.IncTimer(0);
    EXPECT_EQ(t.TotalSeconds(), 1800);
    // Clears the saved 1800 s count-down; otherwise the timer placed next would restore it and add
    // its own interval on top.
    t.ResetTimer();
    CloseFor(0);

    CountDownTimer& shortInterval = Place(R"(, "TimeIntervalInSeconds": 60)");
    shortInterval.IncTimer(0);
    EXPECT_EQ(shortInterval.TotalSeconds(), 60);
    shortInterval.ResetTimer();

    const int startedAt = Now();
    shortInterval.IncTimer(5);
    Play(3.0);
    // Extending adds to the total and leaves the start alone: 5 + 10 = 15, with 3 s already
    // counted, so the 20 s played below run past the remaining 12.
    shortInterval.IncTimer(10);
    EXPECT_EQ(shortInterval.TotalSeconds(), 15);
    EXPECT_EQ(engine::Prefs::GetInt("Chest_StartTime"), startedAt);
    EXPECT_EQ(engine::Prefs::GetInt("Chest_TotalSeconds"), 15);
    Play(20.0);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.back(), (Tick{15, false, true}));
}

TEST_F(CountDown, AResetForgetsTheCountDownButNotTheBlocksHandedOut) {
    CountDownTimer& t = Place();
    t.IncTimer(60);
    t.ResetTimer();
    EXPECT_TRUE(t.Completed());
    EXPECT_EQ(t.TotalSeconds(), 0);
    EXPECT_EQ(t.CurrentSeconds(), 0);
    EXPECT_FALSE(engine::Prefs::HasKey("Chest_StartTime"));
    EXPECT_FALSE(engine::Prefs::HasKey("Chest_TotalSeconds"));
    const size_t before = ticks.size();
    Play(2.0);
    EXPECT_EQ(ticks.size(), before) << "no tick after a reset";
}

TEST_F(CountDown, TimeBlocksAreTheWholeIntervalsSinceTheLastRequest) {
    // A count-down 4000 s into its 5000, restored at start.
    engine::Prefs::SetInt("Chest_StartTime", Now() - 4000);
    engine::Prefs::SetInt("Chest_TotalSeconds", 5000);
    CountDownTimer& t = Place();
    EXPECT_EQ(ticks, (std::vector<Tick>{{4000, false, false}}));
    // With the default interval of 1800 s, 4000 s hold two whole blocks. They count as handed out
    // from then on, so the second request gets 0, and the 2 goes to Prefs.
    EXPECT_EQ(t.RequestTimeBlocks(), 2);
    EXPECT_EQ(t.RequestTimeBlocks(), 0);
    EXPECT_EQ(engine::Prefs::GetInt("Chest_RequestTimeBlocks"), 2);

    t.ResetTimer();
    t.IncTimer(3000);
    EXPECT_EQ(t.RequestTimeBlocks(), 0) << "the kept count is re-based on the new count-down";
    world.AdvanceClock(1900);
    // Only the clock was moved and no frame ran; the focus event makes the timer read the clock
    // again. 1900 s then hold one block of 1800.
    world.engine().SendAppFocus(true);
    EXPECT_EQ(t.CurrentSeconds(), 1900);
    EXPECT_EQ(t.RequestTimeBlocks(), 1);

    CloseFor(10);
    CountDownTimer& restarted = Place();
    // 1910 s still hold just the one block already handed out. Had the count been lost on closing,
    // this would give 1.
    EXPECT_EQ(restarted.RequestTimeBlocks(), 0) << "the block count is restored with the timer";
}

TEST_F(CountDown, ARestartCatchesUpWithTheClock) {
    struct Case {
        double closedFor;
        Tick firstTick;  // {-1} when none is raised
        bool running;
        // One past the tick just raised (20 gives 21), but held at the total once the time has run
        // out.
        int current;
    };
    const Case cases[] = {
        {100, {-1, false, false}, false, 60},  // ended while closed: finished without a callback
        {20, {20, false, false}, true, 21},
        {0, {0, true, false}, true, 1},
        // The clock was set back 50 s: the count-down waits at 0 rather than counting negative time.
        {-50, {0, true, false}, true, 1},
    };
    for (const Case& c : cases) {
        engine::Prefs::DeleteAll();
        CountDownTimer& t = Place();
        t.IncTimer(60);
        CloseFor(c.closedFor);
        CountDownTimer& restarted = Place();
        if (c.firstTick.seconds < 0) EXPECT_TRUE(ticks.empty()) << "closed for " << c.closedFor;
        else EXPECT_EQ(ticks, (std::vector<Tick>{c.firstTick})) << "closed for " << c.closedFor;
        EXPECT_EQ(!restarted.Completed(), c.running) << "closed for " << c.closedFor;
        EXPECT_EQ(restarted.CurrentSeconds(), c.current) << "closed for " << c.closedFor;
        EXPECT_EQ(restarted.TotalSeconds(), 60);
        // Removes this case's second timer, so that the next Place doesn't put another one beside
        // it.
        CloseFor(0);
    }
}

TEST_F(CountDown, ComingBackToTheFrontFinishesACountDownThatRanOutMeanwhile) {
    CountDownTimer& t = Place();
    t.IncTimer(300);
    Play(2.0);
    world.engine().SendAppFocus(false);
    world.AdvanceClock(600);
    world.engine().SendAppFocus(true);
    // 602 s have passed, but the value is held at the total. The finishing tick is only looked for
    // after more frames have run.
    EXPECT_EQ(t.CurrentSeconds(), 300);
    Play(1.0);
    EXPECT_EQ(ticks.back(), (Tick{300, false, true}));
    EXPECT_TRUE(t.Completed());

    // Not running: focus changes nothing.
    t.ResetTimer();
    world.AdvanceClock(600);
    world.engine().SendAppFocus(true);
    EXPECT_EQ(t.CurrentSeconds(), 0);
}

TEST_F(CountDown, IsTheScenesSingleton) {
    CountDownTimer& t = Place();
    EXPECT_EQ(CountDownTimer::instance(), &t);
    EXPECT_FALSE(CountDownTimer::isTemporaryInstance());
}
