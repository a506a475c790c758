// Showing a drawn frame in a window, beside the floor no window can beat: copying the frame's
// bytes once. Presenting should stay within a small multiple of that copy. The window needs a
// display; where there is none, run this under a virtual one:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/engine_bench --benchmark_filter=Frame/
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Display.h"
#include "engine/render/Framebuffer.h"
#include "engine/render/WindowRenderer.h"
#include "engine/scene/Scene.h"

namespace {

void FrameSizes(benchmark::internal::Benchmark* b) {
    b->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
}

void BM_CopyFrame(benchmark::State& state) {
    engine::Framebuffer frame;
    frame.Resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    frame.Fill({40, 90, 160, 255});
    const size_t bytes = static_cast<size_t>(frame.width()) * static_cast<size_t>(frame.height()) * 4;
    std::vector<uint8_t> copy(bytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.data(), bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_CopyFrame)->Apply(FrameSizes);

// The frame is drawn once; each iteration shows it again, all the way to the display server.
void BM_PresentFrame(benchmark::State& state) {
    if (!engine::DisplayAvailable()) {
        state.SkipWithError("no display: run it under xvfb-run");
        return;
    }
    engine::Engine engine;
    engine::Scene& scene = engine.CreateEmptyScene("Present");
    engine::WindowRenderer window("present bench", static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!window.isOpen()) {
        state.SkipWithError("no window could be opened");
        return;
    }
    window.Render(scene);
    const engine::Framebuffer& frame = *window.framebuffer();
    if (frame.width() != state.range(0) || frame.height() != state.range(1)) {
        state.SkipWithError("the window was not given the size asked for");
        return;
    }
    for (auto _ : state) window.Present();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * frame.width() * frame.height() * 4);
}
BENCHMARK(BM_PresentFrame)->Apply(FrameSizes);

} // namespace
