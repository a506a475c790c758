// The queries the static profiles answer themselves: a building's recipes by level, its custom
// parameters, rows filled from lines of the authors' tables, and the mob of a PvP opponent's unit.
#include <gtest/gtest.h>

#include "DesignDataFixtures.h"
#include "LogCapture.h"
#include "TestWorld.h"
#include "data/items/GameData.h"
#include "data/items/LevelsProfile.h"
#include "data/items/MobProfile.h"

using namespace game;
using fixtures::IdsOf;
using testsupport::LogCapture;

namespace {

// Google Test constructs the fixture anew for each test, so a component created in one test's
// world is not carried into the next.
class StaticProfiles : public ::testing::Test {
protected:
    testsupport::TestWorld world;
};

// Rows {A, B}, {B, C}, {D}, as the recipe queries' examples have them.
struct ThreeRowWorkshop {
    // B stands in two rows on purpose: it tells a query that drops repeats from one that keeps
    // them. The recipes have no item, as these tests compare recipe ids only.
    ThreeRowWorkshop() {
        for (const char* id : {"A", "B", "C", "D"}) recipes.push_back(fixtures::Recipe(id, nullptr));
        const CraftRecipe* a = recipes[0].get();
        const CraftRecipe* b = recipes[1].get();
        const CraftRecipe* c = recipes[2].get();
        const CraftRecipe* d = recipes[3].get();
        building = fixtures::Building("id-building-workshop", {{a, b}, {b, c}, {d}});
    }
    // Declared before the building, which holds plain pointers to the recipes. Members are
    // destroyed in reverse order, so the building goes first.
    std::vector<std::unique_ptr<CraftRecipe>> recipes;
    std::unique_ptr<BuildingProfile> building;
};

} // namespace

TEST_F(StaticProfiles, RecipesUpToALevelWalkTheRowsOnce) {
    ThreeRowWorkshop w;
    struct Case {
        // Rows count from zero. With the flag set, the result covers this row and the one before
        // it: level 2 reads {B, C} and {D}. Without it, the walk starts at row 0 and ends at this
        // row.
        int upToLevel;
        bool onlyForThisLevel;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {1, true, {"A", "B", "C"}},       // the crafting screen: this level and the next
        {2, true, {"B", "C", "D"}},
        {-1, false, {"A", "B", "C", "D"}},   // -1 is the last row
        {0, false, {"A", "B"}},
        {9, false, {"A", "B", "C", "D"}},    // beyond the rows: up to the last one
        {0, true, {"A", "B"}},              // no row before the first
    };
    // The lists are compared in order, and a recipe stays where it first appeared: rows 0 and 1
    // give A, B, C, with the second B skipped.
    for (const Case& c : cases) {
        EXPECT_EQ(IdsOf(w.building->GetCraftRecipesForBuilding(c.upToLevel, c.onlyForThisLevel)), c.expected)
            << "up to " << c.upToLevel << (c.onlyForThisLevel ? " only" : "");
    }
}

TEST_F(StaticProfiles, RecipesOfALevelStartAtThatRowAndKeepRepeats) {
    ThreeRowWorkshop w;
    struct Case {
        // Here the walk goes down from the given row to row 0: level 2 gives D, then B, C, then A,
        // B, with B listed twice. A level of -1 gives an empty list, where the query above takes
        // it as the last row.
        int level;
        bool onlyForThisLevel;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {1, false, {"B", "C", "A", "B"}},
        {1, true, {"B", "C"}},
        {2, false, {"D", "B", "C", "A", "B"}},
        {-1, false, {}},
        {5, false, {"D", "B", "C", "A", "B"}},   // a saved level beyond a shrunk table reads the rows there are
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IdsOf(w.building->GetCraftRecipesForBuildingLevel(c.level, c.onlyForThisLevel)), c.expected)
            << "level " << c.level << (c.onlyForThisLevel ? " only" : "");
    }
}

TEST_F(StaticProfiles, ARecipeRepeatedInARowIsListedOnce) {
    auto a = fixtures::Recipe("A", nullptr);
    // The same pointer stands twice in one row, so repeats are dropped within a row as well as
    // between rows.
    auto building = fixtures::Building("id-building-workshop", {{a.get(), a.get()}});
    EXPECT_EQ(IdsOf(building->GetCraftRecipesForBuilding(0, false)), std::vector<std::string>{"A"});
}

