// The battle's fight simulated to its end headless, by the size of the armies: the cost of a unit
// should barely grow with the number of units around it (the searches run on the states' periods,
// never every step). And one rendered battle frame (the shipped battle scene with ten fighters,
// their health bars and the battle screen) beside the floor no renderer can beat: writing every
// pixel of the frame once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "battle/BattleSimulation.h"
#include "battle/UnitController.h"
#include "bench/RegisterComponentsOnce.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Framebuffer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kFrameDt = 1.0 / 60.0;

std::string AssetsRoot() {
    if (const char* env = std::getenv("BRAMBLEHOLT_ASSETS")) return env;
    return BRAMBLEHOLT_ASSETS_DIR;
}

// A side of `count` fighters in rows of five, facing the other across the field.
game::BattleArmy BenchArmy(bool player, int count) {
    game::BattleArmy army;
    for (int i = 0; i < count; ++i) {
        game::BattleUnitDesc d;
        d.kind = player ? game::BattleUnitKind::PlayerCharacter : game::BattleUnitKind::Mob;
        d.hp = d.maxHp = d.barFullHp = player ? 1000.f : 300.f + 20.f * static_cast<float>(i % 3);
        d.damage = player ? 30.f : 25.f;
        d.movementSpeed = player ? 2.f : 1.5f;
        d.position = {static_cast<float>(i % 5) * 2.f - 4.f, 0.f, (player ? -1.f : 1.f) * (5.f + 2.f * static_cast<float>(i / 5))};
        army.push_back(d);
    }
    return army;
}

void RunBattle(benchmark::State& state, int perSide) {
    const game::BattleArmy players = BenchArmy(true, perSide);
    const game::BattleArmy enemies = BenchArmy(false, perSide);
    int64_t steps = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        game::BattleSimulation sim(players, enemies, seed++);
        sim.StartBattle();
        if (!sim.RunToEnd()) state.SkipWithError("the battle did not end");
        steps += sim.Tick();
        benchmark::DoNotOptimize(sim.TraceDigest());
    }
    // per unit and simulated step, so armies of different sizes compare directly
    state.SetItemsProcessed(steps * 2 * perSide);
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
}

void BM_Battle5v5(benchmark::State& state) { RunBattle(state, 5); }
BENCHMARK(BM_Battle5v5)->Unit(benchmark::kMicrosecond);

void BM_Battle20v20(benchmark::State& state) { RunBattle(state, 20); }
BENCHMARK(BM_Battle20v20)->Unit(benchmark::kMicrosecond);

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

// The shipped battle scene (the bundle's source template) with five fighters a side on their
// places, their bars over them and the battle screen on top.
void BM_BattleFrame(benchmark::State& state) {
    benchsupport::RegisterComponentsOnce();
    auto engine = std::make_unique<engine::Engine>();
    engine::Assets::SetRoot(AssetsRoot());
    engine::Application::SetAssetsPath(AssetsRoot());
    engine::Screen::SetSize(kWidth, kHeight);
    engine->CreateEmptyScene("BattleBench");
    std::ifstream file(AssetsRoot() + "/bundle-sources/Battle/Battle.json");
    std::stringstream text;
    text << file.rdbuf();
    auto tpl = engine::TemplateAsset::Parse(text.str(), "Battle", "Battle.json");
    engine::GameObject* battle = tpl ? engine::Instantiate(*tpl) : nullptr;
    if (!battle) {
        state.SkipWithError("the battle template does not load");
        return;
    }
    battle->SetActive(true);
    if (engine::GameObject* ui = battle->Find("BattleUI")) ui->SetActive(true);
    auto place = [&](const char* tplPath, const char* rootPath, int count, bool player) {
        engine::GameObject* unitTpl = battle->Find(tplPath);
        engine::GameObject* root = battle->Find(rootPath);
        if (!unitTpl || !root) return;
        for (int i = 0; i < count && i < static_cast<int>(root->transform().childCount()); ++i) {
            engine::GameObject* unit = engine::Instantiate(*unitTpl, engine::Placement{root});
            unit->SetActive(true);
            game::BattleUnitDesc desc = BenchArmy(player, count)[static_cast<size_t>(i)];
            desc.playerSide = player;
            desc.position = root->transform().GetChild(static_cast<size_t>(i))->position();
            desc.hp = desc.maxHp * 0.6f;
            unit->GetComponent<game::UnitController>()->Setup(desc, {});
        }
    };
    place("UnitTemplates/PlayerUnit", "PlayerArmyRoot/StayPoints", 5, true);
    place("UnitTemplates/Mob", "EnemyArmyRoot/StayPoints", 5, false);
    engine::SoftwareRenderer renderer(AssetsRoot());
    engine->RunFrame(kFrameDt);
    engine->RunFrame(kFrameDt);
    renderer.Render(engine->scene());  // text and sprite caches are warm
    for (auto _ : state) {
        renderer.Render(engine->scene());
        benchmark::DoNotOptimize(renderer.framebuffer()->data());
    }
    state.counters["triangles"] = renderer.rasterizer().trianglesDrawn;
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
