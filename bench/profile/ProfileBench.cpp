// Loading and saving a large profile, beside the plain JSON parse and dump of the same bytes: the
// profile's own work (reading into records, building the profile, and back) should stay a small
// multiple of the JSON work it cannot avoid. The file write itself is left out: it is the disk's
// time, not ours.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/RegisterComponentsOnce.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/FoodItemProfile.h"
#include "data/items/GameData.h"
#include "data/items/GameDataTables.h"
#include "data/saves/PlayerLogic.h"
#include "data/saves/RecordClassNames.h"
#include "data/saves/RecordText.h"
#include "data/saves/SaveJson.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace {

using game::ServerPlayer;
using game::ServerPlayerItem;

// Sizes both the item design data and the inventory, so that each inventory record has a profile
// with its id. Any index passed to ItemRecord has to stay below it; outside the inventory loop the
// highest is 81, the second tool of character 19.
constexpr int kItems = 500;
constexpr int kCharacters = 20;
constexpr int kOrders = 50;

// The design data of the large profile: one item profile per inventory entry, of four classes.
game::GameDataTables BenchTables() {
    game::GameDataTables tables;
    for (int i = 0; i < kItems; ++i) {
        const std::string id = "id-item-bench-" + std::to_string(i);
        std::unique_ptr<game::ItemProfile> profile;
        // The class follows i % 4, and ItemRecord makes the same split. Change one and the other
        // must follow, or a record would name a class that its profile does not have.
        switch (i % 4) {
        case 0: profile = std::make_unique<game::ItemProfile>(); break;
        case 1: {
            auto tool = std::make_unique<game::EquipmentItemProfile>(game::ItemType::Tool);
            tool->SetClass(std::string(game::RecordClassNames::ItemTool));
            // As i % 4 is 1 here, i % 20 gives only 1, 5, 9, 13 and 17. Neighbouring tools, i and
            // i + 4, therefore never share an equipment type, and LargeProfile gives each
            // character such a pair.
            tool->SetEquipmentType(static_cast<game::EquipmentType>(i % 20));
            profile = std::move(tool);
            break;
        }
        case 2:
            profile = std::make_unique<game::FoodItemProfile>();
            profile->SetType(game::ItemType::Food);
            profile->SetClass(std::string(game::RecordClassNames::ItemFood));
            break;
        default:
            profile = std::make_unique<game::SpeedupItemProfile>();
            profile->SetClass(std::string(game::RecordClassNames::ItemSpeedup));
            break;
        }
        profile->SetId(id);
        // Above 40, the largest amount in an inventory record, so each entry fits into one slot.
        profile->SetMaxAmountInSlot(50);
        tables.items.push_back(std::move(profile));
    }
    for (int c = 0; c < kCharacters; ++c) {
        auto character = std::make_unique<game::CharacterProfile>();
        character->SetId("id-character-" + std::to_string(c));
        character->SetBattlePower(40 + c);
        tables.characters.push_back(std::move(character));
    }
    for (const char* id : {"id-building-storage", "id-building-hut"}) {
        auto building = std::make_unique<game::BuildingProfile>();
        building->SetId(id);
        tables.buildings.push_back(std::move(building));
    }
    return tables;
}

// Makes the record that belongs to the design item of the same index. The unique id is built from
// index and amount, so equal arguments give an equal id: ItemRecord(0, 3) is "uniq-0-3" every
// time. Within the inventory the index alone keeps the ids apart.
ServerPlayerItem ItemRecord(int index, int amount) {
    ServerPlayerItem item;
    item.Id = "id-item-bench-" + std::to_string(index);
    item.UniqId = "uniq-" + std::to_string(index) + "-" + std::to_string(amount);
    item.Amount = amount;
    switch (index % 4) {
    case 0: item.Class = std::string(game::RecordClassNames::Item); break;
    case 1:
        item.Class = std::string(game::RecordClassNames::ItemTool);
        // Index 5 gives "15.5". The fraction makes the value one that cannot be kept as a whole
        // number.
        item.Parameters = {{"using_value", std::to_string(10 + index % 90) + ".5"}};
        break;
    case 2:
        item.Class = std::string(game::RecordClassNames::ItemFood);
        item.Parameters = {{"using_value", std::to_string(1 + index % 9)}};
        break;
    default:
        item.Class = std::string(game::RecordClassNames::ItemSpeedup);
        item.Parameters = {{"using_value", "3600"}, {"speedup_type", "Universal"}};
        break;
    }
    return item;
}