TEST_F(StaticProfiles, OnlyACraftBuildingCanCraftAnItem) {
    auto axe = fixtures::PlainItem("id-item-axe");
    auto pick = fixtures::PlainItem("id-item-pick");
    auto recipe = fixtures::Recipe("id-recipe-axe", axe.get());
    // The first row is empty and the recipe is in the second, so the search has to look past row
    // 0.
    auto workbench = fixtures::Building("id-building-workbench", {{}, {recipe.get()}}, true);
    // Holds the same recipe but is not a craft building, which alone makes the answer false.
    auto shed = fixtures::Building("id-building-shed", {{recipe.get()}}, false);
    EXPECT_TRUE(workbench->CanCraftItem(axe.get()));
    EXPECT_FALSE(workbench->CanCraftItem(pick.get()));
    EXPECT_FALSE(shed->CanCraftItem(axe.get()));
    // A null item is a valid question and is answered with false.
    EXPECT_FALSE(workbench->CanCraftItem(nullptr));
}

TEST_F(StaticProfiles, CustomParametersReadAsIntegers) {
    BuildingProfile::BuildingLevel level;
    // With no parameters at all, the value is 0, the same as for a missing name or for text that
    // is not an integer.
    EXPECT_EQ(level.GetCustomParameterValue("CountSlots"), 0);
    // Entries are split at semicolons and name from value at the colon. The repeated name is kept
    // as an entry of its own, and the semicolon at the end adds none, which makes four.
    level.FillCustomParameters("CountSlots:3;Colour:red;CountSlots:9;Flag;");
    ASSERT_EQ(level.CustomParameters().size(), 4u);
    EXPECT_EQ(level.GetCustomParameterValue("CountSlots"), 3);   // the first of that name
    EXPECT_EQ(level.GetCustomParameterValue("Colour"), 0);       // not an integer
    EXPECT_EQ(level.GetCustomParameterValue("Missing"), 0);
    EXPECT_EQ(level.CustomParameters()[3].Name, "Flag");         // a name without a value
    EXPECT_EQ(level.CustomParameters()[3].Value, "");
}

TEST_F(StaticProfiles, ALevelRowFilledFromATableLine) {
    auto wood = fixtures::PlainItem("id-item-wood1");
    auto stone = fixtures::PlainItem("id-item-stone1");
    auto axeRecipe = fixtures::Recipe("id-recipe-axe", nullptr);
    std::vector<ItemProfile*> items{wood.get(), stone.get()};
    std::vector<const CraftRecipe*> recipes{axeRecipe.get()};

    // Unknown ids in a price or a recipe list are logged and skipped; they do not make the row
    // fail, so Setup still returns true below.
    LogCapture::ExpectError("Cannot find item with id - id-item-gold");
    LogCapture::ExpectError("Cannot find recipe with id - id-recipe-none");
    BuildingProfile::BuildingLevel level;
    // Counting cells from 0, the tool is cell 7, the building time 8, the tool damage 9, the price
    // 10, the recipes 11 and the custom parameters 12. Prices are separated by semicolons, recipes
    // by a comma with a space after it.
    std::vector<std::string> line{"", "", "Equipment", "id-building-workbench", "name", "desc", "Buildings/Workbench",
                                  "Axe", "30", "7", "id-item-wood1:5;id-item-gold:1;id-item-stone1:2",
                                  "id-recipe-axe, id-recipe-none", "CountSlots:2"};
    ASSERT_TRUE(level.Setup(line, recipes, items));
    EXPECT_EQ(level.RequiredEquipment(), EquipmentType::Axe);
    EXPECT_EQ(level.BuildingTime(), 30);
    EXPECT_EQ(level.ToolDamage(), 7);
    ASSERT_EQ(level.Price().size(), 2u);   // the unknown item is left out
    EXPECT_EQ(level.Price()[0]->ItemProfile(), wood.get());
    EXPECT_EQ(level.Price()[0]->Amount(), 5);
    // Stone is third in the line but second here, because the gold between them was dropped.
    EXPECT_EQ(level.Price()[1]->Amount(), 2);
    EXPECT_EQ(IdsOf(level.CraftRecipes()), std::vector<std::string>{"id-recipe-axe"});
    EXPECT_EQ(level.GetCustomParameterValue("CountSlots"), 2);

    // A line that ends before the price keeps the price; no tool means none is needed; a tool
    // damage that is not a number is no damage.
    std::vector<std::string> shortLine{"", "", "Other", "id", "n", "d", "t", "", "12", "x"};
    // The same level is filled a second time on purpose, to see what an earlier line leaves
    // behind. This line has ten cells, so it ends with the tool damage.
    ASSERT_TRUE(level.Setup(shortLine, recipes, items));
    EXPECT_EQ(level.RequiredEquipment(), EquipmentType::Nothing);
    EXPECT_EQ(level.ToolDamage(), 0);
    EXPECT_EQ(level.BuildingTime(), 12);
    // Still the wood and stone of the first line.
    EXPECT_EQ(level.Price().size(), 2u);
}

