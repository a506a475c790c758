// What the battle shows of its fight: the worn weapon and armour on a unit, the projectiles of
// ranged weapons in flight and the line of an instant one, and the units' shadows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestWorld.h"
#include "battle/BattleController.h"
#include "battle/BattleSimulation.h"
#include "battle/BattleWeapons.h"
#include "battle/UnitController.h"
#include "battle/UnitEquipper.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/ItemTool.h"
#include "engine/camera/Camera.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// Profiles kept for the items the tests make.
struct VisualsProfiles {
    // The items are built from raw pointers into this list, so the object has to stay alive while
    // they are in use. Holding the profiles by unique_ptr keeps their addresses the same when the
    // vector grows.
    std::vector<std::unique_ptr<EquipmentItemProfile>> kept;
    ItemPtr Weapon(WeaponType type, int level) {
        auto profile = std::make_unique<BattleWeaponItemProfile>();
        profile->SetWeaponType(type);
        profile->SetLevel(level);
        profile->SetEquipmentType(EquipmentType::BattleWeapon1);
        kept.push_back(std::move(profile));
        return std::make_shared<ItemTool>(kept.back().get(), 1);
    }
    ItemPtr Armour(EquipmentType slot, int level) {
        auto profile = std::make_unique<EquipmentItemProfile>(ItemType::Armor);
        profile->SetEquipmentType(slot);
        profile->SetLevel(level);
        kept.push_back(std::move(profile));
        return std::make_shared<ItemTool>(kept.back().get(), 1);
    }
};

