// The camp's wild animals: they idle and wander inside their zone for as long as the camp runs,
// a hunted one fights back, dies and goes, and the spawner puts a new one where the camera does
// not look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TestWorld.h"
#include "characters/CharacterMovement.h"
#include "data/items/AnimalProfile.h"
#include "data/items/GameData.h"
#include "data/items/GameDataTables.h"
#include "engine/assets/Assets.h"
#include "engine/camera/Camera.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/PathfindingSystem.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Files.h"
#include "engine/scene/Scene.h"
#include "location/SpawnZone.h"
#include "location/animals/AnimalController.h"
#include "location/animals/AnimalSpawner.h"
#include "location/animals/AnimalStateIdle.h"

using namespace game;
using engine::Vector3;

namespace {

constexpr const char* kWalker = R"({
    "name": "Walker", "id": "self",
    "components": {
        "BoxCollider": {"size": [0.6, 0.8, 1.0], "center": [0, 0.4, 0]},
        "PathAgent": {"_speed": 2, "_stoppingDistance": 0.25},
        "CharacterMovement": {"_ai": "#self", "_animationController": "#self", "_faceTargetAtEnd": false},
        "AnimalAnimationController": {},
        "AnimalController": {"_profile": "id-animal-walker", "stateRoots": ["#idle", "#walk", "#attacked", "#die"],
                             "_movement": "#self", "_animationController": "#self", "_targetPoint": "#target"}
    },
    "children": [
        {"name": "TargetPoint", "id": "target"},
        {"name": "Idle", "id": "idle", "components": {"AnimalStateIdle": {}}},
        {"name": "Walk", "id": "walk", "components": {"AnimalStateWalk": {}}},
        {"name": "Attacked", "id": "attacked", "components": {"AnimalStateAttacked": {}}},
        {"name": "Die", "id": "die", "components": {"AnimalStateDie": {}}}
    ]})";

// Open ground of 40 x 40 units, a walker kind in the design data, zones and a spawner over them.
struct AnimalWorld {
    testsupport::TestWorld world;
    std::unique_ptr<engine::ScopedAssetRoot> root;
    GameData* gameData = nullptr;
    engine::Camera* camera = nullptr;
    AnimalSpawner* spawner = nullptr;
    std::vector<CubeSpawnZone*> zones;

    AnimalWorld() {
        const std::string file = world.TempDir() + "/resources/Test/Walker.json";
        engine::MakeDirectories(world.TempDir() + "/resources/Test");
        std::ofstream(file) << kWalker;
        root = std::make_unique<engine::ScopedAssetRoot>(world.TempDir());
        GameDataTables tables;
        auto walker = std::make_unique<AnimalProfile>();
        walker->SetId("id-animal-walker");
        walker->SetTemplate(engine::TemplateRef("Test/Walker"));
        walker->SetMoveSpeed(2.f);
        tables.animals.push_back(std::move(walker));
        gameData = &world.CreateWith<GameData>("GameData");
        gameData->SetTables(std::move(tables));
        engine::GridGraphConfig ground;
        ground.width = 80;
        ground.depth = 80;
        ground.cellSize = 0.5f;
        ground.origin = {-20.f, 0.f, -20.f};
        engine::PathfindingSystem::Current().SetGraph(0, ground);
        // Looks down on the origin from the south.
        engine::GameObject& eye = world.Create("Camera");
        eye.transform().SetPosition({0.f, 12.f, -14.f});
        eye.transform().SetEulerAngles({45.f, 0.f, 0.f});
        camera = eye.AddComponent<engine::Camera>();
    }
    ~AnimalWorld() { engine::Assets::ClearCache(); }

    CubeSpawnZone* Zone(Vector3 at, Vector3 scale) {
        auto& zone = world.CreateWith<CubeSpawnZone>("Zone" + std::to_string(zones.size()));
        zone.transform().SetPosition(at);
        zone.transform().SetLocalScale(scale);
        zones.push_back(&zone);
        return &zone;
    }
    // A spawner of `count` walkers over the zones made so far; they appear at its start.
    AnimalSpawner& Spawner(int count) {
        spawner = &world.CreateWith<AnimalSpawner>("Animals");
        AnimalSpawnInfo info;
        info.Profile = "id-animal-walker";
        info.Count = count;
        for (CubeSpawnZone* z : zones) info.SpawnZones.emplace_back(z);
        spawner->SetSpawnInfos({info});
        spawner->SetGameData(gameData);
        spawner->SetCamera(camera);
        world.Step(2);
        for (AnimalController* a : Living()) a->SetGameData(gameData);
        return *spawner;
    }
    std::vector<AnimalController*> Living() const { return spawner->SpawnedAnimals("id-animal-walker"); }
};

// Whether a point is inside a zone's box on the ground, give or take `slack`.
bool Inside(const SpawnZone& zone, Vector3 p, float slack) {
    const Vector3 c = zone.transform().position();
    const Vector3 s = zone.transform().localScale();
    return std::fabs(p.x - c.x) <= s.x / 2.f + slack && std::fabs(p.z - c.z) <= s.z / 2.f + slack;
}

} // namespace

