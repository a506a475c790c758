#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The game's log. Messages go to the installed sink (stderr by default); tests install a
// capturing sink and fail on errors they did not expect.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Replaces the sink and returns the previous one (an empty sink restores stderr).
    static Sink SetSink(Sink sink);
    // The last lines written, kept for crash reports.
    static std::string RecentLines();
    // The same lines written to a file descriptor with write(2) only, from a fixed buffer: safe
    // inside a signal handler (the crash hook), where nothing may allocate or lock.
    static void WriteRecentLinesTo(int fd) noexcept;
};

} // namespace engine
