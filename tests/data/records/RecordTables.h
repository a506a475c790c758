#pragma once
// Small design tables for the record tests, standing in for the game data: a few characters,
// buildings and items, the castle phases and the shop's free items, and a game clock the test
// sets in game-clock seconds.
#include <memory>
#include <string>
#include <vector>

#include "../items/ItemTables.h"
#include "TestWorld.h"
#include "core/DateTimeHelper.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/items/Item.h"
#include "data/records/CastleDataProfile.h"
#include "data/records/CustomObjectData.h"
#include "data/records/IRecordProfiles.h"
#include "data/records/ShopDataProfile.h"
#include "data/saves/IPlayerData.h"

namespace recordtest {

class DesignTables : public game::IRecordProfiles {
public:
    itemtest::ItemTable items;
    game::CastleDataProfile castle;
    game::ShopDataProfile shop;

    game::CharacterProfile& Character(std::string id, int battlePower = 0) {
        auto profile = std::make_unique<game::CharacterProfile>();
        profile->SetId(std::move(id));
        profile->SetBattlePower(battlePower);
        _characters.push_back(std::move(profile));
        return *_characters.back();
    }
    game::BuildingProfile& Building(std::string id) {
        auto profile = std::make_unique<game::BuildingProfile>();
        profile->SetId(std::move(id));
        _buildings.push_back(std::move(profile));
        return *_buildings.back();
    }
    // A design item: a profile and an amount.
    static std::shared_ptr<const game::Item> Design(const game::ItemProfile& profile, int amount) {
        return std::make_shared<game::Item>(&profile, amount);
    }

    const game::CharacterProfile* GetCharacter(std::string_view id) const override {
        for (const auto& c : _characters) {
            if (c->Id() == id) return c.get();
        }
        return nullptr;
    }
    const game::BuildingProfile* GetBuilding(std::string_view id) const override {
        for (const auto& b : _buildings) {
            if (b->Id() == id) return b.get();
        }
        return nullptr;
    }
    const game::CastleDataProfile& CastleDataProfile() const override { return castle; }
    const game::ShopDataProfile& ShopDataProfile() const override { return shop; }

    game::SerializerParams Params() const {
        game::SerializerParams prms = items.Params();
        prms.recordProfiles = this;
        return prms;
    }

private:
    std::vector<std::unique_ptr<game::CharacterProfile>> _characters;
    std::vector<std::unique_ptr<game::BuildingProfile>> _buildings;
};

// The counters and camp objects of a profile, as the offers and the van read them.
class FakePlayerData : public game::IPlayerData {
public:
    std::vector<std::unique_ptr<game::CustomObjectData>> customObjects;
    int battles = 0;
    int completedOrders = 0;

    std::vector<game::CharacterData*> Characters() const override { return {}; }
    std::vector<game::BuildingData*> Buildings() const override { return {}; }
    std::vector<game::CustomObjectData*> CustomObjects() const override {
        std::vector<game::CustomObjectData*> list;
        for (const auto& c : customObjects) list.push_back(c.get());
        return list;
    }
    int BattlesCount() const override { return battles; }
    int CompletedOrdersCount() const override { return completedOrders; }
};

// An engine context whose game clock the test sets in game-clock seconds.
struct ClockWorld {
    testsupport::TestWorld world;
    void SetNow(int gameSeconds) {
        world.nowMs = (game::DateTimeHelper::kStartTimeUnixSeconds + gameSeconds) * 1000;
    }
};

} // namespace recordtest