TEST(CampAnimals, AnimalsWanderInsideTheirZoneAndNeverLeaveIt) {
    for (uint64_t seed : {1u, 2u, 3u, 17u, 90210u}) {
        SCOPED_TRACE(seed);
        AnimalWorld w;
        engine::Random::Shared().Seed(seed);
        w.Zone({-8.f, 0.f, 0.f}, {6.f, 1.f, 4.f});
        w.Zone({9.f, 0.f, 6.f}, {4.f, 1.f, 7.f});
        w.Spawner(4);
        std::vector<AnimalController*> animals = w.Living();
        ASSERT_EQ(animals.size(), 4u);
        std::vector<Vector3> start;
        std::vector<float> travelled(animals.size(), 0.f);
        for (AnimalController* a : animals) start.push_back(a->transform().position());
        std::vector<Vector3> last = start;
        // Two minutes of camp, looked at every eighth of a second.
        for (int step = 0; step < 120 * 8; ++step) {
            w.world.Step(8);
            for (size_t i = 0; i < animals.size(); ++i) {
                const Vector3 p = animals[i]->transform().position();
                ASSERT_TRUE(Inside(*animals[i]->GetSpawnZone(), p, 0.3f))
                    << animals[i]->GetName() << " at " << p.x << ", " << p.z << " after " << step / 8.f << " s";
                travelled[i] += Vector3::Distance(p, last[i]);
                last[i] = p;
            }
        }
        // ... and they did wander, not stand.
        for (size_t i = 0; i < animals.size(); ++i) EXPECT_GT(travelled[i], 8.f) << animals[i]->GetName();
    }
}

TEST(CampAnimals, AnIdleLastsTwoToFourSecondsAndLeavingItEarlyCancelsTheWalk) {
    AnimalWorld w;
    w.Zone({0.f, 0.f, 0.f}, {8.f, 1.f, 8.f});
    w.Spawner(1);
    AnimalController& animal = *w.Living().front();
    const int idle = static_cast<int>(AnimalState::Idle);
    std::vector<double> idles;
    double idleSince = -1.0;
    int previous = animal.State();
    for (int frame = 0; frame < 64 * 60; ++frame) {
        w.world.Step();
        const int now = animal.State();
        if (now == previous) continue;
        if (now == idle) idleSince = engine::Time::time();
        else if (previous == idle && idleSince >= 0.0) idles.push_back(engine::Time::time() - idleSince);
        previous = now;
    }
    ASSERT_GE(idles.size(), 5u);
    for (double d : idles) {
        EXPECT_GE(d, 2.0 - 1e-6);
        EXPECT_LE(d, 4.0 + 2.0 * testsupport::TestWorld::kDt);   // the switch lands on the next frame
    }

    // A hunter comes while it idles: it stays to fight, the pending walk is gone.
    while (animal.State() != idle) w.world.Step();
    engine::GameObject& hunter = w.world.Create("Hunter");
    hunter.transform().SetPosition(animal.transform().position() + Vector3{1.f, 0.f, 0.f});
    animal.OnHuntStarted(&hunter.transform(), 5.f);
    w.world.StepSeconds(6.0);
    EXPECT_EQ(animal.State(), static_cast<int>(AnimalState::Attacked));
    EXPECT_FALSE(animal.GetComponentInChildren<AnimalStateIdle>(true)->IsCallPending("Move"));
    // The hunter gave up: back to idling and wandering.
    animal.OnHuntStopped();
    w.world.StepSeconds(0.1);
    EXPECT_EQ(animal.State(), idle);
}

TEST(CampAnimals, AHuntedAnimalDiesGoesAndIsReplacedInAZoneFarthestFromTheView) {
    struct Case {
        int zones;
        int farthest;   // how many of the farthest zones a replacement may take
    };
    for (const Case c : {Case{5, 1}, Case{9, 3}}) {
        SCOPED_TRACE(c.zones);
        AnimalWorld w;
        // In a row going away from the camera.
        for (int i = 0; i < c.zones; ++i) w.Zone({0.f, 0.f, -12.f + 3.5f * static_cast<float>(i)}, {2.f, 1.f, 2.f});
        w.Spawner(2);
        std::vector<AnimalController*> animals = w.Living();
        ASSERT_EQ(animals.size(), 2u);
        EXPECT_EQ(animals[0]->GetName(), "Walker_0");
        EXPECT_EQ(animals[1]->GetName(), "Walker_1");

        for (int round = 0; round < 6; ++round) {
            AnimalController* victim = w.Living().front();
            engine::Ref<AnimalController> body(victim);
            engine::GameObject& hunter = w.world.Create("Hunter");
            hunter.transform().SetPosition(victim->transform().position() + Vector3{1.f, 0.f, 0.f});
            victim->OnHuntStarted(&hunter.transform(), 3.f);
            w.world.Step(2);
            EXPECT_EQ(victim->State(), static_cast<int>(AnimalState::Attacked));
            victim->OnHunted();
            victim->OnHuntStopped();   // the hunter's work ends in the same frame: the death stands
            w.world.Step(2);
            EXPECT_TRUE(victim->IsDead());
            EXPECT_FALSE(victim->GetComponent<engine::Collider>()->enabled()) << "no longer in anyone's way";

            // The kind's number holds: a newcomer, numbered on, far from where the camera looks.
            std::vector<AnimalController*> living = w.Living();
            ASSERT_EQ(living.size(), 2u);
            AnimalController* newcomer = living.back();
            EXPECT_EQ(newcomer->GetName(), "Walker_" + std::to_string(2 + round));
            const auto zone = std::find(w.zones.begin(), w.zones.end(), newcomer->GetSpawnZone());
            ASSERT_NE(zone, w.zones.end());
            EXPECT_GE(zone - w.zones.begin(), c.zones - c.farthest);
            newcomer->SetGameData(w.gameData);

            w.world.StepSeconds(2.9);
            EXPECT_TRUE(body) << "the body lies a while";
            w.world.StepSeconds(0.2);
            EXPECT_FALSE(body);
        }
    }
}
