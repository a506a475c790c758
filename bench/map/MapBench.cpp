// A frame of the adventure map as a player sees it: the shipped first map with its fog over it,
// the van driving up and down the open road (the fog lifting around it as it goes) and the map
// screen over it, the frame's update and its drawing both counted; beside it the floor no
// renderer can beat, writing every pixel of the frame once. The map's frame should stay within
// a dozen of those.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/RegisterComponentsOnce.h"
#include "core/GameController.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Framebuffer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "map/AdvMapMovement.h"
#include "map/AdventureMapController.h"
#include "map/AdventureMapPlayer.h"
#include "map/FogOfWarController.h"

namespace {

constexpr int kMapWidth = 1280;
constexpr int kMapHeight = 720;
constexpr double kMapFrameDt = 1.0 / 60.0;
// Two spots on the road that is open from the start: the van drives from one to the other.
const engine::Vector3 kRoadWest{-6.f, 0.f, -4.f};
const engine::Vector3 kRoadEast{-2.5f, 0.f, -4.f};

std::string MapBenchAssetsRoot() {
    if (const char* env = std::getenv("BRAMBLEHOLT_ASSETS")) return env;
    return BRAMBLEHOLT_ASSETS_DIR;
}

// One pass writing every pixel of the frame: what a frame costs at the least. Its loops are
// aligned: left where the code around them happens to put them, a store loop across a 32-byte
// line ran at half speed in some builds, which moved the floor (and every ratio to it) twofold.
[[gnu::noinline, gnu::optimize("align-loops=32")]] void FillScreenOnce(engine::Framebuffer& fb, uint32_t pixel) {
    for (int y = 0; y < kMapHeight; ++y) {
        uint8_t* row = fb.Row(y);
        for (int x = 0; x < kMapWidth; ++x) std::memcpy(row + 4 * x, &pixel, sizeof pixel);
    }
    benchmark::DoNotOptimize(fb.data());
    benchmark::ClobberMemory();
}

// The profile a player has on first opening the map: the camp story played through, the van
// repaired, nothing of the map seen yet. (A new profile would open the map under the camp's
// opening storm, whose tint over the whole screen no player sees on the map.)
std::filesystem::path MapBenchProfile() {
    return std::filesystem::path(BRAMBLEHOLT_ASSETS_DIR).parent_path() / "tests" / "play" / "profiles" / "van_ready.json";
}

// The Main scene booted on that profile, past its start-up, with the map opened and the software
// renderer installed but not drawing on its own.
struct BootedMap {
    std::string dataDir;
    std::unique_ptr<engine::Engine> engine;
    engine::SoftwareRenderer* renderer = nullptr;
    game::AdventureMapController* map = nullptr;
    bool headingEast = true;

    BootedMap() {
        benchsupport::RegisterComponentsOnce();
        char pattern[] = "/tmp/map_bench.XXXXXX";
        dataDir = ::mkdtemp(pattern);
        engine = std::make_unique<engine::Engine>();
        engine::Application::SetFolders({dataDir + "/data", dataDir + "/cache"});
        std::error_code copied;
        std::filesystem::create_directories(dataDir + "/data", copied);
        std::filesystem::copy_file(MapBenchProfile(), dataDir + "/data/profile.json", copied);
        if (copied) {
            engine::Log::Error("No profile to open the map with at " + MapBenchProfile().string() + ": " + copied.message());
            std::abort();
        }
        engine::Assets::SetRoot(MapBenchAssetsRoot());
        engine::Application::SetAssetsPath(MapBenchAssetsRoot());
        engine::Screen::SetSize(kMapWidth, kMapHeight);
        if (!engine::SceneLoader::LoadScene(*engine, "Main")) std::abort();
        for (int i = 0; i < 5 * 60; ++i) engine->RunFrame(kMapFrameDt);
        auto* controller = engine->scene().FindFirst<game::GameController>();
        if (!controller) std::abort();
        controller->OpenAdventureMap();
        for (int i = 0; i < 3 * 60; ++i) engine->RunFrame(kMapFrameDt);  // behind the fader and out again
        map = engine->scene().FindFirst<game::AdventureMapController>();
        if (!map || !map->Active() || !map->MapPlayer() || !engine->scene().FindFirst<game::FogOfWarController>()) {
            engine::Log::Error("The map did not open with its van and fog: nothing to measure");
            std::abort();
        }
        auto software = std::make_unique<engine::SoftwareRenderer>(MapBenchAssetsRoot());
        renderer = software.get();
        auto& renders = engine->GetSystem<engine::RenderSystem>();
        renders.SetRenderer(std::move(software));
        renders.renderEveryFrame = false;
    }
    ~BootedMap() {
        engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    // The van, once it stands, is sent to the other end of the road, as taps on the ground do.
    void KeepTheVanDriving() {
        game::AdvMapMovement* movement = map->MapPlayer()->Movement();
        if (movement && movement->IsMoving()) return;
        map->OnClickOnGround(headingEast ? kRoadEast : kRoadWest);
        headingEast = !headingEast;
    }
    void Frame() {
        KeepTheVanDriving();
        engine->RunFrame(kMapFrameDt);
        renderer->Render(engine->scene());
    }
};

void BM_FillScreen(benchmark::State& state) {
    engine::Framebuffer fb;
    fb.Resize(kMapWidth, kMapHeight);
    uint32_t pixel = 0xFF204060u;
    for (auto _ : state) FillScreenOnce(fb, ++pixel);  // a new colour each frame, so no pass can be skipped
    state.SetItemsProcessed(state.iterations() * kMapWidth * kMapHeight);
}
BENCHMARK(BM_FillScreen)->Unit(benchmark::kMicrosecond);

// One update and one drawing of the map with the van on the move ("driving": the share of frames
// with the van under way); it should stay within 12 times BM_FillScreen.
void BM_MapFrame(benchmark::State& state) {
    BootedMap booted;
    for (int i = 0; i < 30; ++i) booted.Frame();  // caches warm, the van under way
    int frames = 0;
    int drivingFrames = 0;
    for (auto _ : state) {
        booted.Frame();
        benchmark::DoNotOptimize(booted.renderer->framebuffer()->data());
        ++frames;
        game::AdvMapMovement* movement = booted.map->MapPlayer()->Movement();
        if (movement && movement->IsMoving()) ++drivingFrames;
    }
    state.counters["driving"] = frames > 0 ? static_cast<double>(drivingFrames) / frames : 0.0;
    state.counters["triangles"] = booted.renderer->rasterizer().trianglesDrawn;
    state.counters["polygons"] = booted.renderer->rasterizer().polygonsQueued;  // set up and filled: fewer where rows of fog join
    state.SetItemsProcessed(state.iterations() * kMapWidth * kMapHeight);
}
// Ten seconds of driving: the van goes up and down the road a few times.
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace
