// Drawing the shipped camp with the software rasteriser, beside the floor no renderer can beat:
// writing every pixel of the frame once. The camp's cost should stay a small multiple of it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/RegisterGameComponents.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/RegisterEngineComponents.h"
#include "engine/render/Framebuffer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kFrameDt = 1.0 / 60.0;

// Where the shipped assets are: beside the source tree this program was built from.
std::string AssetsRoot() {
    if (const char* env = std::getenv("BRAMBLEHOLT_ASSETS")) return env;
    return BRAMBLEHOLT_ASSETS_DIR;
}

// The Main scene booted on a new profile in a temporary data folder, past its start-up, with the
// software renderer installed but not drawing on its own.
struct BootedCamp {
    std::string dataDir;
    std::unique_ptr<engine::Engine> engine;
    engine::SoftwareRenderer* renderer = nullptr;

    BootedCamp() {
        static bool registered = false;
        if (!registered) {
            engine::RegisterEngineComponents(engine::ClassRegistry::Global());
            game::RegisterGameComponents(engine::ClassRegistry::Global());
            registered = true;
        }
        char pattern[] = "/tmp/camp_bench.XXXXXX";
        dataDir = ::mkdtemp(pattern);
        engine = std::make_unique<engine::Engine>();
        engine::Application::SetFolders({dataDir + "/data", dataDir + "/cache"});
        engine::Assets::SetRoot(AssetsRoot());
        engine::Application::SetAssetsPath(AssetsRoot());
        engine::Screen::SetSize(kWidth, kHeight);
        if (!engine::SceneLoader::LoadScene(*engine, "Main")) std::abort();
        for (int i = 0; i < 5 * 60; ++i) engine->RunFrame(kFrameDt);  // the start-up and the fader are done
        auto software = std::make_unique<engine::SoftwareRenderer>(AssetsRoot());
        renderer = software.get();
        auto& renders = engine->GetSystem<engine::RenderSystem>();
        renders.SetRenderer(std::move(software));
        renders.renderEveryFrame = false;
    }
    ~BootedCamp() {
        engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
};

void BM_FillScreen(benchmark::State& state) {
    engine::Framebuffer fb;
    fb.Resize(kWidth, kHeight);
    uint32_t pixel = 0xFF204060u;
    for (auto _ : state) {
        ++pixel;  // a new colour each frame, so no pass can be skipped
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = fb.Row(y);
            for (int x = 0; x < kWidth; ++x) std::memcpy(row + 4 * x, &pixel, sizeof pixel);
        }
        benchmark::DoNotOptimize(fb.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_FillScreen)->Unit(benchmark::kMicrosecond);

void BM_CampRender(benchmark::State& state) {
    BootedCamp camp;
    engine::Scene& scene = camp.engine->scene();
    camp.renderer->Render(scene);  // text and sprite caches are warm
    for (auto _ : state) {
        camp.renderer->Render(scene);
        benchmark::DoNotOptimize(camp.renderer->framebuffer()->data());
    }
    state.counters["triangles"] = camp.renderer->rasterizer().trianglesDrawn;
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_CampRender)->Unit(benchmark::kMicrosecond);

} // namespace
