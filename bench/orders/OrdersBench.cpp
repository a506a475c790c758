// Replaying the time the player was away on a busy camp: 20 characters and 30 orders of every
// kind, ten of them waiting for a character, two taking longer than an hour. The replay is cut
// at the orders' events (a stage ends, a character is bound), so a month away costs about what
// an hour does: the camp's work is done early in both, and nothing is left to step afterwards.
#include <benchmark/benchmark.h>

#include <any>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/compose/GameCompositionRoot.h"
#include "bench/RegisterComponentsOnce.h"
#include "core/GameContextRoot.h"
#include "data/camp/IBuilding.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/EquipmentEffect.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/GameData.h"
#include "data/items/GameDataTables.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemTool.h"
#include "data/items/Storage.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/BuildingData.h"
#include "data/records/CharacterData.h"
#include "data/saves/IRepository.h"
#include "data/saves/PlayerLogic.h"
#include "data/saves/RecordClassNames.h"
#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace {

using game::EquipmentType;
using game::ItemPtr;

constexpr int kCharacters = 20;
constexpr double kHour = 3600.0;
// That is 2,592,000 seconds, 720 times the hour, so a cost that grew with the length of the
// absence would stand out at once.
constexpr double kMonth = 30.0 * 24.0 * 3600.0;

// Saves are answered at once: the replay's cost is the game's, not the disk's.
class NullRepository : public engine::Component, public game::IRepository<game::ServerPlayer> {
public:
    void Setup() override {}
    engine::Task<game::RepositoryLoadResult<game::ServerPlayer>> Load(std::string) override { return NotHere(); }
    engine::Task<game::RepositorySaveResult> Save(game::ServerPlayer) override { return Saved(); }
    engine::Task<game::RepositoryResetResult<game::ServerPlayer>> Reset(std::string) override { return Done(); }

private:
    // The three private coroutines await nothing and end with a fixed result: Load finds no
    // profile, and Save reports success but keeps nothing, so no replay can read back through here
    // what an earlier one saved.
    static engine::Task<game::RepositoryLoadResult<game::ServerPlayer>> NotHere() {
        co_return game::RepositoryLoadResult<game::ServerPlayer>{std::nullopt, false, "not here"};
    }
    static engine::Task<game::RepositorySaveResult> Saved() { co_return game::RepositorySaveResult::Ok(); }
    static engine::Task<game::RepositoryResetResult<game::ServerPlayer>> Done() {
        co_return game::RepositoryResetResult<game::ServerPlayer>{true, std::nullopt};
    }
};

class Storage : public engine::Component, public game::IBuilding {
public:
    std::string id = "b-storage", popup;
    const std::string& Id() const override { return id; }
    int Level() const override { return 0; }
    const game::BuildingProfile* BuildingProfile() const override { return nullptr; }
    const engine::Transform& Transform() const override { return transform(); }
    const std::string& BuildingPopupPath() const override { return popup; }
    bool IsEnabledToMove() const override { return false; }
};

// The bench gives its own transform as craft point too, so the place set for the object is also
// the place of the work. The id starts empty and has to be set before the bench goes into an
// order.
class Workbench : public engine::Component, public game::ICraftBuildingView {
public:
    std::string id;
    const std::string& BuildingViewId() const override { return id; }
    engine::Transform* BuildingTransform() const override { return &transform(); }
    engine::Transform* CraftPoint() const override { return &transform(); }
};

// The fields are filled after AddComponent, so id and profile must be set before the hut is handed
// to BuildingData or an order. Calls that change the look or destroy the object are empty: they
// add nothing to the timing, and the hut stays in the scene for the next replay. Setup keeps the
// level alone, which Level() then reports.
class Hut : public engine::Component, public game::IBuildingOrderView {
public:
    std::string id, popup;
    int level = 0;
    const game::BuildingProfile* profile = nullptr;
    const std::string& Id() const override { return id; }
    int Level() const override { return level; }
    const game::BuildingProfile* BuildingProfile() const override { return profile; }
    const engine::Transform& Transform() const override { return transform(); }
    const std::string& BuildingPopupPath() const override { return popup; }
    bool IsEnabledToMove() const override { return false; }
    engine::Transform* BuildingTransform() const override { return &transform(); }
    engine::Transform* BuildPoint() const override { return &transform(); }
    void SetBuilt(bool) override {}
    void SetBuildingProcessView(bool, bool) override {}
    void ClearNearSmallResources(int, int) override {}
    void Setup(int bLevel, bool, const std::string&) override { level = bLevel; }
    void DestroyAfter(float) override {}
};

