/*
 * Sets up a small playable world for quest tests and turns short JSON target texts into live quest
 * objects. The design data from QuestTables goes into the game data first, the profile is reset
 * against it, and the services are bound in the root's container before a test builds a quest.
 * BuildQuest wraps the targets in one episode and one quest and runs them through
 * QuestTable::Build, leaving its errors in the shared report. Tests then change the profile
 * through the small helpers and step the world, so that the targets measure the same profile that
 * the test edits.
 */
#pragma once
// A profile, its design data and the services quest targets ask for, with quests made from the
// quest table's text as the game makes them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TestWorld.h"
#include "app/compose/GameCompositionRoot.h"
#include "core/GameContextRoot.h"
#include "core/LocalizationManager.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/DesignItems.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/GameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemTool.h"
#include "data/records/BuildingData.h"
#include "data/records/CharacterData.h"
#include "data/records/CustomObjectData.h"
#include "data/saves/PlayerLogic.h"
#include "data/saves/RecordClassNames.h"
#include "engine/scene/GameObject.h"
#include "story/quests/QuestTable.h"
#include "story/quests/QuestTargetBase.h"
#include "tests/data/saves/ProfileFixture.h"

namespace questtest {

// Lookups go by these exact ids. QuestTables itself adds only the stone and the tent; the wood is
// searched for in the tables it starts from.
inline constexpr const char* kWood = "id-item-wood";
inline constexpr const char* kStone = "id-item-stone";
inline constexpr const char* kAxe = "id-item-stone-axe";
inline constexpr const char* kTent = "id-building-tent";
inline constexpr const char* kWren = "id-character-wren";
inline constexpr const char* kOskar = "id-character-oskar";

// The player service with the records a test sets straight.
class QuestProfile : public game::PlayerLogic {
public:
    // The level is reached by repeated LevelUpNow calls, so 0 leaves the record as constructed.
    // The record is levelled before it joins the list. The returned reference stays valid when the
    // list grows, because the list holds shared pointers and not the records themselves.
    game::BuildingData& AddBuilding(const game::BuildingProfile* profile, int level) {
        auto record = std::make_shared<game::BuildingData>(profile);
        for (int i = 0; i < level; ++i) record->LevelUpNow();
        _buildings.push_back(record);
        return *record;
    }
    // Appends without looking for a record of the same id, so add each id once per profile.
    void AddCustomObject(std::string id, int state) {
        _customObjects.push_back(std::make_unique<game::CustomObjectData>(std::move(id), state));
    }
};

// The fixture's design data with a stone, a tent (level 0 costs 2 wood and 3 stone), and two
// recipes that each need 2 wood.
inline game::GameDataTables QuestTables() {
    game::GameDataTables tables = profiletest::FixtureTables();
    auto stone = std::make_unique<game::ItemProfile>();
    stone->SetId(kStone);
    stone->SetMaxAmountInSlot(40);
    // Borrowed from the table that owns the item. It stays null if the tables hold no wood, and
    // the prices and recipes below would then name no item.
    const game::ItemProfile* wood = nullptr;
    for (const auto& item : tables.items) {
        if (item->Id() == kWood) wood = item.get();
    }
    auto tent = std::make_unique<game::BuildingProfile>();
    tent->SetId(kTent);
    std::vector<game::BuildingProfile::BuildingLevel> levels(3);
    for (auto& level : levels) {
        // The price borrows the stone's address while the local unique_ptr still owns it. Each of
        // the three levels costs the same, so a target for the stone line alone needs 3 at
        // whichever level it asks for.
        level.SetPrice({std::make_shared<const game::Item>(wood, 2), std::make_shared<const game::Item>(stone.get(), 3)});
    }
    tent->SetBuildingLevels(std::move(levels));
    tables.buildings.push_back(std::move(tent));
    // Both recipes use the same ingredient so that needs can be seen to add up: one rope and one
    // torch take 2 + 2 = 4 wood.
    for (const char* id : {"id-recipe-rope", "id-recipe-torch"}) {
        auto recipe = std::make_unique<game::CraftRecipe>();
        recipe->SetId(id);
        recipe->SetIngredients({std::make_shared<game::Item>(wood, 2)});
        tables.craftRecipes.push_back(std::move(recipe));
    }
    // Must come after the prices are made, since the move leaves the local pointer null. The stone
    // itself does not move in memory, so the addresses in the prices stay good.
    tables.items.push_back(std::move(stone));
    return tables;
}

struct QuestWorld {
    QuestWorld() : assets(BRAMBLEHOLT_ASSETS_DIR) {
        // Registered before anything is created, so that a bind error logged during the set-up
        // below is already expected.
        testsupport::LogCapture::ExpectError("Cannot bind ");
        auto& root = world.CreateWith<game::GameCompositionRoot>("GameContextRoot");
        // The shipped texts: a new profile takes its name from them.
        engine::GameObject& texts = world.Create("LocalizationManager");
        // The object is switched off while the component is added, so languagesData is filled in
        // before the component becomes active.
        texts.SetActive(false);
        texts.AddComponent<game::LocalizationManager>()->languagesData = engine::TextAssetRef("Localization/Localization");
        texts.SetActive(true);
        gameData = &world.CreateWith<game::GameData>("GameData");
        gameData->SetTables(QuestTables());
        repo = &world.CreateWith<profiletest::RecordingRepository>("Recording");
        logic = &world.CreateWith<QuestProfile>("PlayerDataAndLogic");
        // The repository and the game data have to be in place before ResetPlayerProfile below,
        // which builds the profile the tests work on.
        logic->SetRepository(engine::Ref<game::IRepository<game::ServerPlayer>>(repo));
        logic->SetGameData(engine::Ref<game::IGameData>(gameData));
        root.container().BindInstance<game::IGameData>(*gameData);
        root.container().BindInstance<game::IPlayerLogic>(*logic);
        root.container().BindInstance<game::IPlayerData>(*logic);
        logic->ResetPlayerProfile();
        caller = &world.CreateWith<profiletest::Caller>("Caller");
        world.Step();
        // Drops the snapshots recorded during set-up, so what a test finds in saved comes from its
        // own actions.
        repo->saved.clear();
    }
    // The destructor's body runs before the members are destroyed, so the cache is emptied while
    // the world and the asset root still exist.
    ~QuestWorld() { engine::Assets::ClearCache(); }

