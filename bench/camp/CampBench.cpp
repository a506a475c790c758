// Drawing the shipped camp with the software rasteriser, beside the floor no renderer can beat:
// writing every pixel of the frame once. The camp's cost should stay a small multiple of it. The
// shipped camp is still sparse, so a camp built in code (a ground, buildings, trees and people,
// seen from above at 45 degrees) stands for a full one, with and without a screen of UI over it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/RegisterComponentsOnce.h"
#include "characters/CharacterView.h"
#include "core/GameController.h"
#include "core/IGameStage.h"
#include "data/items/CharacterProfile.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/items/ItemTool.h"
#include "data/orders/IOrder2.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/CharacterData.h"
#include "data/saves/PlayerLogic.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Framebuffer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "location/ResourceView.h"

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
        benchsupport::RegisterComponentsOnce();
        char pattern[] = "/tmp/camp_bench.XXXXXX";
        dataDir = ::mkdtemp(pattern);
        engine = std::make_unique<engine::Engine>();
        engine::Application::SetFolders({dataDir + "/data", dataDir + "/cache"});
        engine::Assets::SetRoot(AssetsRoot());
        engine::Application::SetAssetsPath(AssetsRoot());
        engine::Screen::SetSize(kWidth, kHeight);
        if (!engine::SceneLoader::LoadScene(*engine, "Main")) std::abort();
        for (int i = 0; i < 5 * 60; ++i) engine->RunFrame(kFrameDt);  // the start-up and the fader are done
        // A camp that did not open would measure an empty screen.
        auto* controller = engine->scene().FindFirst<game::GameController>();
        if (!controller || !controller->CurStage() || !engine::Camera::main()) {
            engine::Log::Error("The camp did not open: nothing to measure");
            std::abort();
        }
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

// A full camp built in code: a large ground, a dozen houses with roofs, forty trees and twenty
// people (capsules), under a perspective camera looking down at 45 degrees.
struct SyntheticCamp {
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    engine::SoftwareRenderer renderer{AssetsRoot()};
    uint32_t seed = 0x2468ACEu;

    SyntheticCamp() {
        engine::Screen::SetSize(kWidth, kHeight);
        engine->CreateEmptyScene("SyntheticCamp");
        auto& cam = Create("Main Camera");
        cam.SetTag(engine::Camera::kMainCameraTag);
        cam.AddComponent<engine::Camera>();
        cam.transform().SetPosition({0, 22, -22});
        cam.transform().SetEulerAngles({45, 0, 0});

        Shape("Ground", engine::PrimitiveType::Box, {0, -0.5f, 10}, {200, 1, 200}, {0.35f, 0.55f, 0.25f, 1.f});
        for (int i = 0; i < 12; ++i) {
            float x = -24.f + static_cast<float>(i % 4) * 16.f + Jitter(2.f), z = -6.f + static_cast<float>(i / 4) * 14.f + Jitter(2.f);
            float yaw = Jitter(30.f);
            engine::Vector3 size{5.f + Jitter(1.f), 3.f + Jitter(0.5f), 4.f + Jitter(1.f)};
            auto& house = Shape("House", engine::PrimitiveType::Box, {x, size.y * 0.5f, z}, size, {0.75f, 0.6f, 0.45f, 1.f});
            house.transform().SetEulerAngles({0, yaw, 0});
            // A gable roof: a box turned 45 degrees about the ridge, sunk half into the walls.
            float side = size.x * 0.72f;
            auto& roof = Shape("Roof", engine::PrimitiveType::Box, {x, size.y, z}, {side, side, size.z * 1.1f}, {0.6f, 0.2f, 0.15f, 1.f});
            roof.transform().SetEulerAngles({0, yaw, 45});
        }
        for (int i = 0; i < 40; ++i) {
            float x = Jitter(45.f), z = 10.f + Jitter(30.f);
            Shape("Trunk", engine::PrimitiveType::Cylinder, {x, 1.f, z}, {0.5f, 2.f, 0.5f}, {0.45f, 0.3f, 0.15f, 1.f});
            float crown = 2.f + Jitter(0.5f);
            Shape("Crown", engine::PrimitiveType::Sphere, {x, 2.f + crown * 0.4f, z}, {crown, crown * 1.3f, crown}, {0.2f, 0.5f, 0.2f, 1.f});
        }
        for (int i = 0; i < 20; ++i) {
            float x = Jitter(20.f), z = Jitter(15.f);
            engine::Color shirt{0.3f + Jitter(0.2f), 0.4f + Jitter(0.2f), 0.7f + Jitter(0.2f), 1.f};
            Shape("Body", engine::PrimitiveType::Cylinder, {x, 0.9f, z}, {0.6f, 1.f, 0.6f}, shirt);
            Shape("Feet", engine::PrimitiveType::Sphere, {x, 0.4f, z}, {0.6f, 0.6f, 0.6f}, shirt);
            Shape("Head", engine::PrimitiveType::Sphere, {x, 1.4f, z}, {0.6f, 0.6f, 0.6f}, {0.9f, 0.75f, 0.6f, 1.f});
        }
    }

