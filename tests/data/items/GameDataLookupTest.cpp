// The game data's lookups, level-table queries, unlock queries and rules, on small tables.
#include <gtest/gtest.h>

#include "../records/RecordTables.h"
#include "DesignDataFixtures.h"
#include "LogCapture.h"
#include "TestWorld.h"
#include "data/items/GameData.h"
#include "data/items/ItemTool.h"
#include "data/orders/IOrder2.h"
#include "data/quests/EpisodeInfo.h"
#include "data/quests/QuestInfo.h"
#include "data/records/BuildingData.h"
#include "data/records/CharacterData.h"
#include "data/records/GDM_PvP.h"
#include "data/records/GDM_Van.h"
#include "data/saves/IPlayerData.h"
#include "orders/Order2ActorInBackground.h"
#include "orders/Order2Base.h"

using namespace game;
using testsupport::LogCapture;

namespace {

// Gives the load routine in the quest test a component to run on.
struct Caller : engine::Component {};

template <class R>
engine::Task<> Capture(engine::Task<R> task, std::shared_ptr<std::optional<R>> out) {
    // Until this line completes, the shared slot stays empty, which the test reads as "no answer
    // yet".
    R result = co_await task;
    *out = std::move(result);
}

// Starts each test with a GameData that has no tables; the test then installs just the records it
// needs, singly by list or together through SetTables.
class GameDataLookups : public ::testing::Test {
protected:
    testsupport::TestWorld world;
    // The reference is initialised from `world`, so `world` has to be declared before it.
    GameData& data = world.CreateWith<GameData>("GameData");
};

} // namespace

TEST_F(GameDataLookups, ARepeatedIdNamesItsLastRecord) {
    std::vector<std::unique_ptr<ItemProfile>> items;
    items.push_back(fixtures::PlainItem("id-item-wood1"));
    items.push_back(nullptr);   // an empty entry of the list is skipped
    items.push_back(fixtures::PlainItem("id-item-wood1"));
    // The raw pointer is taken before the list is moved. Moving the owners does not move the
    // records, so it still identifies the last one afterwards.
    const ItemProfile* lastItem = items.back().get();
    data.SetItems(std::move(items));

    std::vector<std::unique_ptr<CharacterProfile>> characters;
    characters.push_back(fixtures::Character("id-character-ranger"));
    characters.push_back(fixtures::Character("id-character-ranger"));
    const CharacterProfile* lastCharacter = characters.back().get();
    data.SetCharacters(std::move(characters));

    std::vector<std::unique_ptr<BuildingProfile>> buildings;
    buildings.push_back(fixtures::Building("id-building-tent"));
    buildings.push_back(fixtures::Building("id-building-tent"));
    const BuildingProfile* lastBuilding = buildings.back().get();
    data.SetBuildings(std::move(buildings));

    std::vector<std::unique_ptr<CraftRecipe>> recipes;
    // The recipes make nothing, since only their ids matter here.
    recipes.push_back(fixtures::Recipe("id-recipe-axe", nullptr));
    recipes.push_back(fixtures::Recipe("id-recipe-axe", nullptr));
    const CraftRecipe* lastRecipe = recipes.back().get();
    data.SetCraftRecipes(std::move(recipes));

    // Pointers are compared because both records carry the same id and the id could not tell them
    // apart.
    EXPECT_EQ(data.GetItemProfile("id-item-wood1"), lastItem);
    EXPECT_EQ(data.GetCharacter("id-character-ranger"), lastCharacter);
    EXPECT_EQ(data.GetBuilding("id-building-tent"), lastBuilding);
    EXPECT_EQ(data.GetCraftRecipe("id-recipe-axe"), lastRecipe);
    // Ids are exact texts.
    EXPECT_EQ(data.GetItemProfile("ID-ITEM-WOOD1"), nullptr);
    // A trailing space makes a different id: the lookup neither trims nor ignores case.
    EXPECT_EQ(data.GetItemProfile("id-item-wood1 "), nullptr);
}

