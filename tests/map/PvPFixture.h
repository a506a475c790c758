/*
 * Builds the design data for player-versus-player tests and wraps it in a world with a new
 * profile. PvPTables starts from the shared fixture tables, sets the values of the
 * player-versus-player module and appends gear, stackable items and characters; PvPWorld installs
 * the result and then creates the profile. From there a test may load a changed record into the
 * profile's state and run a coroutine by stepping frames until it yields a result.
 */
#pragma once
// A new player's profile over design data with player-versus-player settings, battle gear of
// three levels and four characters: enough to generate opponents and ratings.
#include <memory>
#include <optional>
#include <string>

#include "data/items/EquipmentItemProfile.h"
#include "data/items/ItemInventory.h"
#include "data/records/GDM_PvP.h"
#include "data/saves/PvPData.h"
#include "tests/data/saves/ProfileFixture.h"

namespace pvptest {

// Takes ownership of a profile whose concrete class the caller chose, fills it and hands it back,
// so a call can be nested straight inside push_back.
inline std::unique_ptr<game::EquipmentItemProfile> Gear(std::unique_ptr<game::EquipmentItemProfile> profile, std::string id,
                                                       game::EquipmentType slot, int level, float power) {
    profile->SetId(std::move(id));
    profile->SetClass(std::string(game::RecordClassNames::ItemTool));
    profile->SetEquipmentType(slot);
    profile->SetLevel(level);
    profile->SetMaxUsingLimit(40);
    profile->SetEffects({game::EquipmentEffect(game::EffectType::BattlePower, power)});
    return profile;
}

// Weapons of levels 1 to 3 (power 10, 20, 30); a helmet and a jacket of levels 1 and 2 (power 5
// and 15); a level-1 tool; wood stacks by 20 and herbs by 5; four characters.
inline game::GameDataTables PvPTables() {
    using game::EquipmentType;
    game::GameDataTables tables = profiletest::FixtureTables();
    for (auto& module : tables.modules) {
        // Modules are held by base pointer, so the cast picks out the one to change; without such
        // a module the loop changes nothing.
        if (auto* pvp = dynamic_cast<game::GDM_PvP*>(module.get())) {
            pvp->MaxCountScanOpponents = 3;
            pvp->RestoreOneScanInSeconds = 600;
            pvp->StartEnemyBattlePower = 50;
            pvp->WinRewardFreeSlotsMinMax = {3, 5};
            pvp->Constant_k = 30.f;
            pvp->Constant_C = 1000.f;
            pvp->BattlePowerWinPercent = 0.1f;
            pvp->BattlePowerLosePercent = 0.2f;
        }
    }
    for (int level = 1; level <= 3; ++level) {
        tables.items.push_back(Gear(std::make_unique<game::BattleWeaponItemProfile>(), "id-item-sword-" + std::to_string(level),
                                    EquipmentType::BattleWeapon1, level, 10.f * static_cast<float>(level)));
    }
    for (int level = 1; level <= 2; ++level) {
        // Level 1 gear adds up to 10 + 5 + 5 = 20, so a target of 25 needs one upgrade, and the
        // sword's second level gives 30. The best set is 30 + 15 + 15 = 60, which leaves a target
        // of 1000 out of reach.
        const float power = level == 1 ? 5.f : 15.f;
        tables.items.push_back(Gear(std::make_unique<game::EquipmentItemProfile>(game::ItemType::Armor),
                                    "id-item-helmet-" + std::to_string(level), EquipmentType::BattleHelmet, level, power));
        tables.items.push_back(Gear(std::make_unique<game::EquipmentItemProfile>(game::ItemType::Armor),
                                    "id-item-jacket-" + std::to_string(level), EquipmentType::BattleJacket, level, power));
    }
    tables.items.push_back(Gear(std::make_unique<game::EquipmentItemProfile>(game::ItemType::Tool), "id-item-pick",
                                EquipmentType::Pick, 1, 0.f));
    auto herbs = std::make_unique<game::ItemProfile>();
    herbs->SetId("id-item-herbs");
    herbs->SetMaxAmountInSlot(5);
    tables.items.push_back(std::move(herbs));
    auto stone = std::make_unique<game::ItemProfile>();
    stone->SetId("id-item-stone");
    stone->SetMaxAmountInSlot(20);
    tables.items.push_back(std::move(stone));
    // These join the characters of the shared tables, because a camp of up to four fighters uses
    // each character once.
    for (const char* id : {"id-character-ida", "id-character-ulf"}) {
        auto character = std::make_unique<game::CharacterProfile>();
        character->SetId(id);
        character->SetBattlePower(50);
        character->SetFirstHPValue(1000.f);
        character->SetFirstEnergyValue(50.f);
        tables.characters.push_back(std::move(character));
    }
    return tables;
}

struct PvPWorld : profiletest::RecordedSavesWorld {
    PvPWorld() {
        // The tables go in before the profile is created; a test that swaps them later calls
        // NewProfile again.
        gameData->SetTables(PvPTables());
        NewProfile();
    }

    game::PvPData& Pvp() { return logic->PvPData(); }
    const game::GDM_PvP& Settings() { return *gameData->GetModule<game::GDM_PvP>(); }

    // Runs a routine to its end (scans take over a second and a frame per placement test).
    template <class R> R Run(engine::Task<R> task, int maxFrames = 400) {
        // The result slot is shared between the capturing routine and this loop, and stays empty
        // until the routine ends.
        auto out = std::make_shared<std::optional<R>>();
        caller->RunAsync(profiletest::Capture(std::move(task), out));
        for (int i = 0; i < maxFrames && !*out; ++i) world.Step();
        EXPECT_TRUE(out->has_value());
        // After a timeout the check above has failed and a default R is returned, so R must be
        // default-constructible.
        return out->value_or(R{});
    }

    // The state as a saved record says, read back with this design data.
    void LoadState(const game::ServerPlayerPvPInfo& record) {
        // Tests usually serialize the current state, change one field and load it back, which
        // keeps the other fields as they were.
        game::SerializerParams prms;
        prms.gameData = gameData;
        prms.itemProfiles = gameData;
        Pvp().Deserialize(record, prms);
    }

    static game::ServerPlayerPvPOpponent OpponentRecord(std::string id) {
        game::ServerPlayerPvPOpponent record;
        record.POIId = std::move(id);
        record.PosInMap = "(0.000, 0.000, 0.000)";
        return record;
    }
};

} // namespace pvptest
