// brambleholt: the game. Opens its scene and runs frames, headless (fixed time steps) or in a window.
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "app/ScriptRunner.h"
#include "app/compose/RegisterGameComponents.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Session.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/CrashHook.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/RegisterEngineComponents.h"
#include "engine/reflect/Skeleton.h"
#include "engine/render/Display.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

namespace {

constexpr double kHeadlessDt = 1.0 / 60.0;
// --size: a screen no display has is a typing mistake.
constexpr int kMaxScreenSide = 8192;

struct Options {
    bool headless = false;
    bool window = false;
    bool stats = false;
    long frames = -1;
    double seconds = -1.0;
    std::string dataDir;
    std::string assetsDir;
    std::string recordPath;
    std::string replayPath;
    std::string screenshotPath;  // ./play asks for one; the renderer will write it
    std::string scriptPath;
    int width = engine::Screen::kDefaultWidth;
    int height = engine::Screen::kDefaultHeight;
    std::string skeletonClass;   // print a template stub for this class and exit
    std::string renderTemplate;  // show this one template instead of the game
};

void PrintHelp() {
    std::puts(
        "Usage: brambleholt [options]\n"
        "  --headless          run without a window, at a fixed time step of 1/60 s\n"
        "  --window            open a window even when no display is detected\n"
        "  --frames N          run N frames, then quit\n"
        "  --seconds S         run S simulated seconds (at most a day), then quit (default: 10)\n"
        "  --data-dir DIR      where saves, settings and the cache go\n"
        "                      (default: $XDG_DATA_HOME/brambleholt and $XDG_CACHE_HOME/brambleholt)\n"
        "  --assets DIR        where the game's assets are (default: 'assets' next to the binary)\n"
        "  --record FILE       write the session (time steps, clock readings, input) to FILE\n"
        "  --replay FILE       play a recorded session back exactly (its length unless --frames/--seconds)\n"
        "  --screenshot FILE   write what the screen shows after the last frame as a PNG\n"
        "  --script FILE       play the timed input and checks of FILE (see the README); the run\n"
        "                      lasts until a second after its last line unless --frames/--seconds\n"
        "  --size WxH          the screen of a headless run and the window's first size\n"
        "                      (default: 1280x720; 720x1280 is a portrait phone)\n"
        "  --skeleton CLASS    print a template stub for the component class CLASS and exit\n"
        "  --render-template PATH  show one template (like UI/Popups/InfoPopup) instead of the game:\n"
        "                      a UI template on a canvas, anything else in front of a camera;\n"
        "                      with --screenshot, two frames unless --frames/--seconds say otherwise\n"
        "  --stats             every 2 s, log the frame rate and a frame's milliseconds split into\n"
        "                      update, draw and present (in a window, its title shows them too)\n"
        "  --help              this text\n"
        "Without --headless or --window the game opens a window when a display is there.");
}

template <class T> bool ParseWhole(std::string_view text, T& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// "720x1280"
bool ParseSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    int w = 0, h = 0;
    if (!ParseWhole(text.substr(0, x), w) || !ParseWhole(text.substr(x + 1), h)) return false;
    if (w < 1 || h < 1 || w > kMaxScreenSide || h > kMaxScreenSide) return false;
    width = w;
    height = h;
    return true;
}

// 0: go on; otherwise the exit code (0 for --help, 2 for a bad command line).
int ParseCommandLine(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        const char* value = nullptr;
        auto needValue = [&]() -> bool {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value (see --help)\n", argv[i]);
                return false;
            }
            value = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return -1;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--window") {
            options.window = true;
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (arg == "--frames") {
            if (!needValue()) return 2;
            if (!ParseWhole(value, options.frames) || options.frames < 0) {
                std::fprintf(stderr, "--frames needs a whole number of frames, not '%s'\n", value);
                return 2;
            }
        } else if (arg == "--seconds") {
            if (!needValue()) return 2;
            // A day of simulated play is already hours of headless frames: more is a mistake,
            // not a run anyone waits for.
            constexpr double kMaxSeconds = 86400.0;
            if (!ParseWhole(value, options.seconds) || !std::isfinite(options.seconds) || options.seconds < 0 ||
                options.seconds > kMaxSeconds) {
                std::fprintf(stderr, "--seconds needs a number of seconds from 0 to 86400, not '%s'\n", value);
                return 2;
            }
        } else if (arg == "--data-dir") {
            if (!needValue()) return 2;
            options.dataDir = value;
        } else if (arg == "--assets") {
            if (!needValue()) return 2;
            options.assetsDir = value;
        } else if (arg == "--record") {
            if (!needValue()) return 2;
            options.recordPath = value;
        } else if (arg == "--replay") {
            if (!needValue()) return 2;
            options.replayPath = value;
        } else if (arg == "--screenshot") {
            if (!needValue()) return 2;
            options.screenshotPath = value;
        } else if (arg == "--script") {
            if (!needValue()) return 2;
            options.scriptPath = value;
        } else if (arg == "--size") {
            if (!needValue()) return 2;
            if (!ParseSize(value, options.width, options.height)) {
                std::fprintf(stderr, "--size needs WIDTHxHEIGHT in pixels, each from 1 to %d, like 720x1280; not '%s'\n",
                             kMaxScreenSide, value);
                return 2;
            }
        } else if (arg == "--skeleton") {
            if (!needValue()) return 2;
            options.skeletonClass = value;
        } else if (arg == "--render-template") {
            if (!needValue()) return 2;
            options.renderTemplate = value;
        } else {
            std::fprintf(stderr, "Unknown option: %s (see --help)\n", argv[i]);
            return 2;
        }
        if (value && *value == '\0') {
            std::fprintf(stderr, "%s needs a value (see --help)\n", argv[i - 1]);
            return 2;
        }
    }
    if (!options.recordPath.empty() && !options.replayPath.empty()) {
        std::fprintf(stderr, "--record and --replay cannot be used together\n");
        return 2;
    }
    if (!options.renderTemplate.empty() && (!options.scriptPath.empty() || !options.replayPath.empty())) {
        std::fprintf(stderr, "--render-template shows one template: it takes no --script or --replay\n");
        return 2;
    }
    // A replay's input is the recorded input: a script's taps would make it another run.
    if (!options.scriptPath.empty() && !options.replayPath.empty()) {
        std::fprintf(stderr, "--script and --replay cannot be used together\n");
        return 2;
    }
    return 0;
}

// The stage a template is shown on: the game's texts, a camera looking down at the origin and a
// screen canvas.
constexpr std::string_view kPreviewScene = R"({"name": "Preview", "roots": [
    {"name": "LocalizationManager", "components": {"LocalizationManager": {
        "languagesData": "Localization/Localization", "autoDetectMode": "OnceFirst", "defaultLanguage": "English"}}},
    {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 10, -10], "rotation": [45, 0, 0]},
     "components": {"Camera": {"fieldOfView": 35, "nearClipPlane": 0.3, "farClipPlane": 300, "backgroundColor": "#BFD8E8FF"}}},
    {"name": "Canvas", "rect": {}, "components": {"Canvas": {"sortingOrder": 0}, "GraphicRaycaster": {}}}
]})";

// Builds the preview stage with one instance of the template: under the canvas when it is a UI
// element, at the world's origin otherwise. False (logged) when the template cannot be loaded.
bool LoadTemplatePreview(engine::Engine& engine, const std::string& path) {
    std::shared_ptr<const engine::TemplateAsset> stage =
        engine::TemplateAsset::Parse(kPreviewScene, "Preview", "<preview stage>", /*isScene=*/true);
    std::shared_ptr<const engine::TemplateAsset> shown = engine::Assets::LoadTemplate(path);
    if (!stage || !shown) {
        engine::Log::Error("Cannot show the template '" + path + "'");
        return false;
    }
    engine::Scene& scene = engine.SetScene(std::make_unique<engine::Scene>(engine, "Preview"));
    engine::SceneLoader::Populate(scene, *stage);
    engine::GameObject* canvas = scene.Find("Canvas");
    engine::GameObject* made = engine::Instantiate(*shown, canvas);
    if (!made) {
        engine::Log::Error("The template '" + path + "' made nothing");
        return false;
    }
    if (!dynamic_cast<engine::RectTransform*>(&made->transform())) made->transform().SetParent(nullptr, false);
    return true;
}

