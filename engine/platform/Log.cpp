#include "engine/platform/Log.h"

#include <array>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
    Log::Sink sink;
    std::array<std::string, 64> recent;
    size_t next = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

} // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::string line = std::string("[") + LevelName(level) + "] " + std::string(message);
    s.recent[s.next % s.recent.size()] = line;
    ++s.next;
    if (s.sink) {
        s.sink(level, message);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

Log::Sink Log::SetSink(Sink sink) {
    auto previous = std::move(State().sink);
    State().sink = std::move(sink);
    return previous;
}

std::string Log::RecentLines() {
    auto& s = State();
    std::string out;
    size_t count = std::min(s.next, s.recent.size());
    for (size_t i = s.next - count; i < s.next; ++i) {
        out += s.recent[i % s.recent.size()];
        out += '\n';
    }
    return out;
}

} // namespace engine
