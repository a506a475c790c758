/*
 * Records log lines during a test and reports the errors that the test did not announce. BeginTest
 * empties the shared state and installs the sink; the queries read what the sink stored; EndTest
 * matches errors against the announcements and removes the sink.
 */
#include "LogCapture.h"

#include <cstdio>

namespace testsupport {
namespace {
struct CaptureState {
    std::vector<LogCapture::Line> lines;
    std::vector<std::string> expected;
};
// A function-local static is built on first use, so the state is ready whenever a caller or the
// sink needs it.
CaptureState& S() {
    static CaptureState s;
    return s;
}
} // namespace

void LogCapture::ExpectError(std::string_view fragment) { S().expected.emplace_back(fragment); }

bool LogCapture::Contains(std::string_view fragment) {
    for (auto& l : S().lines) {
        if (l.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

bool LogCapture::Contains(engine::LogLevel level, std::string_view fragment) {
    return Count(level, fragment) > 0;
}

// An empty fragment is found in any text, so Count(level) alone counts every line of that level.
int LogCapture::Count(engine::LogLevel level, std::string_view fragment) {
    int n = 0;
    for (auto& l : S().lines) {
        if (l.level == level && l.text.find(fragment) != std::string::npos) ++n;
    }
    return n;
}

const std::vector<LogCapture::Line>& LogCapture::Lines() { return S().lines; }

// Drops the lines but keeps the announcements, which last until the next BeginTest.
void LogCapture::Clear() { S().lines.clear(); }

void LogCapture::BeginTest() {
    S().lines.clear();
    S().expected.clear();
    engine::Log::SetSink([](engine::LogLevel level, std::string_view text) {
        S().lines.push_back({level, std::string(text)});
        if (level != engine::LogLevel::Info) {
            // A string_view need not end in a null character, so the length is passed with %.*s.
            std::fprintf(stderr, "[%s] %.*s\n", level == engine::LogLevel::Error ? "error" : "warning",
                         static_cast<int>(text.size()), text.data());
        }
    });
}

std::vector<std::string> LogCapture::EndTest() {
    std::vector<std::string> unexpected;
    for (auto& l : S().lines) {
        if (l.level != engine::LogLevel::Error) continue;
        bool announced = false;
        for (auto& e : S().expected) {
            // A part of the text is enough: announcing "not found" covers "file not found: a.txt".
            if (l.text.find(e) != std::string::npos) announced = true;
        }
        if (!announced) unexpected.push_back(l.text);
    }
    engine::Log::SetSink(nullptr);
    return unexpected;
}

} // namespace testsupport
