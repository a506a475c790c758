#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <sstream>
#include <set>

#include "core/Constants.h"
#include "data/items/CharacterProfile.h"
#include "data/items/ItemTool.h"
#include "data/records/CharacterData.h"
#include "data/saves/PvPData.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "tests/map/PvPFixture.h"

using game::PvPDataOpponentEnemy;
using game::PvPDataReward;
using pvptest::PvPWorld;

namespace {

std::string IdOf(const game::ItemPtr& item) { return item ? item->ItemProfile()->Id() : std::string("none"); }

std::multiset<std::string> ArmorIds(const PvPDataOpponentEnemy& enemy) {
    std::multiset<std::string> ids;
    for (const auto& armor : enemy.ArmorItems()) ids.insert(IdOf(armor));
    return ids;
}

} // namespace

// A fighter starts from the player's gear level, adds armour into free slots, then upgrades
// weapon and the lowest armour one level at a time, and stops as soon as the target is reached.
TEST(PvPOpponentGenerationTest, FighterGearGrowsTowardsItsPower) {
    struct Case {
        const char* name;
        int target;
        std::string weapon;
        std::multiset<std::string> armor;
        int power;
    };
    const Case cases[] = {
        {"the weapon alone is enough", 10, "id-item-sword-1", {}, 10},
        {"one armour piece more", 12, "id-item-sword-1", {"any"}, 15},
        {"both slots and an upgraded weapon", 25, "id-item-sword-2", {"id-item-helmet-1", "id-item-jacket-1"}, 30},
        // beyond the best gear: everything at the top level, still below the target
        {"out of better gear", 1000, "id-item-sword-3", {"id-item-helmet-2", "id-item-jacket-2"}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PvPWorld w;
        PvPDataOpponentEnemy enemy;
        enemy.Generate(c.target, *w.gameData->GetCharacter("id-character-wren"), *w.logic, *w.gameData);
        EXPECT_EQ(enemy.BattlePower(), c.target);
        EXPECT_EQ(enemy.CharacterId(), "id-character-wren");
        EXPECT_EQ(IdOf(enemy.WeaponItem()), c.weapon);
        if (c.armor.count("any")) EXPECT_EQ(enemy.ArmorItems().size(), 1u);
        else EXPECT_EQ(ArmorIds(enemy), c.armor);
        EXPECT_EQ(enemy.GetMyBattlePower(), c.power);
    }
}

// The fighter mirrors the level of the weapon the player's character of that id carries.
TEST(PvPOpponentGenerationTest, FighterWeaponFollowsThePlayersWeaponLevel) {
    PvPWorld w;
    EXPECT_EQ(PvPDataOpponentEnemy::GetPlayerItemLevel(*w.logic, "id-character-wren", game::ItemType::Weapon), 1)
        << "an unarmed character counts as level 1";
    const game::ItemPtr sword =
        game::ItemInventory::CreateItem(game::Item(w.gameData->GetItemProfile("id-item-sword-2"), 1), w.gameData);
    game::CharacterData* wren = nullptr;
    for (game::CharacterData* c : w.logic->Characters()) {
        if (c->Id() == "id-character-wren") wren = c;
    }
    ASSERT_TRUE(wren);
    ASSERT_TRUE(wren->Equipment().Equip(sword.get(), w.gameData));
    EXPECT_EQ(PvPDataOpponentEnemy::GetPlayerItemLevel(*w.logic, "id-character-wren", game::ItemType::Weapon), 2);

    PvPDataOpponentEnemy enemy;
    enemy.Generate(5, *w.gameData->GetCharacter("id-character-wren"), *w.logic, *w.gameData);
    EXPECT_EQ(IdOf(enemy.WeaponItem()), "id-item-sword-2");
}

TEST(PvPOpponentGenerationTest, LootSlotsRoundUpToFivesAndAddFiveOrTen) {
    struct Case {
        int n;
        std::set<int> slots;
    };
    const Case cases[] = {{0, {5, 10}}, {7, {15, 20}}, {10, {15, 20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        PvPWorld w;
        auto& settings = const_cast<game::GDM_PvP&>(w.Settings());
        settings.WinRewardFreeSlotsMinMax = {c.n, c.n};
        std::set<int> seen;
        for (int i = 0; i < 20; ++i) {
            PvPDataReward reward;
            reward.Generate(*w.logic, *w.gameData);
            seen.insert(reward.FreeSlots());
            EXPECT_LE(static_cast<int>(reward.Items().size()), c.n);
            for (const auto& item : reward.Items()) EXPECT_GE(item->Amount(), 1);
        }
        EXPECT_EQ(seen, c.slots);
    }
}

// A looted tool arrives with a durability from 1 up to a new one's, or worn out about one time
// in five; never above what a new one has.
TEST(PvPOpponentGenerationTest, LootedToolsArriveWornButNeverAboveNew) {
    PvPWorld w;
    PvPDataReward reward;
    int wornOut = 0;
    for (int i = 0; i < 500; ++i) {
        const game::ItemPtr item = reward.CreateNewItem(PvPDataReward::GenItemType::Tool, *w.logic, *w.gameData);
        ASSERT_TRUE(item);
        const auto* tool = dynamic_cast<const game::ItemTool*>(item.get());
        ASSERT_TRUE(tool);
        EXPECT_GE(tool->UsingValue(), 0.f);
        const auto* profile = dynamic_cast<const game::EquipmentItemProfile*>(tool->ItemProfile());
        ASSERT_TRUE(profile);
        EXPECT_LE(tool->UsingValue(), static_cast<float>(profile->MaxUsingLimit())) << profile->Id();
        if (tool->UsingValue() == 0.f) ++wornOut;
    }
    EXPECT_GT(wornOut, 60);
    EXPECT_LT(wornOut, 140);
}

// The camp stands 2.5 from the van on the saved map, at the first of 36 places around it that
// no map obstacle takes (the ground and its tiles take none), or at the last place when every
// one is taken; its two to four fighters are different characters each aiming at a share of the
// target, give or take 30 %.
TEST(PvPOpponentGenerationTest, GeneratedCampNearTheVan) {
    struct Case {
        const char* name;
        std::string_view wallLayer;  // "" for open ground
        int place;                   // which of the places, counted from the first one tried
    };
    const Case cases[] = {
        {"open ground", "", 0},
        {"tiles under every place", game::Constants::ADVMAP_TILE_LAYER_NAME, 0},
        {"every place taken", game::Constants::LAYER_MASK_NAME_OBSTACLE_MAP_OBJECT, 35},
    };
    const engine::Vector3 van{4.f, 0.f, -3.f};
    std::optional<float> firstPlace;  // the angle of the first place tried: the same moment, the same one
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PvPWorld w;
        w.logic->AdventureMapsData().SetMapPlayerPosRot(van, {});
        game::ServerPlayerPvPInfo record = w.Pvp().Serialize();
        record.EnemyBattlePower = 1000;
        w.LoadState(record);
        auto& wall = w.world.CreateWith<engine::BoxCollider>("Wall");
        wall.gameObject().transform().SetPosition(van);
        wall.SetSize({20.f, 20.f, 20.f});
        if (c.wallLayer.empty()) wall.SetEnabled(false);
        else wall.gameObject().SetLayer(engine::LayerMask::AddLayer(c.wallLayer));
        w.world.Step();

        auto opponent = std::make_shared<game::PvPDataOpponent>();
        EXPECT_TRUE(w.Run(game::PvPDataOpponent::GenerateFake(opponent, w.logic, w.gameData)));
        EXPECT_EQ(opponent->MapIndex(), w.logic->AdventureMapsData().MapIndex());
        const engine::Vector3 at = opponent->PosInMap();
        EXPECT_NEAR(std::hypot(at.x - van.x, at.z - van.z), 2.5f, 1e-4f);
        EXPECT_FLOAT_EQ(at.y, van.y);
        const float angle = std::atan2(at.z - van.z, at.x - van.x);
        if (!firstPlace) firstPlace = angle;
        const float expected = *firstPlace + static_cast<float>(c.place) * 10.f * std::numbers::pi_v<float> / 180.f;
        EXPECT_NEAR(std::remainder(angle - expected, 2.f * std::numbers::pi_v<float>), 0.f, 1e-3f);

        const auto& enemies = opponent->Enemies();
        ASSERT_GE(enemies.size(), 2u);
        ASSERT_LE(enemies.size(), 4u);
        std::set<std::string> characters;
        const float share = 1000.f / static_cast<float>(enemies.size());
        for (const auto& enemy : enemies) {
            characters.insert(enemy->CharacterId());
            EXPECT_GE(enemy->BattlePower(), static_cast<int>(0.7f * share) - 1);
            EXPECT_LE(enemy->BattlePower(), static_cast<int>(1.3f * share));
        }
        EXPECT_EQ(characters.size(), enemies.size());
        ASSERT_TRUE(opponent->WinReward());
        EXPECT_GE(opponent->WinReward()->FreeSlots(), 5);
    }
}

// A generation draws from a generator of its own seeded from the running time: the same moment
// makes the same opponent whatever the shared generator held, and the shared generator runs on
// from where it was, so the game's other draws do not replay one sequence after every scan.
TEST(PvPOpponentGenerationTest, TheSameMomentMakesTheSameOpponentAndTheSharedStreamRunsOn) {
    std::vector<std::string> opponents;
    std::vector<uint32_t> nextShared;
    for (uint64_t sharedSeed : {11u, 12u}) {
        PvPWorld w;
        game::ServerPlayerPvPInfo record = w.Pvp().Serialize();
        record.EnemyBattlePower = 1000;
        w.LoadState(record);
        engine::Random::Shared().Seed(sharedSeed);

        auto opponent = std::make_shared<game::PvPDataOpponent>();
        EXPECT_TRUE(w.Run(game::PvPDataOpponent::GenerateFake(opponent, w.logic, w.gameData)));
        nextShared.push_back(engine::Random::Shared().NextU32());
        std::ostringstream seen;
        seen << opponent->PosInMap().x << ',' << opponent->PosInMap().z;
        for (const auto& enemy : opponent->Enemies()) {
            seen << ' ' << enemy->CharacterId() << ':' << enemy->BattlePower() << ':' << IdOf(enemy->WeaponItem());
            for (const auto& armor : enemy->ArmorItems()) seen << '+' << IdOf(armor);
        }
        for (const auto& item : opponent->WinReward()->Items()) seen << ' ' << IdOf(item) << 'x' << item->Amount();
        opponents.push_back(seen.str());
    }
    EXPECT_EQ(opponents[0], opponents[1]);
    EXPECT_NE(nextShared[0], nextShared[1]);
}

// The player's weapon is of a level the opponents' weapons skip: the foe takes one of the nearest
// lower level the design data has, rather than going unarmed.
TEST(PvPOpponentGenerationTest, WithoutAWeaponOfTheMirroredLevelTheFoeTakesTheNearestLowerOne) {
    struct Case {
        const char* name;
        int spearLevel;       // the player's weapon, of a kind no opponent carries
        std::string missing;  // a battle weapon taken out of the design data
        std::string weapon;
    };
    const Case cases[] = {
        {"above every level", 5, "", "id-item-sword-3"},
        {"a gap in the levels", 2, "id-item-sword-2", "id-item-sword-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PvPWorld w;
        game::GameDataTables tables = pvptest::PvPTables();
        std::erase_if(tables.items, [&](const auto& profile) { return profile->Id() == c.missing; });
        tables.items.push_back(pvptest::Gear(std::make_unique<game::EquipmentItemProfile>(game::ItemType::Weapon), "id-item-spear",
                                             game::EquipmentType::BattleWeapon1, c.spearLevel, 12.f));
        w.gameData->SetTables(std::move(tables));
        w.NewProfile();
        game::CharacterData* wren = w.logic->GetCharacter("id-character-wren");
        ASSERT_TRUE(wren);
        const game::ItemPtr spear =
            game::ItemInventory::CreateItem(game::Item(w.gameData->GetItemProfile("id-item-spear"), 1), w.gameData);
        ASSERT_TRUE(wren->Equipment().Equip(spear.get(), w.gameData));

        PvPDataOpponentEnemy enemy;
        enemy.Generate(5, *w.gameData->GetCharacter("id-character-wren"), *w.logic, *w.gameData);
        EXPECT_EQ(IdOf(enemy.WeaponItem()), c.weapon);
    }
}