    // Collects the episodes built so far, as the start-up's load does.
    void CollectEpisodes() {
        auto out = std::make_shared<std::optional<engine::Result<void>>>();
        caller->RunAsync(profiletest::Capture(gameData->Load(), out));
        // Gives up after 100 frames, so a load that never finishes fails the check below instead
        // of hanging the test.
        for (int i = 0; i < 100 && !*out; ++i) world.Step();
        EXPECT_TRUE(out->has_value() && (*out)->success);
    }

    // The quest table of one episode ("Episode_1") with one quest ("Quest_1_0") holding these
    // targets (JSON objects, comma separated); its report kept in `report`.
    std::vector<engine::GameObject*> BuildQuest(const std::string& targets, int reward = 0) {
        const std::string text = R"({"Episodes": [{"name": "Episode_1", "quests": [{"name": "Quest_1_0", "RewardExperience": )" +
                                 std::to_string(reward) + R"(, "targets": [)" + targets + "]}]}]}";
        // Cleared for each build, so errors from an earlier table cannot be taken for errors of
        // this one.
        report = {};
        return game::QuestTable::Build(text, "Quests.json", *gameData, gameData->gameObject(), report);
    }
    // The first target of a quest made of this one target.
    game::QuestTargetBase* Target(const std::string& target) {
        std::vector<engine::GameObject*> episodes = BuildQuest(target);
        EXPECT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors.front());
        if (episodes.empty()) return nullptr;
        auto targets = episodes.front()->GetComponentsInChildren<game::QuestTargetBase>();
        // One frame passes before the target is handed out, giving the new objects a chance to
        // start.
        world.Step();
        return targets.empty() ? nullptr : targets.front();
    }

    const game::ItemProfile* Profile(const char* id) const { return gameData->GetItemProfile(id); }
    // Adds through the inventory instead of setting an amount, so repeated calls build up: 2 wood
    // and then 1 more make 3.
    void Give(const char* id, int amount) { logic->Inventory().AddItem(std::make_shared<game::Item>(Profile(id), amount)); }
    // Dereferences without a check, so the id must be that of a character the profile has.
    game::CharacterData& Character(const char* id) { return *logic->GetCharacter(id); }
    // The cast gives null for an item that is not equipment, so pass only ids of wearable items.
    // The tool is a local that ends with this call.
    void Equip(const char* characterId, const char* itemId) {
        game::ItemTool tool(dynamic_cast<const game::EquipmentItemProfile*>(Profile(itemId)), 1);
        Character(characterId).Equipment().Equip(&tool, gameData);
    }
    const game::BuildingProfile* Tent() const { return gameData->GetBuilding(kTent); }

    // The world is the first member and so is destroyed last. The raw pointers below are borrowed
    // from objects created in it and must not be deleted.
    testsupport::TestWorld world;
    engine::ScopedAssetRoot assets;
    game::GameData* gameData = nullptr;
    profiletest::RecordingRepository* repo = nullptr;
    QuestProfile* logic = nullptr;
    profiletest::Caller* caller = nullptr;
    game::DesignDataReport report;
};

} // namespace questtest
