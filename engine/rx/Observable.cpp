/*
 * Runs timer, interval and per-frame streams as entries in one engine system. Building a stream
 * only captures its settings; each subscription then creates its own entry in the engine current
 * at that moment and returns a token that can end it. In the Routines phase the system gathers the
 * entries that are due, orders them, calls their handlers and finally drops the ended ones.
 * Disposal only marks an entry, so handlers may subscribe or dispose freely during a delivery.
 */
#include "engine/rx/Observable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"

namespace engine {

// Drives the time-based streams: one-shot timers, intervals and per-frame streams. Each
// subscription is its own timer (the streams are cold).
class RxTimerSystem final : public EngineSystem {
public:
    struct Timer {
        double due = 0.0;
        double period = 0.0;  // 0: fires once
        bool unscaled = false;
        bool everyFrame = false;
        int64_t count = 0;
        std::function<void(const int64_t&)> fn;
        int running = 0;
        bool disposed = false;
        // A handler that is executing must not destroy its own captures, so when running is above
        // zero the release is left to RunPhase, after the call returns.
        void Dispose() {
            disposed = true;
            if (running == 0) fn = nullptr;
        }
    };

    Disposable Add(std::shared_ptr<Timer> timer) {
        // The token holds the entry weakly: it neither prolongs the timer nor breaks when it
        // outlives the system.
        std::weak_ptr<Timer> weak = timer;
        _timers.push_back(std::move(timer));
        return Disposable([weak] {
            if (auto t = weak.lock()) t->Dispose();
        });
    }

    double Now(bool unscaled) const { return unscaled ? engine().time().unscaledTime : engine().time().time; }

    void RunPhase(FramePhase phase) override {
        if (phase != FramePhase::Routines || _timers.empty()) return;
        const double scaledNow = Now(false), unscaledNow = Now(true);
        // Shared copies keep entries alive and the walk valid if a handler adds timers. Those
        // additions are not in this list, so they wait for a later pass.
        std::vector<std::shared_ptr<Timer>> due;
        for (auto& t : _timers) {
            if (t->disposed) continue;
            if (t->everyFrame || t->due <= (t->unscaled ? unscaledNow : scaledNow) + kTimeEpsilon) due.push_back(t);
        }
        // Earliest first; equal times in subscription order.
        std::stable_sort(due.begin(), due.end(), [](const std::shared_ptr<Timer>& a, const std::shared_ptr<Timer>& b) {
            double ka = a->everyFrame ? -std::numeric_limits<double>::infinity() : a->due;
            double kb = b->everyFrame ? -std::numeric_limits<double>::infinity() : b->due;
            return ka < kb;
        });
        for (auto& t : due) {
            if (t->disposed) continue;  // an earlier handler ended it
            int64_t value = t->everyFrame ? static_cast<int64_t>(engine().time().frameCount) : t->count++;
            // With due 1.0 and period 0.1, a frame at 1.05 sets the next due time to 1.1. A long
            // frame at 2.0 sets it to 2.0, so one call follows next frame instead of a burst of
            // ten.
            if (!t->everyFrame && t->period > 0.0) {
                // Keeps its rhythm, but a long frame does not leave it behind for ever.
                t->due = std::max(t->due + t->period, t->unscaled ? unscaledNow : scaledNow);
            } else if (!t->everyFrame) {
                t->disposed = true;  // once: ended before it runs, so a re-entrant frame cannot fire it again
            }
            // A counter rather than a flag, since a handler may re-enter the phase; the outermost
            // call to return frees the function.
            ++t->running;
            SafeCall(nullptr, "timer subscription", [&] { t->fn(value); });
            if (--t->running == 0 && t->disposed) t->fn = nullptr;
        }
        std::erase_if(_timers, [](const std::shared_ptr<Timer>& t) { return t->disposed; });
    }

private:
    std::vector<std::shared_ptr<Timer>> _timers;
};

namespace {

// Negative, NaN and infinite times all become 0, so an infinite delay fires at the next delivery.
double RxTimerSeconds(double seconds) { return std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0; }

IObservable<int64_t> MakeRxTimerStream(double delay, double period, bool unscaled, bool everyFrame) {
    return IObservable<int64_t>([=](std::function<void(const int64_t&)> handler) {
        Engine* e = Engine::CurrentOrNull();
        if (!e) {
            Log::Error("A timer stream was subscribed with no engine running; it never fires");
            return Disposable();
        }
        auto& system = e->GetSystem<RxTimerSystem>();
        auto t = std::make_shared<RxTimerSystem::Timer>();
        // Counted from the subscription, not from when the stream was made.
        t->due = system.Now(unscaled) + delay;
        t->period = period;
        t->unscaled = unscaled;
        t->everyFrame = everyFrame;
        t->fn = std::move(handler);
        return system.Add(std::move(t));
    });
}

} // namespace

IObservable<int64_t> Observable::Timer(double seconds, bool ignoreTimeScale) {
    return MakeRxTimerStream(RxTimerSeconds(seconds), 0.0, ignoreTimeScale, false);
}

IObservable<int64_t> Observable::Interval(double seconds, bool ignoreTimeScale) {
    double period = RxTimerSeconds(seconds);
    // RunPhase reads period 0 as "fires once", so the tiny value keeps the entry repeating.
    if (period <= 0.0) period = 1e-9;  // a zero period still fires at most once a frame
    return MakeRxTimerStream(period, period, ignoreTimeScale, false);
}

IObservable<int64_t> Observable::EveryUpdate() { return MakeRxTimerStream(0.0, 0.0, false, true); }

} // namespace engine
