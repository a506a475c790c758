/*
 * Covers the character record: first spawn, energy and hit points, the value pending after a
 * battle, healing over time, battle power and saving. Most tests set first values on a hero
 * profile, build the record from it, and then read the getters or the serialized struct. Healing
 * depends on the game clock, so those tests set the time before each call to StartHealing or
 * RecalcHP. Save tests write the record back and compare it as a whole, including equipment and
 * characters that the tables cannot resolve.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "RecordTables.h"
#include "data/items/ItemTool.h"
#include "data/records/CharacterData.h"

using namespace game;
using recordtest::ClockWorld;
using recordtest::DesignTables;
using testsupport::LogCapture;

namespace {

// A character at the given hit points, read from a save so nothing else is set.
void SetHp(CharacterData& character, float hp, const DesignTables& tables) {
    // Goes through the save because stored hit points are taken as they are, without clamping. The
    // tables are needed so that the profile is found again, and the character no longer counts as
    // a first spawn afterwards.
    ServerPlayerCharacter record = character.Serialize();
    record.Hp = hp;
    character.Deserialize(record, tables.Params());
}

} // namespace

TEST(CharacterData, NewRecordTakesTheProfilesFirstValuesAndSpawnPoint) {
    DesignTables tables;
    CharacterProfile& hero = tables.Character("id-character-hero", 12);
    // First values live on the profile and are copied when the record is built, so they must be
    // set before the constructor runs.
    hero.SetFirstHPValue(800.f);
    hero.SetFirstEnergyValue(40.f);
    hero.SetFirstSpawnPoint({3.f, 0.f, -4.5f});
    hero.SetFirstSpawnPointRot({0.f, 90.f, 0.f});

    CharacterData character(hero);

    EXPECT_TRUE(character.IsFirstSpawn());
    EXPECT_EQ(character.Id(), "id-character-hero");
    EXPECT_EQ(character.Profile(), &hero);
    EXPECT_EQ(character.Energy().Value(), 40.f);
    EXPECT_EQ(character.Hp().Value(), 800.f);
    // Saved where it first appears, so a restart before it ever moved does not put it at the origin.
    ServerPlayerCharacter record = character.Serialize();
    EXPECT_EQ(record.Pos, "(3.000, 0.000, -4.500)");
    EXPECT_EQ(record.Rot, "(0.000, 90.000, 0.000)");
    // An empty building id together with a start time of 0 means that the character is not
    // healing.
    EXPECT_EQ(record.HealingBuildingId, "");
    EXPECT_EQ(record.HealingStartTime, 0);
}

TEST(CharacterData, IncrementsClampEnergyAndHitPoints) {
    struct Case {
        const char* name;
        float start;
        float change;
        float expected;
    };
    DesignTables tables;
    // This hero can hold at most 50 energy and 1000 hit points, the limits at which the cases
    // below stop.
    CharacterProfile& hero = tables.Character("id-character-hero");

    // 30 + 100 is cut to 50, 30 - 100 is raised to 0, and 30 - 12.5 stays 17.5. The numbers are
    // exact in a float, so plain equality is enough.
    const Case energyCases[] = {
        {"above the maximum", 30.f, 100.f, 50.f},
        {"below zero", 30.f, -100.f, 0.f},
        {"spending within range", 30.f, -12.5f, 17.5f},
    };
    for (const Case& c : energyCases) {
        // Changes the shared profile for each case and then builds a new record, since an existing
        // one would keep its old energy.
        hero.SetFirstEnergyValue(c.start);
        CharacterData character(hero);
        // Returns the energy after clamping, not the change that was applied.
        EXPECT_EQ(character.IncrementEnergy(c.change), c.expected) << c.name;
        EXPECT_EQ(character.Energy().Value(), c.expected) << c.name;
    }

    // 900 + 500 is cut to 1000, 100 - 250 is raised to 0, and 600 - 50 gives 550.
    const Case hpCases[] = {
        {"above the maximum", 900.f, 500.f, 1000.f},
        {"below zero", 100.f, -250.f, 0.f},
        {"damage within range", 600.f, -50.f, 550.f},
    };
    for (const Case& c : hpCases) {
        hero.SetFirstHPValue(c.start);
        CharacterData character(hero);
        character.IncrementHp(c.change);
        EXPECT_EQ(character.Hp().Value(), c.expected) << c.name;
    }
}

TEST(CharacterData, StoredValuesOutOfRangeStayUntilTheNextIncrement) {
    DesignTables tables;
    tables.Character("id-character-hero");
    // Both values lie above the limits of 50 and 1000. Reading keeps them, so a save is not
    // altered merely by being loaded.
    ServerPlayerCharacter record{"id-character-hero", 70.f, 1200.f, false, 0.f, "", "", {}, "", 0};
    CharacterData character;
    character.Deserialize(record, tables.Params());
    EXPECT_EQ(character.Energy().Value(), 70.f);
    EXPECT_EQ(character.Hp().Value(), 1200.f);
    character.IncrementEnergy(0.f);
    character.IncrementHp(0.f);
    EXPECT_EQ(character.Energy().Value(), 50.f);
    EXPECT_EQ(character.Hp().Value(), 1000.f);
}

TEST(CharacterData, PendingAfterBattleHitPoints) {
    DesignTables tables;
    CharacterProfile& hero = tables.Character("id-character-hero");
    hero.SetFirstHPValue(800.f);

    CharacterData character(hero);
    // With nothing pending the current hit points are returned, which makes the battle damage 0.
    EXPECT_EQ(character.AfterBattleHp(), 800.f);
    EXPECT_EQ(character.GetDamageAfterBattle(), 0.f);

    // Only stores the outcome. The damage is the difference, 800 - 300 = 500, and the real hit
    // points stay at 800 until the value is applied.
    character.SetAfterBattleHP(300.f);
    EXPECT_EQ(character.AfterBattleHp(), 300.f);
    EXPECT_EQ(character.GetDamageAfterBattle(), 500.f);
    EXPECT_EQ(character.Hp().Value(), 800.f);

    // Any hit-point change drops what the battle left pending.
    character.IncrementHp(-50.f);
    EXPECT_EQ(character.Hp().Value(), 750.f);
    EXPECT_EQ(character.GetDamageAfterBattle(), 0.f);
    EXPECT_EQ(character.Serialize().AfterBattleHP, 0.f);
    EXPECT_FALSE(character.Serialize().AfterBattleHPIsActual);

    // Applying takes the value unclamped and leaves it in the record, no longer pending.
    character.SetAfterBattleHP(1500.f);
    character.ApplyBattleHP();
    EXPECT_EQ(character.Hp().Value(), 1500.f);
    EXPECT_FALSE(character.Serialize().AfterBattleHPIsActual);
    EXPECT_EQ(character.Serialize().AfterBattleHP, 1500.f);
    character.ApplyBattleHP();   // nothing pending: nothing happens
    EXPECT_EQ(character.Hp().Value(), 1500.f);

    character.SetAfterBattleHP(10.f);
    // Drops the pending 10 without applying it, so the getter falls back to the current 1500.
    character.ResetBattleHP();
    EXPECT_EQ(character.AfterBattleHp(), 1500.f);
}

TEST(CharacterData, HealingInABuildingOverTheGameClock) {
    ClockWorld clock;
    DesignTables tables;
    CharacterProfile& hero = tables.Character("id-character-hero");
    hero.SetFirstHPValue(400.f);
    CharacterData character(hero);

    // Healing gives 10 hit points a second, so the missing 600 take 60 seconds. Each step adds the
    // time since the stored start and moves the start to now: 30 seconds bring 400 to 700, and 5
    // seconds bring 700 to 750. The 75 seconds up to 200 would give 1500, which is cut to 1000 and
    // ends the healing.
    struct Step {
        int now;
        const char* action;   // "start" or "recalc"
        float hp;
        const char* buildingId;
        int startTime;
        // Read for "start" steps only; the others leave it at -1.
        int returned = -1;    // StartHealing's result
    } steps[] = {
        {100, "start", 400.f, "id-tent", 100, 60},
        {100, "recalc", 400.f, "id-tent", 100},    // the same second: nothing
        {130, "recalc", 700.f, "id-tent", 130},
        {130, "recalc", 700.f, "id-tent", 130},
        {120, "recalc", 700.f, "id-tent", 120},    // clock set back: no hit points lost, heals on from now
        {125, "recalc", 750.f, "id-tent", 125},
        {200, "recalc", 1000.f, "", 0},            // full: out of the building
        {260, "recalc", 1000.f, "", 0},
    };
    // All steps share one character, so each begins with what the previous one left and their
    // order matters.
    for (const Step& s : steps) {
        clock.SetNow(s.now);
        std::string label = std::string(s.action) + " at " + std::to_string(s.now);
        // Converted to a string because comparing two const char pointers would compare addresses
        // and not text.
        if (std::string(s.action) == "start") {
            EXPECT_EQ(character.StartHealing("id-tent"), s.returned) << label;
        } else {
            character.RecalcHP();
        }
        EXPECT_EQ(character.Hp().Value(), s.hp) << label;
        EXPECT_EQ(character.HealingBuildingId().Value(), s.buildingId) << label;
        EXPECT_EQ(character.HealingStartTime(), s.startTime) << label;
    }
}

TEST(CharacterData, HealingOnceAfterAPauseEqualsHealingEverySecond) {
    ClockWorld clock;
    DesignTables tables;
    CharacterProfile& hero = tables.Character("id-character-hero");
    hero.SetFirstHPValue(123.5f);
    CharacterData everySecond(hero), once(hero);
    clock.SetNow(1000);
    everySecond.StartHealing("id-tent");
    once.StartHealing("id-tent");
    // Fifty separate steps of one second, each moving the start time forward, against a single
    // step of fifty seconds below.
    for (int t = 1001; t <= 1050; ++t) {
        clock.SetNow(t);
        everySecond.RecalcHP();
    }
    once.RecalcHP();
    // 123.5 + 50 x 10 = 623.5. Both ways must agree exactly, so calling RecalcHP more or less
    // often cannot change the result.
    EXPECT_EQ(once.Hp().Value(), 623.5f);
    EXPECT_EQ(everySecond.Hp().Value(), once.Hp().Value());
    EXPECT_EQ(everySecond.HealingStartTime(), once.HealingStartTime());
}

TEST(CharacterData, StartHealingAtOrNearFullHealth) {
    ClockWorld clock;
    clock.SetNow(500);
    DesignTables tables;
    CharacterProfile& hero = tables.Character("id-character-hero");

    CharacterData full(hero);   // 1000 hit points
    // At full health there is nothing to heal, so the character does not enter the building and no
    // start time is kept.
    EXPECT_EQ(full.StartHealing("id-tent"), 0);
    EXPECT_EQ(full.HealingBuildingId().Value(), "");
    EXPECT_EQ(full.HealingStartTime(), 0);

    CharacterData almost(hero);
    SetHp(almost, 999.5f, tables);
    // The missing half point needs less than a second, which is returned as 0, yet the character
    // does enter. The result alone therefore does not tell whether healing began.
    EXPECT_EQ(almost.StartHealing("id-tent"), 0);
    EXPECT_EQ(almost.HealingBuildingId().Value(), "id-tent");
    EXPECT_EQ(almost.HealingStartTime(), 500);

    // Healed at once by the player service: the next step finds it full and lets it go.
    CharacterData healed(hero);
    SetHp(healed, 200.f, tables);
    healed.StartHealing("id-tent");
    // Fills the hit points to the limit of 1000 but leaves the building id in place; the following
    // RecalcHP clears it.
    healed.IncrementHp(1000.f);
    clock.SetNow(501);
    healed.RecalcHP();
    EXPECT_EQ(healed.HealingBuildingId().Value(), "");
    EXPECT_EQ(healed.HealingStartTime(), 0);
}

TEST(CharacterData, BattlePowerScalesWithHitPointsAndIsZeroWhileHealing) {
    ClockWorld clock;
    clock.SetNow(10);
    DesignTables tables;
    // The 10 is the character's own battle power, the first number of the sum below.
    CharacterProfile& hero = tables.Character("id-character-hero", 10);
    EquipmentItemProfile& spear = tables.items.Tool("id-item-battle-spear", 100, EquipmentType::BattleWeapon1);
    spear.SetEffects({EquipmentEffect(EffectType::BattlePower, 5.9f)});

    CharacterData character(hero);
    // Done before equipping, so the worn tool does not have to pass through the save record.
    SetHp(character, 500.f, tables);
    ItemTool worn(&spear, 1);
    // Asserted because the expected power below includes the spear.
    ASSERT_TRUE(character.Equipment().Equip(&worn, &tables.items));
    // 500 / 1000 x (10 + 5) = 7.5, truncated; the spear's 5.9 counts as 5.
    EXPECT_EQ(character.BattlePower(), 7);

    // Hit points and spear are unchanged and no time has passed, so the 0 comes from healing
    // alone.
    character.StartHealing("id-tent");
    EXPECT_EQ(character.BattlePower(), 0);
}

TEST(CharacterData, RecordRoundTripsThroughItsSaveRecord) {
    DesignTables tables;
    tables.Character("id-character-hero", 3);
    EquipmentItemProfile& axe = tables.items.Tool("id-item-axe", 100, EquipmentType::Axe);
    EquipmentItemProfile& hat = tables.items.Tool("id-item-hat", 40, EquipmentType::Hat);
    // Every field differs from its default, and a battle result of 420 is still pending. Positions
    // carry exactly three decimals, so the text comes back the same after being parsed and
    // formatted.
    ServerPlayerCharacter record{"id-character-hero",
                                 33.5f,
                                 640.f,
                                 true,
                                 420.f,
                                 "(1.235, 0.000, -2.000)",
                                 "(0.000, 270.000, 0.000)",
                                 {{std::string(ItemTool::kClassName), axe.Id(), "uniq-axe", 1, {{"using_value", "62.5"}}, {}},
                                  {std::string(ItemTool::kClassName), hat.Id(), "uniq-hat", 1, {{"using_value", "40"}}, {}}},
                                 "id-tent",
                                 777};
    CharacterData character;
    character.Deserialize(record, tables.Params());

    EXPECT_FALSE(character.IsFirstSpawn());
    EXPECT_EQ(character.Pos(), (engine::Vector3{1.235f, 0.f, -2.f}));
    // Asserted because the next line dereferences the pointer.
    ASSERT_NE(character.Equipment().GetEquipment(EquipmentType::Hat), nullptr);
    EXPECT_EQ(character.Equipment().GetEquipment(EquipmentType::Hat)->UniqId(), "uniq-hat");
    EXPECT_EQ(character.Serialize(), record);
}

TEST(CharacterData, PositionsAreSavedWithThreeDecimals) {
    DesignTables tables;
    CharacterProfile& hero = tables.Character("id-character-hero");
    CharacterData character(hero);
    // Has more decimals than a save keeps: 1.23456 is rounded to 1.235, and that is the value a
    // later read returns.
    character.SetPosition({1.23456f, 0.f, -2.f});
    ServerPlayerCharacter record = character.Serialize();
    EXPECT_EQ(record.Pos, "(1.235, 0.000, -2.000)");

    CharacterData read;
    read.Deserialize(record, tables.Params());
    EXPECT_EQ(read.Pos(), (engine::Vector3{1.235f, 0.f, -2.f}));

    // A record read from a save is not a first spawn, even at the origin.
    read.SetPosition({});
    CharacterData again;
    again.Deserialize(read.Serialize(), tables.Params());
    EXPECT_FALSE(again.IsFirstSpawn());

    // Given a position alone, it takes that position, and the rotation reads as zero afterwards.
    character.ApplyDataFrom({5.f, 0.f, 6.f});
    EXPECT_EQ(character.Pos(), (engine::Vector3{5.f, 0.f, 6.f}));
    EXPECT_EQ(character.Rot(), (engine::Vector3{}));
}

TEST(CharacterData, ACharacterTheTablesNoLongerKnowIsWrittenBackUnchanged) {
    DesignTables tables;
    // Of the three pieces of equipment below only this one is in the tables; the character itself
    // is missing as well.
    tables.items.Tool("id-item-axe", 100, EquipmentType::Axe);
    ServerPlayerCharacter record{"id-character-retired", 20.f, 900.f, false, 0.f, "(4.000, 0.000, 4.000)",
                                 "(0.000, 0.000, 0.000)",
                                 {{std::string(ItemTool::kClassName), "id-item-axe", "uniq-axe", 1, {{"using_value", "10"}}, {}},
                                  // a newer game's item class, and an item the tables do not know
                                  {"Scripts.Data.Items.ItemMagic", "id-item-wand", "uniq-wand", 1, {}, R"({"Class":"Scripts.Data.Items.ItemMagic"})"},
                                  {std::string(ItemTool::kClassName), "id-item-gone", "uniq-gone", 1, {{"using_value", "3"}}, {}}},
                                 "", 0};
    // Set before reading, as Deserialize logs this error when it meets the unknown item class.
    LogCapture::ExpectError("Cannot find item class type: Scripts.Data.Items.ItemMagic");
    CharacterData character;
    character.Deserialize(record, tables.Params());

    EXPECT_EQ(character.Profile(), nullptr);
    EXPECT_EQ(character.Id(), "id-character-retired");
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Warning, "id-character-retired"));
    // Without a profile there is no base power to count from, so the result is 0 and the call must
    // cope with the null profile.
    EXPECT_EQ(character.BattlePower(), 0);
    // Equipment that cannot be resolved must be kept with its parameters and raw text and written
    // back in its old place, or loading and saving would delete it from the player's save.
    EXPECT_EQ(character.Serialize(), record);
}