class CampObject : public engine::Component, public game::ICustomObjectView {
public:
    std::string id;
    const std::string& Id() const override { return id; }
    engine::Transform* ObjectTransform() const override { return &transform(); }
    engine::Transform* ContactTr() const override { return &transform(); }
    std::string ActualOrderProcessTitleTextId() const override { return ""; }
    void SetActionEffects(bool) override {}
};

// A resource that outlasts its own mining: RemoveResource does nothing, so the object is still
// there for the next replay. The rules are returned by copy, while ResourceActionParameters hands
// out the address of a member that its callers can change.
class Resource : public engine::Component, public game::IResourceView {
public:
    std::string id;
    std::vector<game::ServerMiningInfo> rules;
    game::ActionParameters own;
    engine::SpriteRef icon;
    const std::string& ResourceId() const override { return id; }
    engine::Transform* ResourceTransform() const override { return &transform(); }
    std::vector<game::ServerMiningInfo> MiningInfoRecords() const override { return rules; }
    float CollectTime() const override { return 2.5f; }
    game::ActionParameters* ResourceActionParameters() override { return &own; }
    const engine::SpriteRef& OrderIconSprite() const override { return icon; }
    void SetCleanable(bool) override {}
    void RemoveResource() override {}
};

// Items are made first, because the recipe and the building prices hold raw pointers to their
// profiles. Those pointers survive the growth of tables.items and the return of the tables, since
// each profile lives on the heap and only its owning pointer moves. The ids that Camp's
// constructor looks up must match the ones set here.
game::GameDataTables CampTables() {
    game::GameDataTables tables;
    auto resource = [&](const char* id) {
        auto p = std::make_unique<game::ItemProfile>();
        p->SetId(id);
        p->SetClass(std::string(game::RecordClassNames::Item));
        p->SetMaxAmountInSlot(1000);
        tables.items.push_back(std::move(p));
        return tables.items.back().get();
    };
    auto tool = [&](const char* id, EquipmentType slot, const char* yield) {
        auto p = std::make_unique<game::EquipmentItemProfile>(game::ItemType::Tool);
        p->SetId(id);
        p->SetClass(std::string(game::RecordClassNames::ItemTool));
        p->SetEquipmentType(slot);
        p->SetMaxUsingLimit(1000);
        std::vector<game::EquipmentEffect> effects = {game::EquipmentEffect(game::EffectType::GatheringTime, 3.f),
                                                      game::EquipmentEffect(game::EffectType::DurabilityConsumption, 2.f)};
        // The hammer passes null. Without the test it would claim to gather something, and
        // building a std::string from a null pointer is undefined behaviour.
        if (yield) {
            effects.emplace_back(game::EffectType::GatheringAmount, 2.f);
            effects.emplace_back(game::EffectType::GatheringResourceId, std::string(yield));
        }
        p->SetEffects(std::move(effects));
        tables.items.push_back(std::move(p));
        return static_cast<game::EquipmentItemProfile*>(tables.items.back().get());
    };
    game::ItemProfile* wood = resource("id-item-wood1");
    resource("id-item-stone1");
    game::EquipmentItemProfile* axe = tool("id-item-tool-axe1", EquipmentType::Axe, "id-item-wood1");
    tool("id-item-tool-pick1", EquipmentType::Pick, "id-item-stone1");
    tool("id-item-tool-hammer1", EquipmentType::Hammer, nullptr);

    auto recipe = std::make_unique<game::CraftRecipe>();
    recipe->SetId("id-recipe-tool-axe1");
    recipe->SetIngredients({std::make_shared<game::Item>(wood, 3)});
    recipe->SetResultingItems({std::make_shared<game::Item>(axe, 1)});
    recipe->SetCraftingTime(40);
    tables.craftRecipes.push_back(std::move(recipe));

    // The hut's first level takes an hour and a half to put up; its second ten minutes.
    auto hut = std::make_unique<game::BuildingProfile>();
    hut->SetId("id-building-hut");
    std::vector<game::BuildingProfile::BuildingLevel> levels(3);
    // In seconds, one entry per level. The 5400 outlasts the 3600 of the shorter replay, while the
    // month covers it many times over.
    const int times[] = {5400, 600, 600};
    for (int i = 0; i < 3; ++i) {
        levels[static_cast<size_t>(i)].SetBuildingTime(times[i]);
        levels[static_cast<size_t>(i)].SetPrice({std::make_shared<game::Item>(wood, 5)});
    }
    hut->SetBuildingLevels(std::move(levels));
    tables.buildings.push_back(std::move(hut));
    auto storage = std::make_unique<game::BuildingProfile>();
    storage->SetId("id-building-storage");
    tables.buildings.push_back(std::move(storage));

    for (int c = 0; c < kCharacters; ++c) {
        auto character = std::make_unique<game::CharacterProfile>();
        character->SetId("id-character-" + std::to_string(c));
        character->SetFirstHPValue(1000.f);
        character->SetFirstEnergyValue(50.f);
        character->SetFirstSpawnPoint({0.5f * c, 0.f, -2.f});
        // The id is read before the move, since character is null afterwards. Camp relies on a
        // reset profile having all 20 of these when it hands out their tools.
        tables.initialCharacterIds.push_back(character->Id());
        tables.characters.push_back(std::move(character));
    }
    return tables;
}

