/*
 * Drives an animal's animation component through its play calls and reads the effect from the
 * animator's bool parameters. The fixture builds one object from an inline template and gives its
 * animator a controller declaring those parameters. The tests then check that one idle at a time
 * is on and that starting a walk or an idle clears the attack. No frames are stepped, so the
 * expectations must hold right after each call.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TestWorld.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "location/animals/AnimalAnimationController.h"

using game::AnimalAnimationController;

namespace {

struct AnimatedAnimal {
    testsupport::TestWorld world;
    // "#self" points the component at the Animator on the same object. The parameter names must
    // match those declared in the controller below, because the tests read them back by name.
    std::shared_ptr<const engine::TemplateAsset> asset = engine::TemplateAsset::Parse(R"({"name": "Animal", "id": "self",
        "components": {"Animator": {}, "AnimalAnimationController": {"_animator": "#self",
            "_idleAnimationParams": ["Graze", "Sniff", "Scratch"], "_attackAnimationParams": ["Charge", "Bite"],
            "_walkAnimationParam": "Walk", "_dieAnimationParam": "Die"}}})",
                                                                                      "Test/Animal", "Animal.json");
    engine::Animator* animator = nullptr;
    AnimalAnimationController* animation = nullptr;

    AnimatedAnimal() {
        engine::GameObject* animal = engine::Instantiate(*asset);
        animator = animal->GetComponent<engine::Animator>();
        animator->SetController(engine::AnimatorController::Parse(R"({"format": "animator", "parameters": [
            {"name": "Graze", "type": "bool"}, {"name": "Sniff", "type": "bool"}, {"name": "Scratch", "type": "bool"},
            {"name": "Charge", "type": "bool"}, {"name": "Bite", "type": "bool"},
            {"name": "Walk", "type": "bool"}, {"name": "Die", "type": "bool"}],
            "layers": [{"name": "Base", "default": "Stand", "states": [{"name": "Stand", "length": 1, "loop": true}]}]})",
                                                                  "Animal.json"));
        animation = animal->GetComponent<AnimalAnimationController>();
    }
    // Each true parameter adds 1, so a result of 1 shows that exactly one of the names is on, and
    // 0 that none is.
    int On(std::initializer_list<const char*> names) const {
        int on = 0;
        for (const char* n : names) on += animator->GetBool(n);
        return on;
    }
};

} // namespace

TEST(AnimalAnimationController, AnIdleThatPlaysIsKeptAndOnlyAStoppedOneIsDrawnAgain) {
    AnimatedAnimal a;
    std::set<std::string> drawn;
    // Enough rounds to make a missed idle very unlikely: if the three are drawn evenly and
    // independently, the chance that 40 draws leave one out is about 3 * (2/3)^40, under one in a
    // million.
    for (int round = 0; round < 40; ++round) {
        a.animation->PlayIdleAnimation(true);
        const std::string first = a.animation->IdleAnimationPlaying();
        a.animation->PlayIdleAnimation(true);
        EXPECT_EQ(a.animation->IdleAnimationPlaying(), first) << "asked again while it plays";
        EXPECT_TRUE(a.animator->GetBool(first));
        EXPECT_EQ(a.On({"Graze", "Sniff", "Scratch"}), 1);
        a.animation->PlayIdleAnimation(false);
        EXPECT_EQ(a.On({"Graze", "Sniff", "Scratch"}), 0);
        drawn.insert(first);
    }
    EXPECT_EQ(drawn.size(), 3u) << "every idle gets its turn";
}

TEST(AnimalAnimationController, AnAttackIsDrawnWhenItStartsAndWalkingOrIdlingEndsIt) {
    AnimatedAnimal a;
    a.animation->PlayAttackAnimation(true);
    const std::string attack = a.animation->AttackAnimationPlaying();
    ASSERT_TRUE(attack == "Charge" || attack == "Bite");
    EXPECT_TRUE(a.animator->GetBool(attack));
    a.animation->PlayWalkAnimation(true);
    EXPECT_FALSE(a.animator->GetBool(attack));
    EXPECT_TRUE(a.animator->GetBool("Walk"));
    // Walk is still on when this attack starts. The new draw may pick either attack, so the check
    // below covers both names and not just the one saved earlier.
    a.animation->PlayAttackAnimation(true);
    a.animation->PlayIdleAnimation(true);
    EXPECT_EQ(a.On({"Charge", "Bite"}), 0);
    a.animation->PlayDieAnimation(true);
    EXPECT_TRUE(a.animator->GetBool("Die"));
}