TEST_F(GameDataLookups, OnlyARecipeMissIsLoggedAndEveryTime) {
    EXPECT_EQ(data.GetItemProfile("id-item-none"), nullptr);
    EXPECT_EQ(data.GetCharacter("id-character-none"), nullptr);
    EXPECT_EQ(data.GetBuilding("id-building-none"), nullptr);
    // Three misses so far and no error logged: for items, characters and buildings, null alone is
    // the answer.
    EXPECT_EQ(LogCapture::Count(engine::LogLevel::Error), 0);

    LogCapture::ExpectError("Cannot find recipe: id-recipe-none");
    EXPECT_EQ(data.GetCraftRecipe("id-recipe-none"), nullptr);
    EXPECT_EQ(data.GetCraftRecipe("id-recipe-none"), nullptr);
    // Two misses of the same id give two lines, so the message is not limited to the first time.
    EXPECT_EQ(LogCapture::Count(engine::LogLevel::Error, "Cannot find recipe: id-recipe-none"), 2);
}

// Records of other tables hold plain pointers to item profiles. Replacing the item list must
// therefore change what the lookup finds without destroying the profiles handed out before.
TEST_F(GameDataLookups, ReplacingATableForgetsTheOldMapButKeepsItsRecordsAlive) {
    std::vector<std::unique_ptr<ItemProfile>> first;
    first.push_back(fixtures::PlainItem("id-item-wood1"));
    data.SetItems(std::move(first));
    const ItemProfile* oldWood = data.GetItemProfile("id-item-wood1");
    Item price(oldWood, 3);   // another table's record pointing at the old profile

    std::vector<std::unique_ptr<ItemProfile>> second;
    second.push_back(fixtures::PlainItem("id-item-wood1"));
    const ItemProfile* newWood = second.back().get();
    data.SetItems(std::move(second));

    EXPECT_EQ(data.GetItemProfile("id-item-wood1"), newWood);
    // `price` was built on the first profile and is not redirected to the new one. Reading its id
    // touches the old record after the list that held it was replaced.
    EXPECT_EQ(price.ItemProfile()->Id(), "id-item-wood1");   // still readable (the sanitizer watches)
}

TEST_F(GameDataLookups, CharacterByIndexOnlyInsideTheList) {
    std::vector<std::unique_ptr<CharacterProfile>> characters;
    characters.push_back(fixtures::Character("id-character-gustav"));
    characters.push_back(fixtures::Character("id-character-fabricia"));
    data.SetCharacters(std::move(characters));
    // With two characters the valid indices are 0 and 1; the cases also take the nearest value on
    // each side, -1 and 2. A null id marks an index that must find nobody.
    const std::pair<int, const char*> cases[] = {{-1, nullptr}, {0, "id-character-gustav"}, {1, "id-character-fabricia"}, {2, nullptr}};
    for (const auto& [index, id] : cases) {
        const CharacterProfile* c = data.GetCharacter(index);
        if (id) {
            ASSERT_NE(c, nullptr) << index;
            EXPECT_EQ(c->Id(), id);
        } else {
            EXPECT_EQ(c, nullptr) << index;
        }
    }
}

