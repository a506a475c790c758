// Arbitrary bytes as a play script: the reader must never crash, and a script it accepts must
// hold what the runner counts on: lines in order of time, every time inside a day, and no two
// gestures of the one finger at once.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/ScriptRunner.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    app::ScriptParse parsed = app::ParseScript(text, "fuzz.script");
    if (!parsed) {
        if (parsed.error.rfind("fuzz.script:", 0) != 0) std::abort();   // every refusal names its line
        return 0;
    }
    double lastAt = 0.0;
    const app::ScriptStep* lastGesture = nullptr;
    for (const app::ScriptStep& step : parsed.script.steps) {
        if (!std::isfinite(step.at) || step.at < lastAt - engine::kTimeEpsilon) std::abort();
        if (!(step.end() <= app::kMaxScriptSeconds + engine::kTimeEpsilon) || step.duration < 0.0) std::abort();
        if (step.UsesPointer()) {
            if (lastGesture && step.at < lastGesture->end() - engine::kTimeEpsilon) std::abort();
            lastGesture = &step;
        }
        lastAt = step.at;
    }
    if (!(parsed.script.Length() >= parsed.script.LastEnd())) std::abort();
    return 0;
}
