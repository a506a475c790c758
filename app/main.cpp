// brambleholt: the game. Opens its scene and runs frames, headless (fixed time steps) or in a window.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/RegisterGameComponents.h"
#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/reflect/RegisterEngineComponents.h"
#include "engine/scene/Scene.h"

namespace {

struct Options {
    bool headless = true;
    long frames = -1;
    double seconds = -1.0;
    std::string dataDir;
    std::string assetsDir;
};

void PrintHelp() {
    std::puts(
        "Usage: brambleholt [options]\n"
        "  --headless          run without a window, at a fixed time step\n"
        "  --frames N          run N frames, then quit\n"
        "  --seconds S         run S simulated seconds, then quit\n"
        "  --data-dir DIR      where saves and settings go (default: $XDG_DATA_HOME/brambleholt)\n"
        "  --assets DIR        where the game's assets are (default: next to the binary)\n"
        "  --help              this text");
}

bool ParseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && end != text;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        double number = 0;
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return 0;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            if (!ParseNumber(value("--frames"), number) || number < 0) return std::fprintf(stderr, "bad --frames\n"), 2;
            options.frames = static_cast<long>(number);
        } else if (arg == "--seconds") {
            if (!ParseNumber(value("--seconds"), number) || number < 0) return std::fprintf(stderr, "bad --seconds\n"), 2;
            options.seconds = number;
        } else if (arg == "--data-dir") {
            options.dataDir = value("--data-dir");
        } else if (arg == "--assets") {
            options.assetsDir = value("--assets");
        } else {
            std::fprintf(stderr, "Unknown option: %s (see --help)\n", argv[i]);
            return 2;
        }
    }

    engine::RegisterEngineComponents(engine::ClassRegistry::Global());
    game::RegisterGameComponents(engine::ClassRegistry::Global());

    engine::Engine engine;
    engine.CreateEmptyScene("Main");
    constexpr double kHeadlessDt = 1.0 / 60.0;
    if (options.frames < 0 && options.seconds < 0) options.seconds = 10.0;
    if (options.frames >= 0) engine.RunFrames(static_cast<int>(options.frames), kHeadlessDt);
    else engine.RunSeconds(options.seconds, kHeadlessDt);
    engine.Quit();
    engine::Log::Info("Ran " + std::to_string(engine.time().frameCount) + " frames");
    return 0;
}