// Pos(3) is (0.75, 0, -1.5). Multiples of a quarter and a half are exact in a float at these
// sizes, so no rounding enters the positions.
std::string Pos(int i) { return game::VectorToRecordText({0.25f * i, 0.f, -0.5f * i}); }

// 500 items laid out in slots, 20 characters with their equipment, 50 orders of three stages,
// and a map state with every list filled.
ServerPlayer LargeProfile() {
    ServerPlayer p;
    p.PlayerId = "bench-device";
    p.PlayerName = "Bench Player";
    p.Level = 24;
    p.HardCoins = 123456;
    p.Experience = 98765;
    p.GameScenarioStep = 140;
    p.EpisodeQuest = {3, 7};
    game::ServerPlayerStorage storage;
    storage.OpenSlots = kItems + 50;
    for (int i = 0; i < kItems; ++i) {
        p.Inventory.Items.push_back(ItemRecord(i, 1 + i % 40));
        // A slot refers to its inventory entry by unique id and repeats the amount, so both have
        // to come from the same i: for 45 the amount is 1 + 5 = 6 in either place.
        storage.Slots.push_back({p.Inventory.Items.back().UniqId, p.Inventory.Items.back().Id, 1 + i % 40});
    }
    // The storage is copied here, so its slots must be filled before this line. The second one has
    // eight open slots and nothing in them.
    p.Inventory.Storages = {storage, game::ServerPlayerStorage{8, {}}};
    for (int c = 0; c < kCharacters; ++c) {
        game::ServerPlayerCharacter ch;
        ch.Id = "id-character-" + std::to_string(c);
        ch.Energy = 12.5f + c;
        ch.Hp = 640.25f + c;
        ch.Pos = Pos(c);
        ch.Rot = game::VectorToRecordText({0.f, 15.f * c, 0.f});
        // Indexes of the form 4k + 1 are tools in BenchTables and in ItemRecord alike; character 3
        // gets 13 and 17.
        ch.Equipments = {ItemRecord(4 * c + 1, 1), ItemRecord(4 * c + 5, 1)};
        // Characters 0, 5, 10 and 15 carry healing data; for the others the building is empty and
        // the time 0.
        ch.HealingBuildingId = c % 5 == 0 ? "b-medical-01" : "";
        ch.HealingStartTime = c % 5 == 0 ? 190000000 + c : 0;
        p.Characters.push_back(ch);
    }
    for (int b = 0; b < 30; ++b) {
        game::ServerPlayerBuilding building{"b-" + std::to_string(b), b == 0 ? "id-building-storage" : "id-building-hut",
                                            b % 4, Pos(b), Pos(-b), b % 2 == 0, 0, 0};
        p.Buildings.push_back(building);
        // The storage is listed twice, once among all the buildings and once on its own.
        if (b == 0) p.Storages.push_back(building);
    }
    for (int o = 0; o < 20; ++o) p.CustomObjects.push_back({"id-custom-object-" + std::to_string(o), o % 3});
    for (int r = 0; r < 100; ++r) p.RemoveResourceIds.push_back("res-tree-" + std::to_string(r));
    for (int o = 0; o < kOrders; ++o) {
        game::ServerPlayerOrder2 order;
        order.Class = "Scripts.Common.Data.Orders.Order2Mining";
        order.Id = "order-" + std::to_string(o);
        order.SecondId = "res-rock-" + std::to_string(o);
        order.OrderState = 1;
        // The 50 orders share 20 characters, so ids repeat: character 3 is the actor of orders 3,
        // 23 and 43.
        order.Actor = game::ServerPlayerOrderActor2{"id-character-" + std::to_string(o % kCharacters), 1, order.Id,
                                                    order.Id, Pos(o), true, false};
        order.PrevActor = game::ServerPlayerOrderActor2{};
        order.ReqEqType = 2;
        order.UsingEnergy = 3.f;
        order.ToolDamage = 1.5f;
        order.TakedItems = {ItemRecord(o % kItems, 3)};
        order.ActionParameters.ForCompleteOrder = {{"trees_cut", "1", 1}};
        order.IconPath = "cache/icons/" + order.Id + ".png";
        order.StageIndex = 1;
        // Parameters are strings, so the list is turned into text first. It is written once per
        // order and then repeated in the order and its three stages, which puts it into the
        // profile 200 times.
        const std::string mining = game::WriteMiningInfos({{"id-item-bench-1", {ItemRecord(0, 3)}, 1}});
        for (const char* stage : {"Order2StageMoveToTarget", "Order2StageMining", "Order2StageReturnToStorage"}) {
            game::ServerPlayerOrderStage2 s;
            s.Class = std::string("Scripts.Common.Data.Orders.") + stage;
            s.MyOrderId = order.Id;
            s.TotalActionTime = 12.f;
            s.LastActionTime = 7.25f;
            s.Parameters = {{"target_pos", Pos(o)}, {"start_pos", Pos(o + 1)}, {"mining_infos", mining}};
            order.Stages.push_back(s);
        }
        order.Parameters = {{"mining_infos", mining}, {"resource_id", order.SecondId}};
        p.Orders.push_back(order);
    }
    p.BattlesCount = 77;
    p.CompletedOrdersCount = 1500;
    // It has to be a reference: a copy would be filled and then lost, leaving the map in p empty.
    auto& map = p.AdventureMap;
    map.MapIndex = 2;
    map.PlayerPos = Pos(3);
    map.PlayerRot = Pos(1);
    // The lists get different lengths: 100 visited points, 50 enemies, 34 battles and 10 bosses.
    for (int i = 0; i < 100; ++i) {
        map.VisitedPoi.push_back("AdvMap_02_POI_" + std::to_string(i));
        if (i % 2 == 0) map.VisitedEnemyPoi.push_back("AdvMap_02_Enemy_" + std::to_string(i));
        if (i % 3 == 0) map.DoBattlesPoi.push_back("AdvMap_02_Battle_" + std::to_string(i));
        if (i % 10 == 0) map.BossPoi.push_back({"AdvMap_02_Boss_" + std::to_string(i), 0.25f});
    }
    for (int i = 0; i < 500; ++i) map.ClearedFogOfVarPoints.push_back(i * 3);
    map.CollectedChestsCount = 14;
    map.FirstSetupCompleted = true;
    for (int t = 0; t < 50; ++t) {
        // The tiles run in rows of seven with falling second coordinate, so t = 10 is (3, -1). All
        // 50 differ, and negative numbers are among them.
        map.TilesMapData.push_back({game::TileToRecordText({t % 7, -(t / 7)}), t % 3, t % 4, 1000 + t, {t, t + 1, t + 2, t + 3}, t % 2 == 0});
    }
    // The block of 3 by 3 around the origin; t = 5 gives (1, 0).
    for (int t = 0; t < 9; ++t) map.TilesMapDataAround.push_back(game::TileToRecordText({t % 3 - 1, t / 3 - 1}));
    for (int o = 0; o < 10; ++o) p.OffersInfo.FinishedOffers.push_back({"id-offer-" + std::to_string(o), 1000 * o, 1, 0, 3, 40, true});
    p.ShopInfo = {2, {0, 1, 2, 3, 4}, 190000000, 100};
    p.CastleInfo.Unlocked = true;
    p.CastleInfo.RepairPhases = {{{ItemRecord(0, 10), ItemRecord(4, 5)}}, {{ItemRecord(8, 0)}}};
    p.VanInfo = {true, 2};
    p.PvPInfo.CanScanOpponents = 3;
    p.PvPInfo.BattleRating = 1200;
    for (int o = 0; o < 5; ++o) {
        game::ServerPlayerPvPOpponent opponent;
        opponent.POIId = "AdvMap_02_PVP_" + std::to_string(o);
        opponent.PosInMap = Pos(o);
        for (int e = 0; e < 4; ++e) {
            opponent.Enemies.push_back({300 + e, "id-character-" + std::to_string(e), ItemRecord(1, 1), {ItemRecord(5, 1)}});
        }
        opponent.Reward = game::ServerPlayerPvPOpponentReward{4, {ItemRecord(0, 20)}};
        p.PvPInfo.ActiveOpponents.push_back(opponent);
    }
    for (int i = 0; i < 40; ++i) p.Parameters.push_back({"story_flag_" + std::to_string(i), std::to_string(i)});
    return p;
}

