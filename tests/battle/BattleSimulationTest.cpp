/*
 * Checks the battle rules by running small hand-built armies through BattleSimulation and
 * comparing the outcome with figures worked out by hand. The helpers build the input: units, lines
 * of units, tools with a wear limit and a walkable ground. A simulation takes the player army, the
 * enemy army and a seed. Tests of a whole battle then call StartBattle, advance it with Step or
 * RunToEnd, and read units, events, projectiles or the trace digest. Tests of a single rule call
 * the damage or search method directly, without starting the battle. Units are indexed with the
 * players first and the enemies after them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "battle/BattleSimulation.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/ItemTool.h"
#include "engine/nav/GridGraph.h"

namespace game {
namespace {

// Full health by default: hp, maxHp and barFullHp all get the same value, so a test that needs a
// wounded unit must change one of them afterwards. Fields not set here keep the defaults of
// BattleUnitDesc.
BattleUnitDesc Fighter(bool player, engine::Vector3 at, float hp = 300.f, float damage = 20.f) {
    BattleUnitDesc d;
    d.id = player ? "id-character-test" : "id-mob-test";
    d.kind = player ? BattleUnitKind::PlayerCharacter : BattleUnitKind::Mob;
    d.hp = d.maxHp = d.barFullHp = hp;
    d.damage = damage;
    d.position = at;
    return d;
}

// Two lines of fighters facing each other across the field.
BattleArmy Line(bool player, int count, float z) {
    BattleArmy army;
    for (int i = 0; i < count; ++i) {
        // Each fighter differs a little from the next. With a count of 5, x runs from -3.75 to
        // 2.25, hp from 300 to 340 and damage from 20 to 24. A count of 0 gives an empty army.
        army.push_back(Fighter(player, {static_cast<float>(i) * 1.5f - count * 0.75f, 0.f, z}, 300.f + 10.f * i, 20.f + i));
    }
    return army;
}

std::shared_ptr<ItemTool> Tool(int durability, float defence = 0.f) {
    // ItemTool is built from a raw pointer, so the profiles are kept here until the program ends.
    // Growth of the vector moves only the unique_ptrs; the profiles keep their addresses.
    static std::vector<std::unique_ptr<EquipmentItemProfile>> profiles;
    auto profile = std::make_unique<EquipmentItemProfile>(ItemType::Armor);
    profile->SetMaxUsingLimit(durability);
    if (defence > 0.f) profile->SetEffects({{EffectType::DefencePower, defence}});
    profiles.push_back(std::move(profile));
    return std::make_shared<ItemTool>(profiles.back().get(), 1);
}

TEST(BattleSimulation, SameArmiesAndSeedGiveTheSameResultAndTraceOnEveryRun) {
    // Builds new armies and a new simulation on each call, so nothing carries over from one run to
    // the next.
    auto run = [](uint64_t seed) {
        BattleSimulation sim(Line(true, 5, -5.f), Line(false, 5, 5.f), seed);
        sim.StartBattle();
        EXPECT_TRUE(sim.RunToEnd());
        return std::make_tuple(sim.PlayerWon(), sim.Tick(), sim.TraceDigest());
    };
    const auto first = run(42);
    EXPECT_EQ(first, run(42));
    // the seed takes part: another one gives another trace
    EXPECT_NE(std::get<2>(first), std::get<2>(run(43)));
}

TEST(BattleSimulation, EndCheckDecidesEverySecondAndBothSidesGoneIsALoss) {
    struct Case {
        const char* name;
        int players;
        int enemies;
        bool finishedAfterOneSecond;
        bool won;
    };
    const Case cases[] = {
        {"no enemies: the first check wins", 1, 0, true, true},
        {"nobody at all: lost", 0, 0, true, false},
        {"no own units: lost", 0, 1, true, false},
        {"both sides stand: undecided", 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleSimulation sim(Line(true, c.players, -30.f), Line(false, c.enemies, 30.f), 1);
        sim.StartBattle();
        // Stops one step short of the check. Even a side that was empty from the start must not
        // decide the battle before the step that follows.
        for (int i = 0; i < BattleSimulation::kEndCheckTicks - 1; ++i) sim.Step();
        EXPECT_FALSE(sim.Finished());
        sim.Step();
        EXPECT_EQ(sim.Finished(), c.finishedAfterOneSecond);
        // PlayerWon is also false while the battle is undecided, so it has a meaning only together
        // with Finished.
        EXPECT_EQ(sim.PlayerWon(), c.won);
    }
}

TEST(BattleSimulation, HitsThroughDefence) {
    // a player character's tool pieces give percentages (and wear); others give nothing
    {
        BattleArmy players{Fighter(true, {})};
        auto helmet = Tool(5, 10.f), boots = Tool(5, 15.f);
        // Only the two real tools count: 10 + 15 = 25 %, so a hit of 100 leaves 75. If the 30 %
        // entry without a tool counted too, 45 would be left.
        players[0].armour = {{helmet, 10.f, true}, {boots, 15.f, true}, {nullptr, 30.f, false}};
        BattleSimulation sim(players, {}, 1);
        EXPECT_FLOAT_EQ(sim.GetDamageAfterDefence(0, 100.f), 75.f);
        // Asking for the damage is not a pure query: the one call above takes a use from each
        // piece, 5 to 4.
        EXPECT_FLOAT_EQ(helmet->UsingValue(), 4.f);
        EXPECT_FLOAT_EQ(boots->UsingValue(), 4.f);
    }
    {
        BattleArmy players{Fighter(true, {}, 500.f)};
        players[0].armour = {{Tool(5, 60.f), 60.f, true}, {Tool(5, 50.f), 50.f, true}};
        BattleSimulation sim(players, {}, 1);
        sim.Damage(0, 100.f, -1);
        EXPECT_FLOAT_EQ(sim.Units()[0].hp, 500.f);  // 110 %: no damage, and never a heal
    }
    struct Flat {
        float hit;
        float left;
    };
    // The flat defence of 12 is subtracted from the hit. A hit of 10 falls below zero and costs
    // nothing, while 30 - 12 = 18 takes 300 down to 282.
    for (const Flat& c : {Flat{10.f, 300.f}, Flat{30.f, 282.f}}) {
        BattleArmy enemies{Fighter(false, {})};
        enemies[0].kind = BattleUnitKind::PvPFoe;
        enemies[0].flatDefence = 12;
        BattleSimulation sim({}, enemies, 1);
        sim.Damage(0, c.hit, -1);
        EXPECT_FLOAT_EQ(sim.Units()[0].hp, c.left) << "hit " << c.hit;
    }
}

TEST(BattleSimulation, AUnitAtZeroTakesNoMoreDamageAndItsArmourNoMoreWear) {
    BattleArmy players{Fighter(true, {}, 10.f)};
    auto coat = Tool(5, 10.f);
    players[0].armour = {{coat, 10.f, true}};
    BattleSimulation sim(players, {}, 1);
    sim.Damage(0, 100.f, -1);
    // 90 of the 100 get through the coat, far more than the 10 hp left, so hp must stop at 0 and
    // not go to -80.
    EXPECT_FLOAT_EQ(sim.Units()[0].hp, 0.f);
    sim.Damage(0, 100.f, -1);
    EXPECT_FLOAT_EQ(sim.Units()[0].hp, 0.f);
    EXPECT_FLOAT_EQ(coat->UsingValue(), 4.f);  // worn by the first hit only
    // Death as a state is set by Step, which finds the unit at zero hp, even though StartBattle
    // was not called.
    sim.Step();
    EXPECT_EQ(sim.Units()[0].state, BattleUnitStates::Died);  // the next step
}

TEST(BattleSimulation, AWornWeaponWearsToZeroAndStillHitsInFull) {
    BattleArmy players{Fighter(true, {}, 300.f, 40.f)};
    auto sword = Tool(1);
    players[0].weaponItem = sword;
    BattleSimulation sim(players, {}, 1);
    // The first call uses up the single use. The other two must neither push the value below zero
    // nor lower the damage of 40.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(sim.GetFullDamageValue(0, true), 40.f);
    EXPECT_FLOAT_EQ(sword->UsingValue(), 0.f);
}

TEST(BattleSimulation, NearestFoeOnATieIsTheLastInTheList) {
    // The distances are 3, 3 and 5. A search that replaced its best only on a strictly shorter
    // distance would return 1 instead of 2.
    BattleSimulation sim({Fighter(true, {})}, {Fighter(false, {3, 0, 0}), Fighter(false, {-3, 0, 0}), Fighter(false, {0, 0, 5})}, 1);
    EXPECT_EQ(sim.FindNearestEnemy(0), 2);  // units: 0 the player, 1..3 the enemies
}

TEST(BattleSimulation, WalkersCloseInFightAndIdleOnceNoFoeIsLeft) {
    BattleArmy players{Fighter(true, {0, 0, 0}, 1000.f, 100.f)};
    BattleSimulation sim(players, {Fighter(false, {0, 0, 10}, 150.f, 5.f)}, 7);
    sim.StartBattle();
    // Ten steps are too few to cross the gap of 10, so the player must still be on the way.
    for (int i = 0; i < 10; ++i) sim.Step();
    EXPECT_EQ(sim.Units()[0].state, BattleUnitStates::MoveToNearestEnemy);
    EXPECT_GT(sim.Units()[0].position.z, 0.f);
    ASSERT_TRUE(sim.RunToEnd());
    EXPECT_TRUE(sim.PlayerWon());
    EXPECT_EQ(sim.Units()[1].state, BattleUnitStates::Died);
    // the survivor stops within about a second of the last death
    for (int i = 0; i < 60; ++i) sim.Step();
    // Step keeps working after the battle has finished; that is how the survivor gets to leave its
    // fighting state.
    EXPECT_EQ(sim.Units()[0].state, BattleUnitStates::Idle);
}

// A 20 x 20 ground in half cells round the origin; `blocked` boxes block what they cover.
engine::GridGraph BattleGround(const std::vector<engine::Bounds>& blocked) {
    engine::GridGraphConfig config;
    config.width = config.depth = 40;
    config.cellSize = 0.5f;
    // The origin is the low corner: 40 cells of 0.5 starting at -10 reach to 10 on both axes.
    config.origin = {-10.f, 0.f, -10.f};
    engine::GridGraph ground(config);
    ground.RasteriseAll(blocked);
    return ground;
}

TEST(BattleSimulation, WalkersGoRoundWhatBlocksThemAndStraightInTheOpen) {
    struct Case {
        const char* name;
        std::vector<engine::Bounds> blocked;
        bool straight;   // the walker keeps to the line between both
    };
    // The log covers x from -3 to 3, so a way round it must pass beyond 3. The wall covers -8 to 6
    // and leaves ground open only near the edges.
    const Case cases[] = {
        {"open ground", {}, true},
        {"a log across the way", {engine::Bounds({0.f, 0.5f, 0.f}, {6.f, 1.f, 1.f})}, false},
        {"a wall with a gap at its end", {engine::Bounds({-1.f, 0.5f, 1.f}, {14.f, 1.f, 0.6f})}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::GridGraph ground = BattleGround(c.blocked);
        BattleUnitDesc walker = Fighter(true, {0, 0, -6}, 1000.f, 50.f);
        // With 5000 hp and no damage, the post outlasts the approach and cannot kill the walker.
        BattleUnitDesc post = Fighter(false, {0, 0, 6}, 5000.f, 0.f);
        post.stationary = true;  // waits where it stands
        BattleSimulation sim({walker}, {post}, 3);
        sim.SetGround(ground);
        sim.StartBattle();
        float widest = 0.f;
        int steps = 0;
        // The limit of 2000 ends the loop if the walker never arrives; the state check after it
        // then fails. The counter rises after each Step, so it ends as the number of steps made.
        for (; steps < 2000 && sim.Units()[0].state != BattleUnitStates::Attack; ++steps) {
            sim.Step();
            const engine::Vector3 at = sim.Units()[0].position;
            ASSERT_TRUE(ground.IsWalkable(ground.NodeUnder(at))) << "on a blocked cell at " << at.x << ", " << at.z;
            widest = std::max(widest, std::abs(at.x));
        }
        EXPECT_EQ(sim.Units()[0].state, BattleUnitStates::Attack);
        EXPECT_LE(engine::Vector3::Distance(sim.Units()[0].position, post.position), walker.range + 0.05f);
        // x = 0 lies on the border between two cells, so a walker led through cell middles would
        // drift to 0.25 and fail here.
        if (c.straight) EXPECT_FLOAT_EQ(widest, 0.f);
        else EXPECT_GT(widest, 3.f);
        // the way round is found again the same on every run
        BattleSimulation again({walker}, {post}, 3);
        again.SetGround(ground);
        again.StartBattle();
        // The digest depends on how far the battle has run, so the second run makes exactly as
        // many steps.
        for (int i = 0; i < steps; ++i) again.Step();
        EXPECT_EQ(again.TraceDigest(), sim.TraceDigest());
    }
}

TEST(BattleSimulation, AMeleeUnitWithinItsRangeAttacksWithoutMoving) {
    BattleSimulation sim({Fighter(true, {0, 0, 0})}, {Fighter(false, {0, 0, 1.5f}, 5000.f, 0.f)}, 1);
    sim.StartBattle();
    for (int i = 0; i < 3; ++i) sim.Step();
    EXPECT_EQ(sim.Units()[0].state, BattleUnitStates::Attack);
    EXPECT_FLOAT_EQ(sim.Units()[0].position.z, 0.f);
}

TEST(BattleSimulation, AStationaryUnitIgnoresFoesAtThreeAndLetsThemGoBeyondBothRadii) {
    BattleUnitDesc trunk = Fighter(false, {0, 0, 0}, 5000.f, 1.f);
    trunk.stationary = true;
    trunk.radius = 1.f;
    BattleUnitDesc target = Fighter(true, {0, 0, 3.f}, 5000.f, 0.f);
    // With no speed and a reach of 0.1, the target can neither come closer nor strike, so the
    // distance stays at 3 throughout.
    target.movementSpeed = 0.f;  // stays where it is put
    target.range = 0.1f;
    BattleSimulation sim({target}, {trunk}, 1);
    sim.StartBattle();
    for (int i = 0; i < 100; ++i) sim.Step();
    EXPECT_EQ(sim.Units()[1].state, BattleUnitStates::Idle);
    // The trunk has a damage of 1, so untouched hp shows that it never struck.
    EXPECT_FLOAT_EQ(sim.Units()[0].hp, 5000.f);
}

TEST(BattleSimulation, RangedWeapons) {
    // an instant projectile hits in the frame of the shot however far the target is
    BattleUnitDesc archer = Fighter(true, {0, 0, 0}, 1000.f, 30.f);
    archer.ranged = true;
    archer.range = 50.f;
    archer.projectileSpeed = 0.f;
    BattleUnitDesc far = Fighter(false, {0, 0, 40.f}, 1000.f, 0.f);
    far.movementSpeed = 0.f;
    {
        BattleSimulation sim({archer}, {far}, 1);
        sim.StartBattle();
        bool hitWithShot = false;
        for (int i = 0; i < 200 && !hitWithShot; ++i) {
            sim.Step();
            // Both flags start again at false on each step, so a shot in one step and its hit in a
            // later one do not count as instant.
            bool shot = false, hit = false;
            for (const BattleEvent& e : sim.Events()) {
                shot |= e.type == BattleEvent::Type::Shot && e.instant;
                hit |= e.type == BattleEvent::Type::Hit && e.unit == 1;
            }
            hitWithShot = shot && hit;
        }
        EXPECT_TRUE(hitWithShot);
    }
    // an arrow flies, and one at a foe that died on the way never lands: it waits out its life
    {
        // This speed stays set for the last block too, where the arrow must reach a living target.
        archer.projectileSpeed = 10.f;
        BattleSimulation sim({archer}, {far}, 1);
        sim.StartBattle();
        while (sim.Projectiles().empty()) sim.Step();
        // Kills the target while the arrow is in the air. With no foe left, no new shot can refill
        // the list during the wait.
        sim.Damage(1, 5000.f, -1);
        for (int i = 0; i < BattleSimulation::kProjectileLifeTicks + 2; ++i) sim.Step();
        EXPECT_TRUE(sim.Projectiles().empty());
    }
    {
        BattleSimulation sim({archer}, {far}, 1);
        sim.StartBattle();
        for (int i = 0; i < 400; ++i) sim.Step();
        EXPECT_LT(sim.Units()[1].hp, 1000.f);
    }
}

TEST(BattleSimulation, BossHealthIsItsShareOrMinusOneWithoutABoss) {
    BattleUnitDesc boss = Fighter(false, {}, 800.f);
    // Raised after Fighter set it to 800, which gives 800 / 2000 = 0.4. barFullHp is still 800, so
    // a share taken from that would be 1.
    boss.maxHp = 2000.f;
    boss.isBoss = true;
    EXPECT_FLOAT_EQ(BattleSimulation({}, {boss}, 1).BossHealth(), 0.4f);
    EXPECT_FLOAT_EQ(BattleSimulation({}, {Fighter(false, {})}, 1).BossHealth(), -1.f);
}

} // namespace
} // namespace game