// The folder of the running binary, so an installed game finds the assets beside it.
std::string ExecutableFolder() {
    char buffer[4096];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return ".";
    return engine::ParentPath(std::string(buffer, static_cast<size_t>(length)));
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (int exitCode = ParseCommandLine(argc, argv, options); exitCode != 0) return exitCode < 0 ? 0 : exitCode;

    engine::RegisterEngineComponents(engine::ClassRegistry::Global());
    game::RegisterGameComponents(engine::ClassRegistry::Global());

    if (!options.skeletonClass.empty()) {
        std::string stub = engine::SkeletonOf(options.skeletonClass);  // an unknown class is logged
        if (stub.empty()) return 1;
        std::fputs(stub.c_str(), stdout);
        return 0;
    }

    engine::Engine engine;
    // The screen exists before the scene: its canvases are laid out for it from the first frame.
    engine::Screen::SetSize(options.width, options.height);

    // A broken script fails before anything runs, naming its line.
    std::optional<app::ScriptRunner> script;
    double scriptLength = 0.0;
    if (!options.scriptPath.empty()) {
        app::ScriptParse parsed = app::LoadScript(options.scriptPath);
        if (!parsed) {
            engine::Log::Error(parsed.error);
            return 1;
        }
        scriptLength = parsed.script.Length();
        script.emplace(engine, std::move(parsed.script));
        // A headless script keeps the play-world clock on its own timeline: the clock moves with
        // the frames the script plays, so timed rules (healing, timers) read alike in every run,
        // however fast the machine runs them.
        if (options.headless) {
            // From a whole second, so the clock's seconds turn at the same frames in every run.
            const int64_t startMs = engine::WallClock::SystemNowUnixMs() / 1000 * 1000;
            const app::ScriptRunner* runner = &*script;
            engine.clock().SetSource([startMs, runner] {
                return startMs + static_cast<int64_t>((runner->now() + runner->clockShift()) * 1000.0);
            });
        }
    }

    // folders
    engine::ApplicationFolders folders =
        engine::ResolveApplicationFolders(options.dataDir, engine::ProcessEnvironment());
    for (const std::string& folder : {folders.data, folders.cache}) {
        if (engine::FileResult made = engine::MakeDirectories(folder); !made) {
            engine::Log::Error(made.error);
            return 1;
        }
    }
    engine::Application::SetFolders(folders);
    engine::CrashHook::Install(folders.data);
    std::string assets = options.assetsDir.empty() ? engine::JoinPath(ExecutableFolder(), "assets") : options.assetsDir;
    if (!engine::DirectoryExists(assets)) engine::Log::Warning("No assets folder at " + assets);
    engine::Application::SetAssetsPath(assets);
    engine::Assets::SetRoot(assets);

    // Each run plays differently; a recording keeps its seed so the replay does not, and a script
    // always plays with the same one, so what it taps is where it was the last time.
    constexpr uint64_t kScriptSeed = 0x5C819'7ED5EEDull;
    const uint64_t seed = script ? kScriptSeed : (static_cast<uint64_t>(std::random_device {}()) << 32) | std::random_device {}();
    engine.random().Seed(seed);
    auto& session = engine.GetSystem<engine::Session>();
    if (!options.recordPath.empty()) {
        if (engine::SessionResult started = session.StartRecording(options.recordPath, seed); !started) {
            engine::Log::Error(started.error);
            return 1;
        }
    } else if (!options.replayPath.empty()) {
        if (!session.StartReplay(options.replayPath)) return 1;  // the reason is logged
        // The recorded input goes in where the window's would; the window's own is dropped meanwhile.
        auto& input = engine.GetSystem<engine::InputSystem>();
        session.SetReplayInputHandler([&input](const std::string& line) { input.InjectRecorded(line); });
    }

    // The one scene: its composition root binds the services, its game controller starts the game.
    // A template shown alone has no services: what it asks of them is logged, and it is drawn
    // as it comes.
    if (!options.renderTemplate.empty()) {
        if (!LoadTemplatePreview(engine, options.renderTemplate)) return 1;
        if (options.frames < 0 && options.seconds < 0.0 && !options.screenshotPath.empty()) options.frames = 2;
    } else if (!engine::SceneLoader::LoadScene(engine, "Main")) {
        return 1;  // the reason is logged
    }

    engine::DisplayOptions display;
    display.mode = options.headless ? engine::DisplayMode::Headless
                   : options.window ? engine::DisplayMode::Window
                                    : engine::DisplayMode::Auto;
    display.screenshotPath = options.screenshotPath;
    display.width = options.width;
    display.height = options.height;
    display.keepPixels = script.has_value();  // for the script's screenshots
    display.stats = options.stats;
    display.assetsPath = assets;
    display.frames = options.frames;
    display.seconds = options.seconds;
    // Without a length of its own a script's run ends a second after its last line: its waits may
    // end it sooner than the longest they could take.
    const bool stopWhenScriptDone = script && options.frames < 0 && options.seconds < 0.0;
    if (stopWhenScriptDone) display.seconds = scriptLength;
    display.headlessDt = kHeadlessDt;
    // A replay without a length runs until its recording ends.
    display.runUntilStopped = !options.replayPath.empty();
    display.runFrame = [&session, &script, stopWhenScriptDone](double dt) {
        if (stopWhenScriptDone && script->done()) return false;
        if (script && !script->BeforeFrame()) return false;  // the script failed: stop here
        if (!session.RunFrame(dt)) return false;
        if (script) script->AfterFrame(dt);
        return true;
    };
    const int displayResult = engine::RunWithDisplay(engine, display);
    bool scriptPassed = true;
    if (script && script->failed()) {
        engine::Log::Error(script->error());
        scriptPassed = false;
    } else if (script && script->linesLeft() > 0) {
        char ended[32];
        std::snprintf(ended, sizeof ended, "%g", script->now());
        engine::Log::Warning(std::string("The run ended at ") + ended + " s with " + std::to_string(script->linesLeft()) +
                             " lines of " + options.scriptPath + " not played");
    }

    engine::Application::Quit();
    engine::SessionResult finished = session.Finish();
    if (!finished) engine::Log::Error(finished.error);
    engine::Log::Info("Ran " + std::to_string(engine.time().frameCount) + " frames");
    // The game's own verdict first: a start-up that failed fails the run whatever else passed.
    if (const int gameCode = engine::Application::exitCode(); gameCode != 0) {
        engine::Log::Error("Exit code " + std::to_string(gameCode) + ": the game could not run (see above)");
        return gameCode;
    }
    return finished && displayResult == 0 && scriptPassed ? 0 : 1;
}