// An engine with the player service and its design data, and the large profile's file text.
struct ProfileScene {
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    game::PlayerLogic* logic = nullptr;
    std::string text;

    // The design data must be in place before Deserialize, which builds the profile from records
    // that name their items and characters by id.
    ProfileScene() {
        benchsupport::RegisterComponentsOnce();
        engine::Scene& scene = engine->CreateEmptyScene("Bench");
        auto* gameData = scene.CreateGameObject("GameData").AddComponent<game::GameData>();
        gameData->SetTables(BenchTables());
        logic = scene.CreateGameObject("PlayerDataAndLogic").AddComponent<game::PlayerLogic>();
        logic->SetGameData(engine::Ref<game::IGameData>(gameData));
        text = game::WriteProfileJson(LargeProfile());
        // This is the profile that BM_ProfileSave writes. For BM_ProfileLoad it means that even
        // the first timed pass loads over an existing profile, as all later ones do.
        logic->Deserialize(game::ReadProfileJson(text).record, game::SerializerParams{});
    }
};

void BM_ProfileLoad(benchmark::State& state) {
    ProfileScene s;
    for (auto _ : state) {
        // Both halves of a load are timed, text into records and records into the profile, and so
        // is freeing the records at the end of each pass.
        auto read = game::ReadProfileJson(s.text);
        s.logic->Deserialize(read.record, game::SerializerParams{});
        benchmark::DoNotOptimize(s.logic->Level().Value());
    }
    // Counted by the length of the text, so the rate can be set directly beside that of
    // BM_JsonParse.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.text.size()));
}
BENCHMARK(BM_ProfileLoad)->Unit(benchmark::kMillisecond);

void BM_ProfileSave(benchmark::State& state) {
    ProfileScene s;
    for (auto _ : state) {
        std::string written = game::WriteProfileJson(s.logic->Serialize());
        benchmark::DoNotOptimize(written.data());
    }
    // Counted by the text that was loaded, the same measure as in the other benchmarks, and not by
    // the string written in the loop.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.text.size()));
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMillisecond);

void BM_JsonParse(benchmark::State& state) {
    // LargeProfile takes no random or clock input, so this text equals the one in ProfileScene,
    // and no engine is needed to get it.
    const std::string text = game::WriteProfileJson(LargeProfile());
    for (auto _ : state) {
        auto json = nlohmann::ordered_json::parse(text);
        benchmark::DoNotOptimize(json.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

void BM_JsonDump(benchmark::State& state) {
    const std::string text = game::WriteProfileJson(LargeProfile());
    // Parsed once ahead of the loop, so that only the dump is timed.
    const auto json = nlohmann::ordered_json::parse(text);
    for (auto _ : state) {
        // The argument is the indent, four spaces a level; writing that whitespace is part of the
        // measured time.
        std::string dumped = json.dump(4);
        benchmark::DoNotOptimize(dumped.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonDump)->Unit(benchmark::kMillisecond);

} // namespace
