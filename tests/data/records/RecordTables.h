/*
 * Supplies the record tests with profile lookup by id, a fake player and a settable clock.
 * DesignTables creates profiles on request, keeps ownership of them and puts itself into the
 * serializer parameters, so records that name a profile by id can be resolved. FakePlayerData
 * answers from a few public fields and otherwise from empty defaults. The pointers and references
 * handed out last only as long as the object that owns their target.
 */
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
#include "data/items/ItemInventory.h"
#include "data/records/AdventureMapData.h"
#include "data/records/CastleData.h"
#include "data/records/CastleDataProfile.h"
#include "data/records/CustomObjectData.h"
#include "data/records/IRecordProfiles.h"
#include "data/records/OffersData.h"
#include "data/records/ShopData.h"
#include "data/records/ShopDataProfile.h"
#include "data/records/VanData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/PvPData.h"

namespace recordtest {

// The item, castle and shop tables are public and filled by the test directly, while characters
// and buildings go through the methods that create them. Params stores the address of this object,
// so it must stay in place while those parameters are in use.
class DesignTables : public game::IRecordProfiles {
public:
    itemtest::ItemTable items;
    game::CastleDataProfile castle;
    game::ShopDataProfile shop;

    // The returned reference stays valid as more characters are added, because a growing vector
    // moves the unique_ptrs and not the profiles they own. Repeated ids are accepted, and
    // GetCharacter then finds the one added first.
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
        // The item is built from the address of the profile, so pass one that a table owns rather
        // than a temporary.
        return std::make_shared<game::Item>(&profile, amount);
    }

    // Searches in the order of creation and compares whole ids. An unknown id gives null, and a
    // found profile remains the property of this object.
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
    // Inside this class the plain name CastleDataProfile means this method, which is why the
    // return type is spelled with its namespace. The same goes for ShopDataProfile.
    const game::CastleDataProfile& CastleDataProfile() const override { return castle; }
    const game::ShopDataProfile& ShopDataProfile() const override { return shop; }

    // Starts from the parameters of the item table and adds this object, so one set serves records
    // that name items as well as those that name characters or buildings.
    game::SerializerParams Params() const {
        game::SerializerParams prms = items.Params();
        prms.recordProfiles = this;
        return prms;
    }

private:
    std::vector<std::unique_ptr<game::CharacterProfile>> _characters;
    std::vector<std::unique_ptr<game::BuildingProfile>> _buildings;
};

// The counters and camp objects of a profile, as the offers and the van read them; the rest of
// the profile is empty.
class FakePlayerData : public game::IPlayerData {
public:
    // The fake owns these objects; CustomObjects gives out plain pointers to them.
    std::vector<std::unique_ptr<game::CustomObjectData>> customObjects;
    int battles = 0;
    int completedOrders = 0;

    // The list is built anew on each call, so an object added later shows up in the next call but
    // not in a list taken earlier.
    std::vector<game::CustomObjectData*> CustomObjects() const override {
        std::vector<game::CustomObjectData*> list;
        for (const auto& c : customObjects) list.push_back(c.get());
        return list;
    }
    int BattlesCount() const override { return battles; }
    int CompletedOrdersCount() const override { return completedOrders; }

    // From here on the answers depend neither on the counters nor on the camp objects. Getters
    // that return a reference need a target that lives as long as the fake, hence the private
    // members behind them.
    const std::string& PlayerId() const override { return _none; }
    int LastSavedTime() const override { return 0; }
    bool IsFirstStart() const override { return true; }
    const engine::IReadOnlyReactiveProperty<std::string>& PlayerName() const override { return _name; }
    // One property object stands behind each int getter from Coins to GameScenarioStep, so they
    // cannot hold different values.
    const engine::IReadOnlyReactiveProperty<int>& Coins() const override { return _zero; }
    const engine::IReadOnlyReactiveProperty<int>& Level() const override { return _zero; }
    const engine::IReadOnlyReactiveProperty<int>& Experience() const override { return _zero; }
    const engine::IReadOnlyReactiveProperty<int>& BattlePower() const override { return _zero; }
    const engine::IReadOnlyReactiveProperty<int>& OrderSlots() const override { return _zero; }
    const engine::IReadOnlyReactiveProperty<int>& GameScenarioStep() const override { return _zero; }
    const engine::IReadOnlyReactiveProperty<EpisodeQuestPair>& EpisodeQuest() const override { return _episodeQuest; }
    std::vector<game::CharacterData*> Characters() const override { return {}; }
    std::vector<game::StorageData*> Storages() const override { return {}; }
    std::vector<game::BuildingData*> Buildings() const override { return {}; }
    std::vector<std::string> RemovedResourceIds() const override { return {}; }
    // The getter is const but hands out a changeable inventory, as constness does not reach
    // through the unique_ptr. What a caller changes here is still there at the next call.
    game::ItemInventory& Inventory() const override { return *_profile.inventory; }
    std::vector<int> CreatedToolsCounts() const override { return std::vector<int>(20, 0); }
    game::AdventureMapData& AdventureMapsData() const override { return *_profile.map; }
    game::OffersData& OffersData() const override { return *_profile.offers; }
    game::ShopData& ShopData() const override { return *_profile.shop; }
    game::CastleData& CastleData() const override { return *_profile.castle; }
    game::VanData& VanData() const override { return *_profile.van; }
    game::PvPData& PvPData() const override { return *_profile.pvp; }
    // The co_return makes this a coroutine, which is how it produces a Task. Whoever awaits it
    // gets a failure, since there is no storage behind the fake.
    engine::Task<engine::Result<void>> Load() override { co_return engine::Result<void>::Fail("not here"); }
    engine::Task<engine::Result<void>> Save() override { co_return engine::Result<void>::Fail("not here"); }

private:
    // These objects are built along with each fake, so nothing written into them carries over to
    // another one.
    struct Empty {
        std::unique_ptr<game::ItemInventory> inventory = std::make_unique<game::ItemInventory>();
        std::unique_ptr<game::AdventureMapData> map = std::make_unique<game::AdventureMapData>();
        std::unique_ptr<game::OffersData> offers = std::make_unique<game::OffersData>();
        std::unique_ptr<game::ShopData> shop = std::make_unique<game::ShopData>();
        std::unique_ptr<game::CastleData> castle = std::make_unique<game::CastleData>();
        std::unique_ptr<game::VanData> van = std::make_unique<game::VanData>();
        std::unique_ptr<game::PvPData> pvp = std::make_unique<game::PvPData>();
    };
    std::string _none;
    engine::ReactiveProperty<std::string> _name;
    engine::ReactiveProperty<int> _zero;
    engine::ReactiveProperty<EpisodeQuestPair> _episodeQuest;
    Empty _profile;
};

// An engine context whose game clock the test sets in game-clock seconds.
struct ClockWorld {
    testsupport::TestWorld world;
    // Adds the start of game time to get Unix seconds, then multiplies by 1000 because the world
    // counts in milliseconds. The time is set outright, so a test can also move it backwards.
    void SetNow(int gameSeconds) {
        world.nowMs = (game::DateTimeHelper::kStartTimeUnixSeconds + gameSeconds) * 1000;
    }
};

} // namespace recordtest
