#pragma once
#include <cstdint>
#include <functional>

namespace engine {

// The wall clock the game reads (for its play-world clock), injectable so tests can jump days
// ahead and replays can return the recorded readings.
class WallClock {
public:
    using Source = std::function<int64_t()>;  // milliseconds since the Unix epoch, UTC

    int64_t NowUnixMs();
    void SetSource(Source source) { _source = std::move(source); }
    void ResetToSystem() { _source = nullptr; }
    // Every reading passes through the observer (the session recorder).
    void SetObserver(std::function<void(int64_t)> observer) { _observer = std::move(observer); }

    static int64_t SystemNowUnixMs();

private:
    Source _source;
    std::function<void(int64_t)> _observer;
};

} // namespace engine