TEST_F(GameDataLookups, EquipmentProfileOfATypeIsTheFirstInItemOrder) {
    std::vector<std::unique_ptr<ItemProfile>> items;
    items.push_back(fixtures::PlainItem("id-item-wood1"));
    items.push_back(fixtures::Tool("id-item-axe-basic", EquipmentType::Axe));
    // Built by hand because the Tool fixture makes only profiles of the tool type, while this case
    // needs another kind of equipment.
    auto sword = std::make_unique<BattleWeaponItemProfile>();
    sword->SetId("id-battle-sword-1");
    sword->SetEquipmentType(EquipmentType::BattleWeapon1);
    items.push_back(std::move(sword));
    items.push_back(fixtures::Tool("id-item-axe-fine", EquipmentType::Axe));
    data.SetItems(std::move(items));

    // Here the first match wins, the opposite of the lookups by id, where the last record does.
    // The plain item at the front is no equipment and must be passed over.
    EXPECT_EQ(data.GetItemEquipmentProfile(EquipmentType::Axe)->Id(), "id-item-axe-basic");
    EXPECT_EQ(data.GetItemEquipmentProfile(EquipmentType::BattleWeapon1)->Id(), "id-battle-sword-1");   // any equipment kind
    EXPECT_EQ(data.GetItemEquipmentProfile(EquipmentType::Pick), nullptr);
    // Nothing and Count are values of the enum but not slots an item here uses; asking for them
    // gives null like any slot without an item.
    EXPECT_EQ(data.GetItemEquipmentProfile(EquipmentType::Nothing), nullptr);
    EXPECT_EQ(data.GetItemEquipmentProfile(EquipmentType::Count), nullptr);

    // A new item list answers for itself, not with what the old one held.
    std::vector<std::unique_ptr<ItemProfile>> replaced;
    // Pick had no answer before and Axe had a different one, so a result remembered from the old
    // list would show up in either case, whether it was a hit or a miss.
    replaced.push_back(fixtures::Tool("id-item-pick-basic", EquipmentType::Pick));
    replaced.push_back(fixtures::Tool("id-item-axe-new", EquipmentType::Axe));
    data.SetItems(std::move(replaced));
    EXPECT_EQ(data.GetItemEquipmentProfile(EquipmentType::Axe)->Id(), "id-item-axe-new");
    EXPECT_EQ(data.GetItemEquipmentProfile(EquipmentType::Pick)->Id(), "id-item-pick-basic");
    EXPECT_EQ(data.GetItemEquipmentProfile(EquipmentType::BattleWeapon1), nullptr);
}

TEST_F(GameDataLookups, ModulesAreFoundByKind) {
    EXPECT_EQ(data.GetModule<GDM_Van>(), nullptr);
    GameDataTables tables;
    tables.modules.push_back(std::make_unique<GDM_PvP>());
    // The wanted module comes second, so an answer that took the first module whatever its kind
    // would be wrong.
    tables.modules.push_back(std::make_unique<GDM_Van>());
    // Taken before the tables are moved away; the module itself stays where it is.
    const GameDataModuleBase* van = tables.modules.back().get();
    data.SetTables(std::move(tables));
    EXPECT_EQ(data.GetModule<GDM_Van>(), van);
    EXPECT_NE(data.GetModule<GDM_PvP>(), nullptr);
}

// --- level table --------------------------------------------------------------------------

namespace {

// Rows 1 {workbench 0}, 2 {}, 3 {tent 0, workbench 1}, with a reward in row 2.
class LevelTable : public GameDataLookups {
protected:
    // Builds all records in one GameDataTables and hands it over at the end, so the level rows can
    // point at the buildings and items beside them. These pointers survive the move because the
    // tables own their records through unique pointers.
    void SetUp() override {
        GameDataTables tables;
        tables.items.push_back(fixtures::PlainItem("id-item-hard-coins"));
        // Both buildings get two level rows, so levels 0 and 1 exist for each. The table still
        // unlocks only level 0 of the tent, which leaves its level 1 as a level that exists but is
        // not listed.
        tables.buildings.push_back(fixtures::Building("id-building-workbench", {{}, {}}));
        tables.buildings.push_back(fixtures::Building("id-building-tent", {{}, {}}));
        const BuildingProfile* workbench = tables.buildings[0].get();
        const BuildingProfile* tent = tables.buildings[1].get();
        // The arguments are the player level and the experience limit of the row.
        LevelInfo one(1, 100), two(2, 250), three(3, 500);
        one.SetUnlockBuildings({UnlockBuildingInfo(workbench, 0)});
        two.SetOrderSlots(1);
        two.SetUnits(1);
        two.SetReward({std::make_shared<const Item>(tables.items[0].get(), 10)});
        three.SetUnlockBuildings({UnlockBuildingInfo(tent, 0), UnlockBuildingInfo(workbench, 1)});
        tables.levels.AddLevel(std::move(one));
        tables.levels.AddLevel(std::move(two));
        tables.levels.AddLevel(std::move(three));
        data.SetTables(std::move(tables));
    }
};

} // namespace

