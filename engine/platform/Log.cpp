/*
 * Formats each message as one line, keeps it in two rings of the last 64 lines, and passes the
 * message to the sink or, without one, the line to stderr. The string ring serves RecentLines; the
 * plain arrays serve the crash hook, which cannot use strings in a signal handler.
 */
#include "engine/platform/Log.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// next counts the lines ever written and is not wrapped; the slot is next modulo 64.
struct LogState {
    Log::Sink sink;
    std::array<std::string, 64> recent;
    size_t next = 0;
};

// Built on first use, so logging works even while other static objects are being constructed.
LogState& State() {
    static LogState state;
    return state;
}

// A copy of the recent lines in plain arrays for the crash hook, which runs in a signal handler.
// A line being written while a signal arrives may come out torn, never out of bounds.
constexpr size_t kSafeLines = 64;
// Longer lines are cut to this length in the crash copy only; the string ring keeps them whole.
constexpr size_t kSafeLineBytes = 400;
char g_safeLines[kSafeLines][kSafeLineBytes];
size_t g_safeLengths[kSafeLines];
std::atomic<size_t> g_safeNext{0};

void KeepSignalSafeCopy(const std::string& line) noexcept {
    size_t slot = g_safeNext.load(std::memory_order_relaxed) % kSafeLines;
    size_t length = std::min(line.size(), kSafeLineBytes);
    std::memcpy(g_safeLines[slot], line.data(), length);
    g_safeLengths[slot] = length;
    // Counted only after the bytes and length are in place, so the handler does not take an
    // unfinished new slot for a line.
    g_safeNext.fetch_add(1, std::memory_order_release);
}

void WriteAll(int fd, const char* data, size_t length) noexcept {
    while (length > 0) {
        ssize_t written = ::write(fd, data, length);
        if (written <= 0) return;
        data += written;
        length -= static_cast<size_t>(written);
    }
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
    // Both rings are filled before the sink runs, so a crash inside the sink still finds this
    // line.
    KeepSignalSafeCopy(line);
    if (s.sink) {
        // The sink gets the bare message and its level, without the "[level]" prefix.
        s.sink(level, message);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

// Returns the old sink so the caller can put it back; an empty sink restores the output to stderr.
Log::Sink Log::SetSink(Sink sink) {
    auto previous = std::move(State().sink);
    State().sink = std::move(sink);
    return previous;
}

std::string Log::RecentLines() {
    auto& s = State();
    std::string out;
    // After 70 lines, count is 64 and i runs from 6 to 69: slots 6 to 63, then 0 to 5, oldest
    // first.
    size_t count = std::min(s.next, s.recent.size());
    for (size_t i = s.next - count; i < s.next; ++i) {
        out += s.recent[i % s.recent.size()];
        out += '\n';
    }
    return out;
}

void Log::WriteRecentLinesTo(int fd) noexcept {
    size_t next = g_safeNext.load(std::memory_order_acquire);
    size_t count = next < kSafeLines ? next : kSafeLines;
    for (size_t i = next - count; i < next; ++i) {
        size_t slot = i % kSafeLines;
        // The length is bounded again here, so the write stays inside the slot whatever value is
        // found.
        size_t length = g_safeLengths[slot] <= kSafeLineBytes ? g_safeLengths[slot] : kSafeLineBytes;
        WriteAll(fd, g_safeLines[slot], length);
        WriteAll(fd, "\n", 1);
    }
}

} // namespace engine
