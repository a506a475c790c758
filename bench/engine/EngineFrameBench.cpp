// The cost of one engine frame against calling the same updates by hand: 10,000 active components,
// 1,000 running tweens and 1,000 pending named calls. Compare BM_EngineFrame with BM_BaselineFrame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

namespace {

constexpr int kComponents = 10000;
constexpr int kTweens = 1000;
constexpr int kNamedCalls = 1000;
constexpr double kDt = 1.0 / 64.0;

class Spinner : public engine::Component {
public:
    void OnUpdate() override {
        _angle += engine::Time::deltaTime() * _speed;
        if (_angle > 360.f) _angle -= 360.f;
    }

private:
    float _speed = 90.f;
    float _angle = 0.f;
};

struct BenchWorld {
    engine::Engine engine;
    std::vector<Spinner*> spinners;

    explicit BenchWorld(bool withTweensAndCalls) {
        engine::Scene& scene = engine.CreateEmptyScene("Bench");
        spinners.reserve(kComponents);
        for (int i = 0; i < kComponents; ++i) {
            engine::GameObject& o = scene.CreateGameObject("Spinner" + std::to_string(i));
            spinners.push_back(o.AddComponent<Spinner>());
        }
        if (withTweensAndCalls) {
            for (int i = 0; i < kTweens; ++i) {
                engine::Tween::Move(spinners[i]->transform(), engine::Vector3(1.f, 2.f, 3.f), 1.f)
                    .SetLoops(-1, engine::LoopType::Yoyo);
            }
            for (int i = 0; i < kNamedCalls; ++i) spinners[i]->CallLater("Later", 1e9, [] {});
        }
        engine.RunFrame(kDt);  // starts everything
    }
};

void BM_EngineFrame(benchmark::State& state) {
    BenchWorld world(true);
    for (auto _ : state) world.engine.RunFrame(kDt);
    state.counters["components"] = kComponents;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

void BM_BaselineFrame(benchmark::State& state) {
    BenchWorld world(false);
    for (auto _ : state) {
        for (Spinner* s : world.spinners) s->OnUpdate();
        benchmark::ClobberMemory();
    }
    state.counters["components"] = kComponents;
}
BENCHMARK(BM_BaselineFrame)->Unit(benchmark::kMicrosecond);

} // namespace
