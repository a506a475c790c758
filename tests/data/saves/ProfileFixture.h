#pragma once
// The fixture profile and what reading it needs: the items its inventory names, and a scene with
// the player service beside the profile's repository.
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "TestWorld.h"
#include "core/LocalizationManager.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/FoodItemProfile.h"
#include "data/items/GameData.h"
#include "data/items/GameDataTables.h"
#include "data/records/GDM_PvP.h"
#include "data/saves/RecordClassNames.h"
#include "data/saves/IRepository.h"
#include "data/saves/LocalRepository.h"
#include "data/saves/PlayerLogic.h"
#include "data/saves/SaveJson.h"
#include "engine/assets/Assets.h"
#include "engine/async/Task.h"

namespace profiletest {

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string FixtureText() { return ReadBytes(std::string(BRAMBLEHOLT_SOURCE_DIR) + "/tests/data/fixtures/profile.json"); }

inline game::ServerPlayer FixtureRecord() { return game::ReadProfileJson(FixtureText()).record; }

// The design data of the fixture: its inventory's items, two first characters, the storage and
// the player-versus-player settings.
inline game::GameDataTables FixtureTables() {
    game::GameDataTables tables;
    auto axe = std::make_unique<game::EquipmentItemProfile>(game::ItemType::Tool);
    axe->SetId("id-item-stone-axe");
    axe->SetClass(std::string(game::RecordClassNames::ItemTool));
    axe->SetEquipmentType(game::EquipmentType::Axe);
    axe->SetEffects({game::EquipmentEffect(game::EffectType::BattlePower, 30.f)});
    tables.items.push_back(std::move(axe));
    auto wood = std::make_unique<game::ItemProfile>();
    wood->SetId("id-item-wood");
    wood->SetMaxAmountInSlot(40);
    tables.items.push_back(std::move(wood));
    auto speedup = std::make_unique<game::SpeedupItemProfile>();
    speedup->SetId("id-item-speedup-1h");
    speedup->SetClass(std::string(game::RecordClassNames::ItemSpeedup));
    tables.items.push_back(std::move(speedup));
    auto stew = std::make_unique<game::FoodItemProfile>();
    stew->SetId("id-item-berry-stew");
    stew->SetType(game::ItemType::Food);
    stew->SetClass(std::string(game::RecordClassNames::ItemFood));
    tables.items.push_back(std::move(stew));

    for (auto [id, power] : {std::pair{"id-character-wren", 120}, std::pair{"id-character-oskar", 80}}) {
        auto character = std::make_unique<game::CharacterProfile>();
        character->SetId(id);
        character->SetBattlePower(power);
        character->SetFirstHPValue(1000.f);
        character->SetFirstEnergyValue(50.f);
        character->SetFirstSpawnPoint({2.f, 0.f, 3.f});
        tables.characters.push_back(std::move(character));
    }
    tables.initialCharacterIds = {"id-character-wren", "id-character-oskar"};
    auto storage = std::make_unique<game::BuildingProfile>();
    storage->SetId("id-building-storage");
    tables.buildings.push_back(std::move(storage));
    auto pvp = std::make_unique<game::GDM_PvP>();
    pvp->MaxCountScanOpponents = 3;
    pvp->StartEnemyBattlePower = 50;
    pvp->RewardSlotsPerCharOnStart = 2;
    tables.modules.push_back(std::move(pvp));
    // The recipe of the fixture's crafting order.
    auto recipe = std::make_unique<game::CraftRecipe>();
    recipe->SetId("id-recipe-stone-axe");
    recipe->SetCraftingTime(29);
    tables.craftRecipes.push_back(std::move(recipe));
    return tables;
}

// Receives a task's answer in a routine, as the game's callers do.
template <class R> engine::Task<> Capture(engine::Task<R> task, std::shared_ptr<std::optional<R>> out) {
    R result = co_await task;
    *out = std::move(result);
}

// A repository that keeps every snapshot it is handed and answers saves as told.
class RecordingRepository : public engine::Component, public game::IRepository<game::ServerPlayer> {
public:
    void Setup() override {}
    engine::Task<game::RepositoryLoadResult<game::ServerPlayer>> Load(std::string) override {
        co_return game::RepositoryLoadResult<game::ServerPlayer>{std::nullopt, false, "not here"};
    }
    // Keeps the snapshot at the call, as the real repository does, even when nobody awaits it.
    engine::Task<game::RepositorySaveResult> Save(game::ServerPlayer data) override {
        saved.push_back(std::move(data));
        return Answer(answer);
    }
    static engine::Task<game::RepositorySaveResult> Answer(game::RepositorySaveResult result) { co_return result; }
    engine::Task<game::RepositoryResetResult<game::ServerPlayer>> Reset(std::string) override {
        co_return game::RepositoryResetResult<game::ServerPlayer>{true, std::nullopt};
    }

    std::vector<game::ServerPlayer> saved;
    game::RepositorySaveResult answer = game::RepositorySaveResult::Ok();
};

struct Caller : engine::Component {};

// A scene with the profile's repository, the design data and a player service wired to them.
struct ProfileWorld {
    ProfileWorld() : assets(BRAMBLEHOLT_ASSETS_DIR) {
        // The shipped texts: a new profile takes its name from them.
        engine::GameObject& texts = world.Create("LocalizationManager");
        texts.SetActive(false);
        texts.AddComponent<game::LocalizationManager>()->languagesData = engine::TextAssetRef("Localization/Localization");
        texts.SetActive(true);
        repo = &world.CreateWith<game::LocalRepository>("LocalRepository");
        gameData = &world.CreateWith<game::GameData>("GameData");
        gameData->SetTables(FixtureTables());
        logic = NewService();
        caller = &world.CreateWith<Caller>("Caller");
        world.Step();
    }

    ~ProfileWorld() { engine::Assets::ClearCache(); }

    // Another player service over the same repository and design data (as a second run has).
    game::PlayerLogic* NewService() {
        auto* service = &world.CreateWith<game::PlayerLogic>("PlayerDataAndLogic");
        service->SetRepository(engine::Ref<game::IRepository<game::ServerPlayer>>(repo));
        service->SetGameData(engine::Ref<game::IGameData>(gameData));
        return service;
    }

    template <class R> R Wait(engine::Task<R> task) {
        auto out = std::make_shared<std::optional<R>>();
        caller->RunAsync(Capture(std::move(task), out));
        for (int i = 0; i < 100 && !*out; ++i) world.Step();
        EXPECT_TRUE(out->has_value());
        return out->value_or(R{});
    }

    testsupport::TestWorld world;
    engine::ScopedAssetRoot assets;
    game::LocalRepository* repo = nullptr;
    game::GameData* gameData = nullptr;
    game::PlayerLogic* logic = nullptr;
    Caller* caller = nullptr;
};

// The player service with a new player's profile whose saves are kept in memory: what an
// operation saved, and how often, is there to look at.
struct RecordedSavesWorld : ProfileWorld {
    RecordedSavesWorld() {
        logic->SetRepository(engine::Ref<game::IRepository<game::ServerPlayer>>(&recording));
        NewProfile();
    }
    // A new player's profile over the design data as it is now; no saves recorded yet.
    void NewProfile() {
        logic->ResetPlayerProfile();
        recording.saved.clear();
    }

    RecordingRepository& recording = world.CreateWith<RecordingRepository>("Recording");
};

} // namespace profiletest