TEST_F(StaticProfiles, ATableLineWithABadNumberIsAFaultOfTheTable) {
    BuildingProfile::BuildingLevel level;
    // A building time that is not a number makes the line fail, unlike the tool damage, where "x"
    // was read as 0.
    std::vector<std::string> badTime{"", "", "Other", "id", "n", "d", "t", "Hammer", "ten", "5"};
    LogCapture::ExpectError("building time 'ten' is not an integer");
    // Empty lists will do, as the line has no price or recipe cells to look up.
    EXPECT_FALSE(level.Setup(badTime, {}, {}));
    // An empty tool cell means no tool, but a name that is not an equipment type makes the line
    // fail.
    std::vector<std::string> badTool{"", "", "Other", "id", "n", "d", "t", "Chisel", "10", "5"};
    LogCapture::ExpectError("'Chisel' is not an equipment type");
    EXPECT_FALSE(level.Setup(badTool, {}, {}));
}

TEST_F(StaticProfiles, APlayerLevelFilledFromATableLineCountsBuildingLevelsFromZero) {
    auto tent = fixtures::Building("id-building-tent", {{}, {}});
    auto coins = fixtures::PlainItem("id-item-hard-coins");
    std::vector<const BuildingProfile*> buildings{tent.get()};
    std::vector<ItemProfile*> items{coins.get()};

    LogCapture::ExpectError("Cannot find building profile with id - id-building-none");
    LogCapture::ExpectError("Cannot find item profile with id - id-item-none");
    // The cells are the level, the experience limit, the buildings unlocked, the reward, the order
    // slots and the units. One building and one item are unknown, and the row is still expected.
    std::vector<std::string> line{"2", "250", "id-building-tent:1;id-building-none:1", "id-item-hard-coins:10;id-item-none:1",
                                  "1", ""};
    std::optional<LevelInfo> row = LevelInfo::FromTableLine(line, buildings, items);
    // Stops the test here if there is no row, since the checks below read through the optional.
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->Level(), 2);
    EXPECT_EQ(row->ExpLimit(), 250);
    EXPECT_EQ(row->OrderSlots(), 1);
    EXPECT_EQ(row->Units(), 0);   // an empty cell adds nothing
    ASSERT_EQ(row->UnlockBuildings().size(), 1u);
    EXPECT_EQ(row->UnlockBuildings()[0].BuildingProfile(), tent.get());
    EXPECT_EQ(row->UnlockBuildings()[0].BuildingLevel(), 0);   // the table's level 1 is row 0
    ASSERT_EQ(row->Reward().size(), 1u);
    EXPECT_EQ(row->Reward()[0]->Amount(), 10);

    LogCapture::ExpectError("experience limit 'lots' is not an integer");
    // The failure shows as an empty optional, not as a row with a limit of 0.
    EXPECT_FALSE(LevelInfo::FromTableLine(std::vector<std::string>{"3", "lots"}, buildings, items).has_value());
}

TEST_F(StaticProfiles, TheMobOfAPvPUnitTakesItsCharactersLooks) {
    auto& data = world.CreateWith<GameData>("GameData");
    std::vector<std::unique_ptr<CharacterProfile>> characters;
    characters.push_back(fixtures::Character("id-character-ranger", 1000.f));
    // The icon is set while the list is still held here; the move below hands the characters over
    // to the game data.
    characters.back()->SetIconSprite(engine::SpriteRef("Icons/Characters/ranger"));
    characters.push_back(fixtures::Character("id-character-smith", 999.9f));
    data.SetCharacters(std::move(characters));

    MobPvPProfile mob;
    ASSERT_TRUE(mob.Setup("id-character-ranger", 120, data));
    // The hit points come from the character, the battle power from the argument.
    EXPECT_EQ(mob.HP(), 1000);
    EXPECT_EQ(mob.AttackAniCoeff(), 1.f);
    EXPECT_EQ(mob.BattlePower(), 120);
    EXPECT_EQ(mob.Icon().path, "Icons/Characters/ranger");
    // Damage stays 0 although the battle power is 120: the one is not worked out from the other.
    EXPECT_EQ(mob.Damage(), 0);
    EXPECT_FALSE(mob.IsBoss());

    MobPvPProfile truncated;
    ASSERT_TRUE(truncated.Setup("id-character-smith", 80, data));
    // 999.9 is cut to 999, not rounded up to 1000.
    EXPECT_EQ(truncated.HP(), 999);

    LogCapture::ExpectError("Cannot find character profile with id - id-character-nobody");
    MobPvPProfile unknown;
    EXPECT_FALSE(unknown.Setup("id-character-nobody", 50, data));
    // After a failed setup the mob has no hit points, so the result of Setup must be checked
    // before the mob is used.
    EXPECT_EQ(unknown.HP(), 0);
}