// The unique id is made from the item id alone, so every wood resource yields an equal record with
// the id "yield-id-item-wood1".
game::ServerPlayerItem Yield(const char* id) {
    game::ServerPlayerItem item;
    item.Class = std::string(game::RecordClassNames::Item);
    item.Id = id;
    item.UniqId = std::string("yield-") + id;
    item.Amount = 2;
    return item;
}

// The camp at work, seven seconds after its orders were given, and the player service that
// replays the time away on its saved profile.
struct Camp {
    // Declared first and so destroyed last. The two raw pointers below are components in its scene
    // and are not owned here.
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    game::PlayerLogic* logic = nullptr;
    game::PlayerLogic* replayer = nullptr;
    game::ServerPlayer record;
    // The repair orders are created with the address of this member, so it cannot be a local of
    // the constructor, which they outlive.
    game::CustomObjectStateInfo repair;   // the state the camp objects are repaired from
    int errors = 0;
    bool replaying = false;

    // The steps depend on each other: component types are registered, design data and services put
    // in the scene, and only then is the profile reset and stocked. Tools are handed out before
    // the orders are created, and the orders come before the one update whose outcome is saved as
    // the record.
    Camp() {
        benchsupport::RegisterComponentsOnce();
        // Only what the replays log is counted: the camp is set up without texts or the rest.
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view message) {
            if (!replaying || level != engine::LogLevel::Error) return;
            // Three messages are enough to find a cause, but counting goes on for RunReplay. The
            // length is passed along because a string_view need not end in a zero byte.
            if (++errors <= 3) fprintf(stderr, "error: %.*s\n", static_cast<int>(message.size()), message.data());
        });
        engine::Scene& scene = engine->CreateEmptyScene("OrdersBench");
        auto* gameData = scene.CreateGameObject("GameData").AddComponent<game::GameData>();
        gameData->SetTables(CampTables());
        scene.CreateGameObject("LocalRepository").AddComponent<NullRepository>();
        logic = scene.CreateGameObject("PlayerDataAndLogic").AddComponent<game::PlayerLogic>();
        scene.CreateGameObject("GameContextRoot").AddComponent<game::GameCompositionRoot>();
        logic->Inject();
        logic->ResetPlayerProfile();
        logic->AddOrderSlots(40);
        logic->Inventory().DefaultStorage()->AddOpenSlots(100);
        game::ItemInventory& stock = logic->Inventory();
        // Enough for the whole list: with every price taken, four axes at 3, four huts at 5, three
        // repairs at 2 and three van upgrades at 5 come to 53 wood.
        stock.GrantItem(std::make_shared<game::Item>(gameData->GetItemProfile("id-item-wood1"), 500));

        auto wear = [&](int c, const char* toolId) {
            game::ItemTool item(static_cast<const game::EquipmentItemProfile*>(gameData->GetItemProfile(toolId)), 1);
            logic->GetCharacter("id-character-" + std::to_string(c))->Equipment().Equip(&item, gameData);
        };
        // Characters 0 to 7 get axes, 8 to 11 picks and 12 to 19 hammers, matching the eight axe
        // and four pick resources below. The other 18 orders name no tool here, so with one
        // character to an order the eight hammer holders leave ten orders waiting.
        for (int c = 0; c < kCharacters; ++c) wear(c, c < 8 ? "id-item-tool-axe1" : c < 12 ? "id-item-tool-pick1" : "id-item-tool-hammer1");

        auto place = [&](auto* component, engine::Vector3 at) {
            component->transform().SetPosition(at);
            return component;
        };
        place(scene.CreateGameObject("Building_Storage").AddComponent<Storage>(), {0.f, 0.f, -6.f});
        std::vector<std::any> work;
        int n = 0;
        // The counter moves on only at its second use, so Resource_0 carries the id res-0. The
        // pointer is given out as the interface, as are the bench, hut and object below: in a list
        // of mixed arguments the static type counts, and a std::any holding a Resource* cannot be
        // read back as an IResourceView*.
        auto resource = [&](const char* tool, const char* yield, engine::Vector3 at) {
            auto* r = place(scene.CreateGameObject("Resource_" + std::to_string(n)).AddComponent<Resource>(), at);
            r->id = "res-" + std::to_string(n++);
            r->rules.push_back({tool, {Yield(yield)}, 2});
            return static_cast<game::IResourceView*>(r);
        };
        for (int i = 0; i < 8; ++i) logic->CreateOrder(game::Order2Type::Mining, {resource("id-item-tool-axe1", "id-item-wood1", {-8.f + 2.f * i, 0.f, 12.f})});
        for (int i = 0; i < 4; ++i) logic->CreateOrder(game::Order2Type::Mining, {resource("id-item-tool-pick1", "id-item-stone1", {10.f, 0.f, 2.f * i})});
        for (int i = 0; i < 4; ++i) logic->CreateOrder(game::Order2Type::Mining, {resource("", "id-item-wood1", {3.f * i, 0.f, 5.f})});
        const game::CraftRecipe* axe = gameData->GetCraftRecipe("id-recipe-tool-axe1");
        for (int i = 0; i < 4; ++i) {
            auto* bench = place(scene.CreateGameObject("Workbench_" + std::to_string(i)).AddComponent<Workbench>(), {-10.f, 0.f, 2.f * i});
            bench->id = "b-bench-" + std::to_string(i);
            logic->CreateOrder(game::Order2Type::Crafting, {static_cast<game::ICraftBuildingView*>(bench), axe});
        }
        // Copying this vector copies its shared pointers and not the Item, so the four hut orders
        // and the three van upgrades are all created from one and the same object.
        const std::vector<ItemPtr> price = {std::make_shared<game::Item>(gameData->GetItemProfile("id-item-wood1"), 5)};
        for (int i = 0; i < 4; ++i) {
            auto* hut = place(scene.CreateGameObject("Hut_" + std::to_string(i)).AddComponent<Hut>(), {4.f * i, 0.f, -12.f});
            hut->id = "b-hut-" + std::to_string(i);
            hut->profile = gameData->GetBuilding("id-building-hut");
            // The two huts to upgrade are entered as standing buildings before their orders are
            // created. The first two are not, as their orders are the ones that put them up.
            if (i >= 2) logic->AddCreatedBuilding(std::make_shared<game::BuildingData>(hut, game::BuildingViewMode::Normal));
            logic->CreateOrder(i < 2 ? game::Order2Type::Building : game::Order2Type::UpgradeBuilding,
                               {static_cast<game::IBuildingOrderView*>(hut), price});
        }
        repair.AniName = "Building";
        repair.AniTime = 120.f;
        repair.ReqItems = {std::make_shared<game::Item>(gameData->GetItemProfile("id-item-wood1"), 2)};
        repair.NextState = 1;
        for (int i = 0; i < 6; ++i) {
            auto* object = place(scene.CreateGameObject("Object_" + std::to_string(i)).AddComponent<CampObject>(), {-12.f, 0.f, -4.f * i});
            object->id = "id-custom-object-" + std::to_string(i);
            auto* view = static_cast<game::ICustomObjectView*>(object);
            if (i < 3) logic->CreateOrder(game::Order2Type::CustomAnimation, {view, &repair});
            else logic->CreateOrder(game::Order2Type::VanUpgrade, {view, price, 900.f, engine::SpriteRef("Icons/Van")});
        }
        // This has to come before Serialize, or the record would hold orders that no time had
        // passed for. The flag is false here, where Replay passes true.
        logic->UpdateOrders(7.0, false);
        record = logic->Serialize();
        // Replays load into this second service, so they do not overwrite the one the camp was set
        // up with. It shares the same design data, handed over before Inject.
        replayer = scene.CreateGameObject("Replayer").AddComponent<game::PlayerLogic>();
        replayer->SetGameData(engine::Ref<game::IGameData>(gameData));
        replayer->Inject();
    }
    // The members are destroyed after this body, the engine last of all. The sink holds the
    // address of this Camp, so a message logged during that teardown would otherwise reach members
    // that are already gone.
    ~Camp() { engine::Log::SetSink({}); }

    // What the welcome-back popup and the frames after it do with the orders done while away:
    // they are let go, so every replay starts from the same state and does the same work.
    void LetGoOfTheReplay() {
        replayer->OrderScheduler().ClearSetupCompletedOrders();
        // Four frames of 1/64 second move the whole engine on by 0.0625 seconds.
        engine->RunFrames(4, 1.0 / 64.0);
    }

    // The start-up of a game with that profile, that many seconds later.
    void Replay(double seconds) {
        // The flag opens the sink for just the two calls below. The record is neither moved from
        // nor updated, so each replay loads the same saved camp.
        replaying = true;
        replayer->Deserialize(record, game::SerializerParams{});
        replayer->UpdateOrders(seconds, true);
        replaying = false;
    }
};

// Google Benchmark may call this several times while it settles on an iteration count, and each
// call builds its own Camp outside the timed loop. The first replay is untimed: it supplies the
// two counts and absorbs the costs of a first run.
void RunReplay(benchmark::State& state, double seconds) {
    Camp camp;
    camp.Replay(seconds);
    // Both counts have to be read before LetGoOfTheReplay, which clears the completed orders.
    const size_t left = camp.replayer->Orders().size();
    const size_t done = camp.replayer->SetupCompletedOrders().size();
    camp.LetGoOfTheReplay();
    for (auto _ : state) {
        camp.Replay(seconds);
        benchmark::DoNotOptimize(camp.replayer->CompletedOrdersCount());
        // The cleanup is kept out of the time but must run in every pass, so that the completed
        // orders of one replay are let go before the next.
        state.PauseTiming();
        camp.LetGoOfTheReplay();
        state.ResumeTiming();
    }
    state.counters["orders"] = static_cast<double>(camp.record.Orders.size());
    state.counters["done"] = static_cast<double>(done);
    state.counters["left"] = static_cast<double>(left);
    // Checked at the end because the count adds up over the untimed replay and all the timed ones.
    // A single error marks the run as failed instead of letting its time pass for a result.
    if (camp.errors > 0) state.SkipWithError("the replay logged errors");
}

void BM_OfflineReplay1Hour(benchmark::State& state) { RunReplay(state, kHour); }
BENCHMARK(BM_OfflineReplay1Hour)->Unit(benchmark::kMillisecond);

// Set beside the hour, this tells whether the cost follows the events or the elapsed time:
// stepping second by second would take 2,592,000 steps against 3,600.
void BM_OfflineReplay30Days(benchmark::State& state) { RunReplay(state, kMonth); }
BENCHMARK(BM_OfflineReplay30Days)->Unit(benchmark::kMillisecond);

} // namespace