    // A main screen over the camp: a panel across the whole screen and a dozen labelled buttons.
    void AddFullScreenPanel() {
        auto& canvas = engine::CreateUIObject(engine->scene(), "Canvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::GraphicRaycaster>();
        auto& panel = engine::CreateUIObject(engine->scene(), "Panel", &canvas);
        static_cast<engine::RectTransform&>(panel.transform()).Stretch();
        panel.AddComponent<engine::Image>()->SetColor({0.1f, 0.1f, 0.15f, 0.8f});
        for (int i = 0; i < 12; ++i) {
            auto& b = engine::CreateUIObject(engine->scene(), "Button", &panel);
            auto& rt = static_cast<engine::RectTransform&>(b.transform());
            rt.SetAnchors({0, 0}, {0, 0});
            rt.SetPivot({0, 0});
            rt.SetSizeDelta({280, 90});
            rt.SetAnchoredPosition({60.f + static_cast<float>(i % 4) * 300.f, 120.f + static_cast<float>(i / 4) * 170.f});
            b.AddComponent<engine::Image>()->SetColor({0.95f, 0.75f, 0.2f, 1.f});
            b.AddComponent<engine::Button>();
            auto& label = engine::CreateUIObject(engine->scene(), "Label", &b);
            static_cast<engine::RectTransform&>(label.transform()).Stretch();
            auto* text = label.AddComponent<engine::Text>();
            text->SetText("Button " + std::to_string(i + 1));
            text->fontSize = 32;
            text->SetColor(engine::Color::white());
            text->alignment = engine::TextAnchor::MiddleCenter;
        }
    }

    engine::GameObject& Create(std::string name) { return engine->scene().CreateGameObject(std::move(name)); }
    engine::GameObject& Shape(std::string name, engine::PrimitiveType mesh, engine::Vector3 at, engine::Vector3 size, engine::Color color) {
        auto& o = Create(std::move(name));
        o.transform().SetPosition(at);
        auto* r = o.AddComponent<engine::MeshRenderer>();
        r->mesh = mesh;
        r->size = size;
        r->SetColor(color);
        return o;
    }
    // A repeatable offset in [-range, range].
    float Jitter(float range) {
        seed = seed * 1664525u + 1013904223u;
        return (static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.f - 1.f) * range;
    }
    void Render() { renderer.Render(engine->scene()); }
};

void RenderSynthetic(benchmark::State& state, SyntheticCamp& camp) {
    camp.engine->RunFrame(kFrameDt);
    camp.Render();  // text caches are warm
    for (auto _ : state) {
        camp.Render();
        benchmark::DoNotOptimize(camp.renderer.framebuffer()->data());
    }
    state.counters["triangles"] = camp.renderer.rasterizer().trianglesDrawn;
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// One pass writing every pixel of the frame: what a frame costs at the least. Its loops are
// aligned: left where the code around them happens to put them, a store loop across a 32-byte
// line ran at half speed in some builds, which moved the floor (and every ratio to it) twofold.
[[gnu::noinline, gnu::optimize("align-loops=32")]] void CampFillScreenOnce(engine::Framebuffer& fb, uint32_t pixel) {
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = fb.Row(y);
        for (int x = 0; x < kWidth; ++x) std::memcpy(row + 4 * x, &pixel, sizeof pixel);
    }
}

void BM_FillScreen(benchmark::State& state) {
    engine::Framebuffer fb;
    fb.Resize(kWidth, kHeight);
    uint32_t pixel = 0xFF204060u;
    for (auto _ : state) {
        CampFillScreenOnce(fb, ++pixel);  // a new colour each frame, so no pass can be skipped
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
    state.counters["culled"] = camp.renderer->rasterizer().trianglesCulled;
    state.counters["offscreen"] = camp.renderer->rasterizer().renderersCulled;
    state.counters["reused"] = camp.renderer->rasterizer().renderersReused;
    state.counters["bands"] = camp.renderer->rasterizer().bandsReused;
    state.counters["finished"] = camp.renderer->rasterizer().tilesFinished;
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_CampRender)->Unit(benchmark::kMicrosecond);

void BM_SyntheticCampRender(benchmark::State& state) {
    SyntheticCamp camp;
    RenderSynthetic(state, camp);
}
BENCHMARK(BM_SyntheticCampRender)->Unit(benchmark::kMicrosecond);

void BM_FullScreenPanel(benchmark::State& state) {
    SyntheticCamp camp;
    camp.AddFullScreenPanel();
    RenderSynthetic(state, camp);
}
BENCHMARK(BM_FullScreenPanel)->Unit(benchmark::kMicrosecond);

// A whole frame of a busy camp, as a player sees it: the shipped camp with its buildings, twenty
// characters each walking to, felling or carrying from a resource, and the main screen over it;
// the frame's update and its drawing both count.
void BM_CampFrame(benchmark::State& state) {
    BootedCamp camp;
    engine::Scene& scene = camp.engine->scene();
    auto* logic = scene.FindFirst<game::PlayerLogic>();
    const auto* design = scene.FindFirst<game::IGameData>();
    const game::CharacterProfile* base = design ? design->GetCharacter("id-character-gustav") : nullptr;
    const auto* axe = design ? dynamic_cast<const game::EquipmentItemProfile*>(design->GetItemProfile("id-item-tool-axe1")) : nullptr;
    if (!logic || !base || !axe) {
        state.SkipWithError("the shipped camp lacks its logic, its first character or the axe");
        return;
    }
    // Helpers for the two the camp starts with: copies of the first, standing in a block beside it.
    constexpr int kCharacters = 20;
    std::vector<std::unique_ptr<game::CharacterProfile>> profiles;
    const int extra = kCharacters - static_cast<int>(logic->Characters().size());
    for (int i = 0; i < extra; ++i) {
        auto& p = *profiles.emplace_back(std::make_unique<game::CharacterProfile>());
        p.SetId("id-character-bench-" + std::to_string(i));
        p.SetNameTextId(base->NameTextId());
        p.SetTemplate(base->Template());
        p.SetFirstHPValue(base->FirstHPValue());
        p.SetFirstEnergyValue(base->FirstEnergyValue());
        p.SetFirstSpawnPoint(base->FirstSpawnPoint() + engine::Vector3(static_cast<float>(i % 6) - 2.5f, 0.f, static_cast<float>(i / 6) + 1.f));
        p.SetShirtColor(engine::Color(0.2f + 0.04f * static_cast<float>(i), 0.5f, 0.9f - 0.04f * static_cast<float>(i), 1.f));
        logic->AddCharacter(p);
    }
    game::ItemTool tool(axe, 1);
    for (game::CharacterData* c : logic->Characters()) c->Equipment().Equip(&tool, design);
    logic->AddOrderSlots(kCharacters);
    int orders = 0;
    for (game::ResourceView* resource : scene.FindAll<game::ResourceView>()) {
        if (orders == kCharacters) break;
        if (logic->CreateOrder(game::Order2Type::Mining, {static_cast<game::IResourceView*>(resource)})) ++orders;
    }
    if (orders < kCharacters) {
        state.SkipWithError("not every character could be given an order");
        return;
    }
    for (int i = 0; i < 60; ++i) camp.engine->RunFrame(kFrameDt);  // every order has its character on the way
    camp.renderer->Render(scene);
    for (auto _ : state) {
        camp.engine->RunFrame(kFrameDt);
        camp.renderer->Render(scene);
        benchmark::DoNotOptimize(camp.renderer->framebuffer()->data());
    }
    int working = 0;
    for (game::IOrder2* order : logic->Orders()) working += order->MyActor() ? 1 : 0;
    state.counters["characters"] = static_cast<double>(logic->Characters().size());
    state.counters["orders"] = orders;
    state.counters["working"] = working;
    state.counters["triangles"] = camp.renderer->rasterizer().trianglesDrawn;
    state.counters["reused"] = camp.renderer->rasterizer().renderersReused;
    state.counters["bands"] = camp.renderer->rasterizer().bandsReused;
    state.counters["finished"] = camp.renderer->rasterizer().tilesFinished;
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
// Ten seconds of play: long enough to measure, short enough that the felling is still going on.
BENCHMARK(BM_CampFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace
