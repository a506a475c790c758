// A character's mining order on an animal: the animal turns on the hunter and fights back while
// the work lasts, falls at its end, and the character carries the yield home.
#include <gtest/gtest.h>

#include "../characters/CampWorkFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Time.h"
#include "location/animals/AnimalController.h"

using namespace game;
using namespace campwork;

TEST(CampHunt, TheHuntedAnimalFightsBackWhileTheWorkLastsAndFallsAtItsEnd) {
    constexpr double kCollect = 2.0;   // the beast's collect time below
    CampWorld w;
    w.WearAxe(kGustav);
    w.BuildCamp();
    // An animal that stands still (it has no legs to walk on), hunted by the fixture's tool rule.
    auto asset = engine::TemplateAsset::Parse(R"({"name": "Beast",
        "components": {"ResourceView": {"_miningType": "Hunting", "_collectTime": 2},
                       "AnimalController": {"stateRoots": ["#idle", "#walk", "#attacked", "#die"]}},
        "children": [{"name": "Idle", "id": "idle", "components": {"AnimalStateIdle": {}}},
                     {"name": "Walk", "id": "walk", "components": {"AnimalStateWalk": {}}},
                     {"name": "Attacked", "id": "attacked", "components": {"AnimalStateAttacked": {}}},
                     {"name": "Die", "id": "die", "components": {"AnimalStateDie": {}}}]})",
                                              "Test/Beast", "Beast.json");
    engine::Placement placement;
    placement.position = engine::Vector3{-5.f, 0.f, 4.f};
    engine::GameObject& beastObject = *engine::Instantiate(*asset, placement);
    beastObject.SetLayer(kBuildingLayer);
    beastObject.AddComponent<engine::BoxCollider>()->SetSize({1.f, 1.f, 1.f});
    auto* prey = beastObject.AddComponent<TestTree>();
    prey->id = "beast-1";
    prey->rules.push_back({kAxe, {ItemRecord(kWood, 3)}, 2});
    engine::PathfindingSystem::Current().Scan(0);
    engine::Ref<AnimalController> beast(beastObject.GetComponent<AnimalController>());
    int died = 0;
    double diedAt = -1.0, workEndedAt = -1.0, goneAt = -1.0;
    auto token = beast->OnDied.Subscribe([&](AnimalController*) {
        ++died;
        diedAt = engine::Time::time();
    });
    CharacterView& gustav = w.Character(kGustav);

    ASSERT_NE(w.Mine(*prey), nullptr);
    bool foughtWhileWorked = true, wasAttacked = false, worked = false;
    float reachedAt = -1.f;   // how far from the animal the hunter stopped
    const bool done = w.StepUntil(
        [&] {
            if (reachedAt < 0.f && gustav.CurrentState() == CharacterState::CollectResource) {
                engine::Vector3 d = gustav.transform().position() - beastObject.transform().position();
                d.y = 0.f;
                reachedAt = d.magnitude();
            }
            const bool working = gustav.CurrentState() == CharacterState::CollectResource;
            if (worked && !working && workEndedAt < 0.0) workEndedAt = engine::Time::time();
            worked |= working;
            if (goneAt < 0.0 && !beast) goneAt = engine::Time::time();
            if (gustav.CurrentState() == CharacterState::CollectResource && beast && !beast->IsDead()) {
                const bool attacked = beast->State() == static_cast<int>(AnimalState::Attacked);
                wasAttacked |= attacked;
                // (the first frame of the work asks for the switch; it lands on the next)
                if (!attacked && wasAttacked) foughtWhileWorked = false;
            }
            return w.Stock(kWood) == 3 && gustav.CurrentState() == CharacterState::Idle;
        },
        60.0);
    ASSERT_TRUE(done);
    // A hunter keeps a spear's length away; it does not walk into the animal.
    EXPECT_GT(reachedAt, 1.f);
    EXPECT_LT(reachedAt, 2.5f);
    EXPECT_TRUE(wasAttacked);
    EXPECT_TRUE(foughtWhileWorked) << "it fights until it falls, never idles in between";
    EXPECT_EQ(died, 1);
    // It falls a second before the mining part ends (the collecting follows), and its body lies
    // its 3 s before it goes, whatever the order does with its resource meanwhile.
    EXPECT_NEAR(workEndedAt - diedAt, kCollect + 1.0, 0.1);
    ASSERT_TRUE(w.StepUntil([&] { return !beast; }, 5.0)) << "the body is gone";
    if (goneAt < 0.0) goneAt = engine::Time::time();
    EXPECT_NEAR(goneAt - diedAt, AnimalController::kRemoveDelay, 0.1);
}
