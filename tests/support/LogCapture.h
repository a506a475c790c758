#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Log.h"

namespace testsupport {

// Every test runs with the log captured. An error the test did not announce with
// ExpectError(...) fails the test, so a fault that only logs is still caught.
class LogCapture {
public:
    struct Line {
        engine::LogLevel level;
        std::string text;
    };

    // Announces an error whose text contains `fragment` (each announcement allows any number).
    static void ExpectError(std::string_view fragment);
    // Announces a warning to check with Contains; warnings never fail a test.
    static bool Contains(std::string_view fragment);
    static bool Contains(engine::LogLevel level, std::string_view fragment);
    static int Count(engine::LogLevel level, std::string_view fragment = {});
    static const std::vector<Line>& Lines();
    static void Clear();

    // Installed by the test main.
    static void BeginTest();
    // The errors nobody announced.
    static std::vector<std::string> EndTest();
};

} // namespace testsupport
