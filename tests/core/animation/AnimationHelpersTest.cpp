/*
 * Checks small animation components in a fresh TestWorld: each test sets one up in code, steps
 * time by hand and reads back the transform or sprite that results. Expected values follow from
 * the seconds stepped, and the callback timing check allows an error of about one step, kDt.
 * Settings are written before the step or call that should use them, an order to keep when a test
 * changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TestWorld.h"
#include "core/animation/ButtonPressScaleAnimation.h"
#include "core/animation/ObjectFlyOnPlaceAnimator.h"
#include "core/animation/ObjectMover.h"
#include "core/animation/Sprite2DSimpleAnimator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using engine::Vector3;
using testsupport::TestWorld;

TEST(ObjectMover, MovesAtItsPaceAndCallsBackWhenTheTimeIsUp) {
    struct Case {
        const char* name;
        Vector3 from, to;
        float speed;
        double expectedSeconds;
    } cases[] = {
        {"4 units at 0.5 s a unit take 2 s", {0.f, 0.f, 0.f}, {0.f, 0.f, 4.f}, 0.5f, 2.0},
        {"no distance calls back at once", {1.f, 2.f, 3.f}, {1.f, 2.f, 3.f}, 0.5f, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        auto& mover = world.CreateWith<game::ObjectMover>("Cart");
        // Starts at a value no case expects, so a callback that never runs fails the check even
        // where 0 is expected.
        double overAt = -1.0;
        world.Step();
        const double start = engine::Time::time();
        mover.MoveNow(c.from, c.to, c.speed, [&] { overAt = engine::Time::time() - start; });
        world.StepSeconds(c.expectedSeconds + 0.1);
        EXPECT_NEAR(overAt, c.expectedSeconds, TestWorld::kDt + 1e-9);
        if (c.expectedSeconds > 0.0) {
            // It stops on the last step before the time ran out, just short of the end.
            const Vector3 p = mover.transform().position();
            EXPECT_LT(p.z, c.to.z);
            // Speed is in seconds a unit, so one step covers kDt / speed units and the bound
            // allows four such steps. At 0.5 that is 8 * kDt short of z = 4, plus 0.001 for
            // rounding.
            EXPECT_GT(p.z, c.to.z - 4.f * TestWorld::kDt / c.speed - 1e-3f);
        }
    }
}

TEST(ObjectMover, TurnsTowardsWhereItGoes) {
    TestWorld world;
    auto& mover = world.CreateWith<game::ObjectMover>("Cart");
    world.Step();
    mover.MoveNow({0.f, 0.f, 0.f}, {0.f, 0.f, 5.f}, 0.1f, nullptr);
    EXPECT_NEAR(mover.transform().eulerAngles().y, 270.f, 1e-3f);  // -atan2(5, 0) = -90 degrees
    mover.rotateToMoveDirection = false;
    mover.MoveNow({0.f, 0.f, 0.f}, {5.f, 0.f, 0.f}, 0.1f, nullptr);
    // Heading along x would give -atan2(0, 5) = 0 degrees, so an angle still at 270 shows that the
    // flag kept the second move from turning the cart.
    EXPECT_NEAR(mover.transform().eulerAngles().y, 270.f, 1e-3f);
}

TEST(Sprite2DSimpleAnimator, ShowsTheFramesInTurnAtItsRate) {
    TestWorld world;
    auto& object = engine::CreateUIObject(world.scene(), "Flame");
    object.SetActive(false);
    auto* image = object.AddComponent<engine::Image>();
    auto* animator = object.AddComponent<game::Sprite2DSimpleAnimator>();
    animator->frames = {engine::SpriteRef("Fx/Flame0"), engine::SpriteRef("Fx/Flame1"), engine::SpriteRef("Fx/Flame2")};
    animator->fps = 4.f;
    object.SetActive(true);
    std::vector<std::string> shown;
    world.Step();
    shown.push_back(image->sprite());
    // At 4 frames a second each picture lasts 0.25 s, so four waits after the first sample run
    // past the third frame and show the wrap back to Flame0.
    for (int i = 0; i < 4; ++i) {
        world.StepSeconds(0.25);
        shown.push_back(image->sprite());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Fx/Flame0", "Fx/Flame1", "Fx/Flame2", "Fx/Flame0", "Fx/Flame1"}));
}

TEST(ButtonPressScaleAnimation, AClickShrinksTheButtonAndItSpringsBack) {
    for (bool returnToBackSize : {true, false}) {
        SCOPED_TRACE(returnToBackSize ? "springs back by itself" : "stays pressed until shown again");
        TestWorld world;
        auto& object = engine::CreateUIObject(world.scene(), "Button");
        auto* button = object.AddComponent<engine::Button>();
        auto* press = object.AddComponent<game::ButtonPressScaleAnimation>();
        press->returnToBackSize = returnToBackSize;
        world.Step();
        button->onClick.Invoke();
        world.StepSeconds(0.22);
        EXPECT_NEAR(object.transform().localScale().x, 0.95f, 1e-5f);
        world.StepSeconds(0.5);
        EXPECT_NEAR(object.transform().localScale().x, returnToBackSize ? 1.f : 0.95f, 1e-5f);
        // No step runs between this switching and the check, so the full size has to come from the
        // switching itself, not from a later update.
        object.SetActive(false);
        object.SetActive(true);
        EXPECT_EQ(object.transform().localScale(), Vector3::one());
    }
}

TEST(ObjectFlyOnPlaceAnimator, HoversRoundItsPlaceWithoutTouchingTheSharedRandomNumbers) {
    TestWorld world;
    world.StepSeconds(2.0);
    // This is a copy, taken before the animator exists. Both generators give the same next number
    // only if nothing drew from the shared one in between.
    engine::Random before = engine::Random::Shared();
    auto& object = world.Create("Butterfly");
    object.transform().SetPosition({3.f, 4.f, 5.f});
    auto* fly = object.AddComponent<game::ObjectFlyOnPlaceAnimator>();
    fly->radius = {0.5f, 0.25f};
    fly->speed = 0.01f;
    world.Step();
    EXPECT_EQ(engine::Random::Shared().NextU32(), before.NextU32()) << "the game's own draws go on as before";
    EXPECT_GE(fly->AngleK().x, 11.f);
    EXPECT_LE(fly->AngleK().x, 299.f);
    EXPECT_GE(fly->AngleK().y, 11.f);
    EXPECT_LE(fly->AngleK().y, 299.f);

    // The swing grows over the first second, then keeps to the radius.
    world.StepSeconds(0.2);
    Vector3 p = object.transform().position();
    // Early in that second the bound is a quarter of the radius, 0.125 on x and 0.0625 on y,
    // measured from the place set before the animator was added.
    EXPECT_LE(std::abs(p.x - 3.f), 0.5f * 0.25f);
    EXPECT_LE(std::abs(p.y - 4.f), 0.25f * 0.25f);
    EXPECT_FLOAT_EQ(p.z, 5.f);
    for (int i = 0; i < 100; ++i) {
        world.Step();
        p = object.transform().position();
        EXPECT_LE(std::abs(p.x - 3.f), 0.5f + 1e-5f);
        EXPECT_LE(std::abs(p.y - 4.f), 0.25f + 1e-5f);
    }
}