// Equips a unit in a fresh world per row: first a weapon, then a jacket the unit has no entry for,
// then a helmet it has. Rows with no fitting model expect the unit's own weapon to stay held, not
// an empty hand.
TEST(BattleVisuals, TheEquipperShowsTheWeaponOfItsKindAndLevelAndTheArmourBySlot) {
    struct Case {
        const char* name;
        WeaponType type;
        int level;
        int shownSword;        // index of the sword model shown, -1 none
        bool keepsDefault;     // the template's own weapon stays the one held
    };
    // Models are chosen by level counted from one: level 1 gives swords[0], level 2 gives
    // swords[1], and level 3 would need swords[2], which does not exist, so the expected index is
    // -1.
    const Case cases[] = {
        {"a level 1 sword", WeaponType::Sword, 1, 0, false},
        {"a level 2 sword", WeaponType::Sword, 2, 1, false},
        {"a level past the models shows nothing", WeaponType::Sword, 3, -1, true},
        {"a kind the unit has no models of", WeaponType::Bow, 1, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestWorld world;
        VisualsProfiles profiles;
        GameObject& unit = world.Create("Unit");
        // The unit sleeps while its children and entries are put together, so its components first
        // become active with SetEntries already done.
        unit.SetActive(false);
        GameObject* swords[2] = {&world.Create("Sword_1", &unit), &world.Create("Sword_2", &unit)};
        // Both models start hidden, so one found active later was switched on by the equipper.
        for (GameObject* s : swords) {
            s->AddComponent<WeaponController>();
            s->SetActive(false);
        }
        GameObject& fists = world.Create("Fists", &unit);
        auto* ownWeapon = fists.AddComponent<WeaponController>();
        GameObject& helmet = world.Create("Helmet_1", &unit);
        helmet.SetActive(false);
        GameObject& hair = world.Create("Hair", &unit);
        auto* equipper = unit.AddComponent<UnitEquipper>();
        EquipWeaponItem sword;
        sword._weaponType = WeaponType::Sword;
        sword._eqItemObj = {swords[0], swords[1]};
        EquipItem helmetSlot;
        helmetSlot.eqType = EquipmentType::BattleHelmet;
        helmetSlot.eqItemObj = {&helmet};
        helmetSlot._objToDeactivate = &hair;
        equipper->SetEntries({sword}, {helmetSlot}, ownWeapon);
        unit.SetActive(true);
        world.Step();
        ASSERT_EQ(equipper->EquippedWeapon(), ownWeapon);

        equipper->EquipWeapon(profiles.Weapon(c.type, c.level).get());
        // With shownSword at -1 the comparison is false for both indices, so both models have to
        // be hidden.
        for (int i = 0; i < 2; ++i) EXPECT_EQ(swords[i]->activeSelf(), i == c.shownSword) << "sword model " << i;
        if (c.keepsDefault) {
            EXPECT_EQ(equipper->EquippedWeapon(), ownWeapon);
        } else {
            ASSERT_NE(equipper->EquippedWeapon(), nullptr);
            EXPECT_EQ(&equipper->EquippedWeapon()->gameObject(), swords[c.shownSword]);
            EXPECT_NE(equipper->EquippedWeapon()->WeaponProfile(), nullptr);
        }
        // armour: the helmet's slot and level; a piece of another slot shows nothing
        equipper->EquipArmors({profiles.Armour(EquipmentType::BattleJacket, 1)});
        // The only armour entry is for BattleHelmet, so the jacket finds no match and leaves the
        // hair in view too.
        EXPECT_FALSE(helmet.activeSelf());
        EXPECT_TRUE(hair.activeSelf());
        equipper->EquipArmors({profiles.Armour(EquipmentType::BattleHelmet, 1)});
        EXPECT_TRUE(helmet.activeSelf());
        EXPECT_FALSE(hair.activeSelf());
    }
}

TEST(BattleVisuals, TheElectricLineJittersItsInnerPointsAndStopsWhenAnEndGoes) {
    testsupport::TestWorld world;
    GameObject& a = world.Create("A");
    GameObject& b = world.Create("B");
    b.transform().SetPosition({10.f, 0.f, 0.f});
    GameObject& lineObject = world.Create("Line");
    lineObject.AddComponent<engine::LineRenderer>();
    auto* line = lineObject.AddComponent<ElectricLineVfx>();
    world.Step();
    line->Setup(&a.transform(), &b.transform());
    auto check = [&](float offsetRange) {
        const std::vector<Vector3>& p = line->Points();
        ASSERT_EQ(p.size(), 5u);
        EXPECT_EQ(p[0], a.transform().position());
        EXPECT_EQ(p[4], b.transform().position());
        // Five points divide the 10 units between the ends into four equal parts, so point i lies
        // at 10 * i / 4 before jitter: 2.5, 5 and 7.5 for the inner ones.
        const Vector3 straight[5] = {{0, 0, 0}, {2.5f, 0, 0}, {5, 0, 0}, {7.5f, 0, 0}, {10, 0, 0}};
        for (int i = 1; i < 4; ++i) {
            // Jitter is bounded per axis, not by length: a point may be off by 0.2 in x, y and z
            // at once. The 1e-5 allows for float rounding.
            const Vector3 d = p[static_cast<size_t>(i)] - straight[i];
            EXPECT_LE(std::abs(d.x), 0.2f + 1e-5f);
            EXPECT_LE(std::abs(d.y), 0.2f + 1e-5f);
            EXPECT_LE(std::abs(d.z), 0.2f + 1e-5f);
        }
        EXPECT_FLOAT_EQ(line->MainTextureScale().x, 2.f);
        EXPECT_LE(std::abs(line->MainTextureOffset().x), offsetRange);
        EXPECT_EQ(lineObject.GetComponent<engine::LineRenderer>()->positions, p);
    };
    check(0.5f);  // the template's first range
    const std::vector<Vector3> first = line->Points();
    world.Step(4);  // past 0.05 s
    check(0.2f);
    EXPECT_NE(line->Points(), first);
    // From here b refers to a destroyed object, so check, which reads its position, must not be
    // called again.
    world.scene().DestroyNow(b);
    const std::vector<Vector3> last = line->Points();
    world.Step(8);
    EXPECT_EQ(line->Points(), last);
}

// A battle object holding a fight of one shooter against one target, the shooter's weapon with
// its projectile template, and the target's object.
struct ShootingRange {
    testsupport::TestWorld world;
    BattleController* battle = nullptr;
    RangedWeaponController* weapon = nullptr;
    GameObject* target = nullptr;

    // Builds either a flying projectile or an instant one with a line as its child. The fight's
    // units and the scene objects are set up separately, so the target's position is given to both
    // and has to match.
    explicit ShootingRange(bool instant) {
        GameObject& root = world.Create("Battle");
        battle = root.AddComponent<BattleController>();
        GameObject& shooter = world.Create("Shooter", &root);
        GameObject& bow = world.Create("Bow", &shooter);
        bow.transform().SetPosition({0.f, 1.f, 0.f});
        GameObject& projectile = world.Create("Projectile", &root);
        projectile.SetActive(false);
        if (instant) {
            projectile.AddComponent<RangedWeaponProjectileInst>();
            GameObject& lineObject = world.Create("Line", &projectile);
            lineObject.AddComponent<engine::LineRenderer>();
            lineObject.AddComponent<ElectricLineVfx>();
        } else {
            projectile.AddComponent<RangedWeaponProjectile>();
        }
        weapon = bow.AddComponent<RangedWeaponController>();
        // Has to precede the ProjectileSpeed call below: the speed depends on which projectile the
        // weapon was given, and is 0 for the instant one.
        weapon->SetProjectile(&projectile, &bow.transform());
        target = &world.Create("Target", &root);
        target->transform().SetPosition({0.f, 0.f, 8.f});
        BattleUnitDesc archer;
        archer.playerSide = true;
        archer.damage = 10.f;
        archer.ranged = true;
        archer.range = 10.f;
        archer.projectileSpeed = weapon->ProjectileSpeed();
        BattleUnitDesc post;
        // Far more than the archer's damage of 10, so the target outlives the shots and a hit
        // still shows as health under 1000.
        post.hp = post.maxHp = 1000.f;
        post.stationary = true;
        post.position = {0.f, 0.f, 8.f};
        battle->SetSimulation(std::make_unique<BattleSimulation>(BattleArmy{archer}, BattleArmy{post}, 1));
        battle->Simulation()->StartBattle();
        world.Step();
    }
    // Steps the fight until the shooter fires; the event's projectile id.
    int StepToShot() {
        // Only the fight is stepped, not the world, so no scene frame passes before the caller
        // shows the shot. The limit of 500 steps ends a fight that never fires, and the -1
        // returned then fails the arrow test's id check.
        for (int i = 0; i < 500; ++i) {
            battle->Simulation()->Step();
            for (const BattleEvent& e : battle->Simulation()->Events()) {
                if (e.type == BattleEvent::Type::Shot) return e.projectile;
            }
        }
        ADD_FAILURE() << "no shot";
        return -1;
    }
};

// Shows the shot by its id in the simulation and follows the arrow until it disappears, then
// checks that it got near the target and that the target was hurt.
TEST(BattleVisuals, AnArrowFliesWhereTheFightsProjectileIsAndGoesWithIt) {
    ShootingRange range(false);
    ASSERT_GT(range.weapon->ProjectileSpeed(), 0.f);
    const int id = range.StepToShot();
    ASSERT_GE(id, 0);
    range.weapon->ShowShot(&range.target->transform(), range.battle, id);
    RangedWeaponProjectile* arrow = range.weapon->LastProjectile();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->transform().parent(), &range.battle->transform());
    float lastZ = -1.f;
    int frames = 0;
    // The fight moves first and the world second, so the arrow can take up the projectile's new
    // place in the same frame. The 200 frames keep the loop finite if the arrow never goes.
    while (range.weapon->LastProjectile() && frames < 200) {
        range.battle->Simulation()->Step();
        range.world.Step();
        if (RangedWeaponProjectile* flying = range.weapon->LastProjectile()) {
            const float z = flying->transform().position().z;
            EXPECT_GT(z, lastZ);
            lastZ = z;
        }
        ++frames;
    }
    EXPECT_EQ(range.weapon->LastProjectile(), nullptr) << "the arrow stays after its hit";
    // Units()[1] is the target: the archer's army is passed first and holds one unit.
    EXPECT_LT(range.battle->Simulation()->Units()[1].hp, 1000.f);
    EXPECT_GT(lastZ, 5.f);
}