TEST_F(LevelTable, LevelRowsOutsideTheTableHaveTheDefaultLimitAndNothingElse) {
    // One level just below the table, one just above and one far outside. Each row returned
    // carries the level that was asked for and the limit 10000, with no slots, units, rewards or
    // unlocks.
    for (int lvl : {0, 4, -3}) {
        LevelInfo row = data.GetLevelInfo(lvl);
        EXPECT_EQ(row.Level(), lvl);
        EXPECT_EQ(row.ExpLimit(), 10000) << lvl;
        EXPECT_EQ(row.OrderSlots(), 0);
        EXPECT_EQ(row.Units(), 0);
        EXPECT_TRUE(row.Reward().empty());
        EXPECT_TRUE(row.UnlockBuildings().empty());
    }
    LevelInfo two = data.GetLevelInfo(2);
    EXPECT_EQ(two.Level(), 2);
    EXPECT_EQ(two.ExpLimit(), 250);
    EXPECT_EQ(two.OrderSlots(), 1);
    EXPECT_EQ(two.Units(), 1);
    ASSERT_EQ(two.Reward().size(), 1u);
    // A fresh row holding the table's own reward entries.
    EXPECT_EQ(two.Reward()[0], data.PlayerLevelsInfo().LevelInfos()[1].Reward()[0]);
    // The row is the caller's own copy: changing its limit to 1 leaves the 250 in the table. The
    // reward entries, in contrast, are shared with the table, as the pointer comparison above
    // shows.
    two.SetExpLimit(1);
    EXPECT_EQ(data.GetLevelInfo(2).ExpLimit(), 250);
}

TEST_F(LevelTable, BuildMenuLevelIsTheFirstUnlockingRowUnlessOwnedOrBuilding) {
    // The cases hold references to these lists, so the lists must be named variables that live as
    // long as the cases.
    const std::vector<std::string> none;
    // The tent stands second, so the whole list has to be searched and not only its first entry.
    const std::vector<std::string> tentOwned{"id-building-storage", "id-building-tent"};
    struct Case {
        const char* building;
        const std::vector<std::string>& owned;
        const std::vector<std::string>& building_;
        int expected;
    };
    const Case cases[] = {
        {"id-building-tent", none, none, 3},             // first named in row 3
        {"id-building-workbench", none, none, 1},
        {"id-building-tent", tentOwned, none, 15},       // owned: offered again only from level 15
        {"id-building-tent", none, tentOwned, 15},       // under construction
        {"id-building-castle", none, none, 15},          // no row names it
    };
    for (const Case& c : cases) {
        // For the tent, rows 1 and 2 do not name it and row 3 does, which gives 3. The workbench
        // is named in rows 1 and 3 and the first one counts. The castle is in neither table, which
        // is no error but gives the same 15 as an owned building.
        EXPECT_EQ(data.GetLevelBuildingUnlockedOn(c.building, c.owned, c.building_), c.expected) << c.building;
    }
}

TEST_F(LevelTable, PlayerLevelForABuildingLevelIsTheFirstRowListingIt) {
    EXPECT_EQ(data.GetPlayerLevelRequiredForBuildingLevel("id-building-workbench", 0), 1);
    EXPECT_EQ(data.GetPlayerLevelRequiredForBuildingLevel("id-building-workbench", 1), 3);
    // The tent has a level 1, but no row unlocks it. This query then answers with an empty
    // optional, where the build menu query falls back to 15. It also wants the exact level: the
    // tent's level 0 in row 3 does not count.
    EXPECT_EQ(data.GetPlayerLevelRequiredForBuildingLevel("id-building-tent", 1), std::nullopt);
    EXPECT_EQ(data.GetPlayerLevelRequiredForBuildingLevel("id-building-castle", 0), std::nullopt);
}

