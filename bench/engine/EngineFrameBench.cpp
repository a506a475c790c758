// One frame of the engine loop under load, beside the bare cost of the same updates.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

namespace {

constexpr int kComponents = 10000;
constexpr int kTweens = 1000;
constexpr int kNamedCalls = 1000;
constexpr double kFrameDt = 1.0 / 64.0;

// The least a component can do each frame.
class Ticker final : public engine::Component {
public:
    void OnUpdate() override { ++_ticks; }
    long ticks() const { return _ticks; }

private:
    long _ticks = 0;
};

// Moves a ticker out and back for ever (as idle bobbing and pulsing do); durations differ so the
// tweens turn on different frames.
void MoveBackAndForth(Ticker& ticker, int index) {
    const float duration = 0.5f + static_cast<float>(index % 64) / 64.f;
    engine::Tween::Move(ticker.transform(), engine::Vector3{1.f, 2.f, 3.f}, duration)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

// A scene of kComponents tickers; kTweens of them, spread over the scene, move back and forth,
// and kNamedCalls others wait on a named call far in the future.
struct LoadedWorld {
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    std::vector<Ticker*> tickers;

    LoadedWorld() {
        engine::Scene& scene = engine->CreateEmptyScene("Bench");
        tickers.reserve(kComponents);
        for (int i = 0; i < kComponents; ++i) {
            engine::GameObject& o = scene.CreateGameObject("Ticker");
            tickers.push_back(o.AddComponent<Ticker>());
        }
        const int tweenStride = kComponents / kTweens, callStride = kComponents / kNamedCalls;
        for (int i = 0; i < kTweens; ++i) MoveBackAndForth(*tickers[i * tweenStride], i);
        for (int i = 0; i < kNamedCalls; ++i) tickers[i * callStride + callStride / 2]->CallLater("Wake", 1e9, [] {});
        engine->RunFrame(kFrameDt);  // every OnStart has run
    }
};

void BM_EngineFrame(benchmark::State& state) {
    LoadedWorld world;
    for (auto _ : state) world.engine->RunFrame(kFrameDt);
    benchmark::DoNotOptimize(world.tickers.front()->ticks());
    state.counters["components"] = kComponents;
    state.counters["tweens"] = engine::Tween::ActiveCount();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// What the engine's update phase does at its least: the same calls, straight from a list.
[[gnu::noinline]] void CallEveryUpdate(const std::vector<engine::Component*>& components) {
    for (engine::Component* c : components) c->OnUpdate();
}

void BM_BaselineFrame(benchmark::State& state) {
    LoadedWorld world;
    std::vector<engine::Component*> components(world.tickers.begin(), world.tickers.end());
    for (auto _ : state) {
        CallEveryUpdate(components);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(world.tickers.front()->ticks());
    state.counters["components"] = kComponents;
}
BENCHMARK(BM_BaselineFrame)->Unit(benchmark::kMicrosecond);

} // namespace