TEST(BattleVisuals, AnInstantShotJoinsWeaponAndTargetWithTheLineForItsShortLife) {
    ShootingRange range(true);
    EXPECT_EQ(range.weapon->ProjectileSpeed(), 0.f);
    range.StepToShot();
    // it hit in the frame of the shot
    EXPECT_LT(range.battle->Simulation()->Units()[1].hp, 1000.f);
    // An instant shot has no projectile to follow in the fight, so -1 takes the place of the id.
    range.weapon->ShowShot(&range.target->transform(), range.battle, -1);
    auto* spark = dynamic_cast<RangedWeaponProjectileInst*>(range.weapon->LastProjectile());
    ASSERT_NE(spark, nullptr);
    auto* line = dynamic_cast<ElectricLineVfx*>(spark->LineVfx());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Points().front(), (Vector3{0.f, 1.f, 0.f}));
    EXPECT_EQ(line->Points().back(), (Vector3{0.f, 0.f, 8.f}));
    // The two waits bracket the life of the spark: still there at 0.25 s, gone at 0.35 s.
    range.world.StepSeconds(0.25);
    EXPECT_NE(range.weapon->LastProjectile(), nullptr);
    range.world.StepSeconds(0.1);
    EXPECT_EQ(range.weapon->LastProjectile(), nullptr);
}

TEST(BattleVisuals, ShadowsShowWithinTheShadowDistanceOfTheCamera) {
    testsupport::TestWorld world;
    GameObject& cameraObject = world.Create("Camera");
    cameraObject.SetTag(engine::Camera::kMainCameraTag);
    cameraObject.AddComponent<engine::Camera>();
    // The unit stays at the origin, 50 units away: beyond the shadow distance in force at the
    // start, but within the 100 set below.
    cameraObject.transform().SetPosition({0.f, 0.f, -50.f});
    auto* shadow = world.Create("Unit").AddComponent<engine::BlobShadow>();
    world.Step();
    engine::RenderSettings& settings = engine::RenderSettings::Current();
    const float before = settings.shadowDistance;
    EXPECT_FALSE(shadow->InShadowDistance()) << "the camp's shadow distance reaches the battle";
    settings.shadowDistance = settings.pipelineShadowDistance = 100.f;
    EXPECT_TRUE(shadow->InShadowDistance());
    settings.shadowDistance = before;
    EXPECT_FALSE(shadow->InShadowDistance());
}

} // namespace
} // namespace game