// Searches the rows up to the player's level and keeps the highest entry for the building. At
// level 2 the workbench has only row 1, so building level 0; at level 3 row 3 adds building level
// 1, which replaces it.
TEST_F(LevelTable, UnlockEntryAtALevelIsTheHighestUnlockedSoFar) {
    struct Case {
        const char* building;
        int playerLevel;
        std::optional<int> buildingLevel;
    };
    const Case cases[] = {
        {"id-building-workbench", 1, 0},
        {"id-building-workbench", 2, 0},
        {"id-building-workbench", 3, 1},
        {"id-building-workbench", 40, 1},   // above the table: every row is searched
        {"id-building-tent", 2, std::nullopt},
        {"id-building-workbench", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<UnlockBuildingInfo> found = data.GetBuildingUnlockedInfo(c.building, c.playerLevel);
        // Both must be present or both absent. The assertion also protects the reads below, which
        // need the two values.
        ASSERT_EQ(found.has_value(), c.buildingLevel.has_value()) << c.building << " at " << c.playerLevel;
        if (found) {
            EXPECT_EQ(found->BuildingLevel(), *c.buildingLevel) << c.building << " at " << c.playerLevel;
            EXPECT_EQ(found->BuildingProfile()->Id(), c.building);
        }
    }
}

// --- rules --------------------------------------------------------------------------------

namespace {

struct FakeOrder : Order2Base {
    FakeOrder() { _requiredEquipment = EquipmentType::Nothing; }
    // Opens the inherited field to the test under a public name. It refers to the field of this
    // very object, so setting it changes what the order reports as its required equipment.
    EquipmentType& required = _requiredEquipment;
    std::string_view ClassName() const override { return "FakeOrder"; }
};

// Divides by 2 and says it was asked.
struct FakeActor : Order2ActorInBackground {
    // The same id as the character in the energy test, so the actor's record is found unless a
    // case leaves it out.
    std::string id = "id-character-gustav";
    // Keeps the energy of each call in order. An empty list proves that the actor was not
    // consulted, which the returned number alone could not show.
    std::vector<float> asked;
    FakeActor() : Order2ActorInBackground(nullptr) {}
    const std::string& ActorId() const override { return id; }
    float GetEnergyWithConsumptionFactor(float energy) override {
        asked.push_back(energy);
        return energy / 2.f;
    }
};

// A profile with characters and buildings; nothing else is read here.
struct FakePlayer : recordtest::FakePlayerData {
    std::vector<std::unique_ptr<CharacterData>> characters;
    std::vector<std::unique_ptr<BuildingData>> buildings;

    // Builds a new list of plain pointers on each call. The player keeps the ownership, so the
    // pointers are good only while it lives and its characters are not removed.
    std::vector<CharacterData*> Characters() const override {
        std::vector<CharacterData*> list;
        for (const auto& c : characters) list.push_back(c.get());
        return list;
    }
    std::vector<BuildingData*> Buildings() const override {
        std::vector<BuildingData*> list;
        for (const auto& b : buildings) list.push_back(b.get());
        return list;
    }
};

} // namespace

TEST_F(GameDataLookups, EnergyFactorOfAnOrderForItsActor) {
    std::vector<std::unique_ptr<ItemProfile>> items;
    // The effect appears twice on purpose: the factor must be the sum 1.5 + 0.5 = 2, not the first
    // or the last value.
    items.push_back(fixtures::Tool("id-item-axe", EquipmentType::Axe,
                                   {EquipmentEffect(EffectType::EnergyConsumption, 1.5f),
                                    EquipmentEffect(EffectType::EnergyConsumption, 0.5f)}));
    items.push_back(fixtures::Tool("id-item-axe-plain", EquipmentType::Axe, {EquipmentEffect(EffectType::GatheringTime, 3.f)}));
    // The casts are right because both entries were made by the Tool fixture. The pointers are
    // taken before the list moves into the game data, which then owns the profiles.
    const auto* costlyAxe = static_cast<const EquipmentItemProfile*>(items[0].get());
    const auto* plainAxe = static_cast<const EquipmentItemProfile*>(items[1].get());
    data.SetItems(std::move(items));
    auto gustav = fixtures::Character("id-character-gustav");

    enum class Wears { Nothing, CostlyTool, PlainTool, CostlyAxeAsPlainItem };
    struct Case {
        const char* what;
        EquipmentType required;
        bool hasCharacter;
        Wears wears;
        float expected;
        // What the actor must have been asked, call by call; empty when it must not be asked at
        // all.
        std::vector<float> actorAsked;   // the actor divides by 2
    };
    // The tool decides the energy and the actor then scales it. The costly axe gives 2, which the
    // actor halves to 1. Without a suitable tool, or with one lacking the effect, the energy is 1
    // and the result 0.5; a missing effect thus means 1, not 0. Without a character the answer is
    // 1 and the actor is not asked, so the expected 1 of the second and the last case come about
    // differently.
    const Case cases[] = {
        {"no tool needed", EquipmentType::Nothing, true, Wears::CostlyTool, 0.5f, {1.f}},
        {"no such character", EquipmentType::Axe, false, Wears::Nothing, 1.f, {}},
        {"wears nothing there", EquipmentType::Axe, true, Wears::Nothing, 0.5f, {1.f}},
        {"wears no tool", EquipmentType::Axe, true, Wears::CostlyAxeAsPlainItem, 0.5f, {1.f}},
        {"tool without the effect", EquipmentType::Axe, true, Wears::PlainTool, 0.5f, {1.f}},
        {"tool with the effect, summed", EquipmentType::Axe, true, Wears::CostlyTool, 1.f, {2.f}},
    };
    for (const Case& c : cases) {
        // Player, order and actor are new for each case, so neither worn tools nor recorded calls
        // carry over.
        FakePlayer player;
        if (c.hasCharacter) {
            auto character = std::make_unique<CharacterData>(*gustav);
            ItemTool costlyTool(costlyAxe, 1), plainTool(plainAxe, 1);
            Item notATool(costlyAxe, 1);   // an axe profile in a plain item is no tool
            // The cast gives the whole conditional one pointer type, as its branches name objects
            // of different classes or null.
            const IItem* worn = c.wears == Wears::CostlyTool   ? static_cast<const IItem*>(&costlyTool)
                                : c.wears == Wears::PlainTool  ? &plainTool
                                : c.wears == Wears::Nothing    ? nullptr
                                                               : &notATool;
            if (worn) {
                // Equip can refuse an item. Without the assertion such a case would go on with an
                // empty slot and test something else.
                ASSERT_TRUE(character->Equipment().Equip(worn, &data)) << c.what;
            }
            player.characters.push_back(std::move(character));
        }
        FakeOrder order;
        order.required = c.required;
        FakeActor actor;
        EXPECT_FLOAT_EQ(data.GetDecreaseEnergy(order, actor, player), c.expected) << c.what;
        EXPECT_EQ(actor.asked, c.actorAsked) << c.what;
    }
}

TEST_F(GameDataLookups, StackLimitsFollowThePlayersStorageLevel) {
    GameDataTables tables;
    tables.items.push_back(fixtures::PlainItem("id-item-wood1"));
    ItemProfile* wood = tables.items[0].get();
    // Equal to the limit of storage level 0, so applying that row changes nothing and must be
    // reported as no change.
    wood->SetMaxAmountInSlot(20);
    // Each row names the items it changes and their new limit: 20 at storage level 0 and 40 at
    // level 1. Level 2 has no row, although the storage building below has three levels.
    for (auto [level, limit] : {std::pair{0, 20}, std::pair{1, 40}}) {
        tables.storage.LevelParameters.push_back({level, {ItemChangingParameters{{wood}, limit}}});
    }
    tables.buildings.push_back(fixtures::Building("id-building-tent"));
    tables.buildings.push_back(fixtures::Building("id-building-storage", {{}, {}, {}}));
    const BuildingProfile* tent = tables.buildings[0].get();
    const BuildingProfile* storage = tables.buildings[1].get();
    data.SetTables(std::move(tables));

    FakePlayer player;
    player.buildings.push_back(std::make_unique<BuildingData>(tent));
    // The tent is raised to level 1 so that a mistake would be visible: if its level were taken
    // for the storage's, the limit would become 40 and the call would return true.
    player.buildings.back()->LevelUpNow();
    EXPECT_FALSE(data.UpdateItemsData(player));   // no storage building: the tent's level is not read
    player.buildings.push_back(std::make_unique<BuildingData>(storage));
    EXPECT_FALSE(data.UpdateItemsData(player));   // level 0 keeps 20
    player.buildings.back()->LevelUpNow();
    // True means that at least one limit differs from before: 20 became 40. Repeating the call at
    // the same level sets 40 again and so returns false.
    EXPECT_TRUE(data.UpdateItemsData(player));
    EXPECT_EQ(data.GetItemProfile("id-item-wood1")->MaxAmountInSlot(), 40);
    EXPECT_FALSE(data.UpdateItemsData(player));   // nothing changed this time
    player.buildings.back()->LevelUpNow();        // a level without a row keeps the limits
    EXPECT_FALSE(data.UpdateItemsData(player));
    // At level 2 the limit stays 40, the value of the last row applied, and does not fall back to
    // the 20 the item started with.
    EXPECT_EQ(data.GetItemProfile("id-item-wood1")->MaxAmountInSlot(), 40);
}

TEST_F(GameDataLookups, QuestsAreTheEpisodesChildrenCollectedByLoad) {
    // Episode 0 with two quests (one nested deeper), episode 1 with one; an inactive quest is not counted.
    auto& episode0 = world.Create("Episode0", &data.gameObject());
    episode0.AddComponent<EpisodeInfo>();
    QuestInfo* q00 = world.Create("Quest_0_0", &episode0).AddComponent<QuestInfo>();
    // An object without a quest of its own between the episode and the second quest. The search
    // must go deeper than direct children, and the nested quest still gets the next number in its
    // episode.
    auto& group = world.Create("Group", &episode0);
    QuestInfo* q01 = world.Create("Quest_0_1", &group).AddComponent<QuestInfo>();
    auto& episode1 = world.Create("Episode1", &data.gameObject());
    episode1.AddComponent<EpisodeInfo>();
    QuestInfo* q10 = world.Create("Quest_1_0", &episode1).AddComponent<QuestInfo>();
    auto& disabled = world.Create("Quest_1_1", &episode1);
    disabled.AddComponent<QuestInfo>();
    // Switched off before Load, because that is when the quests are collected.
    disabled.SetActive(false);

    data.SetTables(GameDataTables());   // tables of its own: Load reads no files
    // The quest objects already exist at this point, so null shows that the lookup uses the
    // collected list and does not search the scene.
    EXPECT_EQ(data.GetQuest({0, 0}), nullptr);   // nothing before Load
    auto answer = std::make_shared<std::optional<engine::Result<void>>>();
    world.CreateWith<Caller>("Caller").RunAsync(Capture(data.Load(), answer));
    world.StepSeconds(0.2);
    ASSERT_TRUE(answer->has_value());
    EXPECT_TRUE((*answer)->success);

    // The pair is episode number, then quest number, both counted from 0 in the order the objects
    // stand in the hierarchy.
    EXPECT_EQ(data.GetQuest({0, 0}), q00);
    EXPECT_EQ(data.GetQuest({0, 1}), q01);
    EXPECT_EQ(data.GetQuest({1, 0}), q10);
    // Two pairs name an episode that does not exist, -1 and 2. The others name a missing quest of
    // a real episode: -1 and 2 in episode 0, and 1 in episode 1, which is where the inactive quest
    // would be if it were counted.
    for (auto outside : {std::pair{-1, 0}, std::pair{0, 2}, std::pair{1, 1}, std::pair{2, 0}, std::pair{0, -1}}) {
        EXPECT_EQ(data.GetQuest(outside), nullptr) << outside.first << "," << outside.second;
    }
}
