/*
 * Checks the design data that items are built on: effect sums and texts, the defaults of each kind
 * of profile, the enum names used in data files, the slot limits set by storage level, and the
 * copies a recipe hands out. Profiles are shared by pointer between items, level tables and
 * recipes, so a limit changed in one place holds for every user of that profile, whereas a
 * recipe's items are copied for each caller.
 */
#include <gtest/gtest.h>

#include "ItemTables.h"
#include "LogCapture.h"
#include "data/items/CraftRecipe.h"
#include "data/items/Item.h"
#include "data/items/StorageDataProfile.h"

using namespace game;
using itemtest::ItemTable;

// Values of one type add up, 3 + 4 = 7 for DamagePower, while for texts the first one wins and the
// later stone is ignored. Asking a numeric or absent effect for its text gives an empty string.
TEST(ItemEffects, EquipmentSumsValuesAndReadsTheFirstText) {
    EquipmentItemProfile sword(ItemType::Weapon);
    sword.SetEffects({
        {EffectType::DamagePower, 3.f},
        {EffectType::GatheringResourceId, std::string("id-item-wood")},
        {EffectType::DamagePower, 4.f},
        {EffectType::GatheringResourceId, std::string("id-item-stone")},
        {EffectType::BattlePower, 2.5f},
    });
    struct Case {
        EffectType type;
        float sum;
        const char* text;
    } cases[] = {
        {EffectType::DamagePower, 7.f, ""},
        {EffectType::GatheringResourceId, 0.f, "id-item-wood"},   // a text effect adds nothing
        {EffectType::BattlePower, 2.5f, ""},
        {EffectType::DefencePower, 0.f, ""},                       // none of that type
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(sword.GetEffectValue(c.type), c.sum) << engine::EnumName(c.type);
        EXPECT_EQ(sword.GetEffectValueStr(c.type), c.text) << engine::EnumName(c.type);
    }

    FoodItemProfile stew;
    // The optional third number is a duration and plays no part in the sum: 10 for 30 and 5
    // without a duration give 15.
    stew.SetEffects({{EffectType::Health, 10.f, 30.f}, {EffectType::Health, 5.f}});
    EXPECT_FLOAT_EQ(stew.GetEffectValue(EffectType::Health), 15.f);
    EXPECT_FLOAT_EQ(stew.GetEffectValue(EffectType::MoveSpeed), 0.f);
    EXPECT_FLOAT_EQ(stew.Effects()[0].DurationTime(), 30.f);
}

// The id is a fixed prefix plus the enum name, split at its capitals, so renaming an enum value
// also changes the text id that is looked up.
TEST(ItemEffects, NameTextIdsAreTheTypeNameInKebabCase) {
    struct Case {
        EffectType type;
        const char* id;
    } cases[] = {
        {EffectType::ToolDamageDecrement, "text-id-item-effect-tool-damage-decrement"},
        {EffectType::MiningTimeDivider, "text-id-item-effect-mining-time-divider"},
        {EffectType::BattlePower, "text-id-item-effect-battle-power"},
        {EffectType::Health, "text-id-item-effect-health"},
    };
    for (const Case& c : cases) EXPECT_EQ(EquipmentEffect(c.type, 1.f).NameTextId(), c.id);
}

TEST(ItemProfile, KindsAndDefaultsAreTheDesignersStartingPoint) {
    ItemProfile plain;
    // This is one of the class names the item factory accepts, so a profile left at its defaults
    // yields a plain Item.
    EXPECT_EQ(plain.Class(), "Scripts.Data.Items.Item");
    EXPECT_EQ(plain.MaxAmountInSlot(), 1);
    EXPECT_EQ(plain.CraftNowPrice(), 10);

    EquipmentItemProfile tool(ItemType::Tool);
    EXPECT_EQ(tool.EquipmentType(), EquipmentType::Nothing);
    EXPECT_EQ(tool.Level(), -1);
    EXPECT_EQ(tool.MaxUsingLimit(), 100);

    BattleWeaponItemProfile bow;
    SpeedupItemProfile hourglass;
    EXPECT_EQ(bow.Type(), ItemType::Weapon);
    EXPECT_EQ(hourglass.Type(), ItemType::Speedup);
    // An equipment test accepts every equipment kind; a food test only food.
    const ItemProfile* kinds[] = {&tool, &bow, &hourglass};
    for (const ItemProfile* kind : kinds) EXPECT_NE(dynamic_cast<const EquipmentItemProfile*>(kind), nullptr);
    // Going through the base pointer first makes this the same runtime check as in the loop,
    // starting from ItemProfile.
    EXPECT_EQ(dynamic_cast<const FoodItemProfile*>(static_cast<const ItemProfile*>(&tool)), nullptr);
}

TEST(ItemProfile, DataFilesNameTheEnumValues) {
    EquipmentType slot{};
    EXPECT_TRUE(engine::ParseEnum("BattleTrousers", slot));
    // The number is pinned as well as the name: a value inserted earlier in the enum would shift
    // it and fail here.
    EXPECT_EQ(static_cast<int>(slot), 19);
    EXPECT_EQ(engine::EnumName(EquipmentType::Nothing), "Nothing");
    EXPECT_EQ(std::size(engine::EnumNames<EquipmentType>::entries), 22u);   // the 20 slots, Nothing and Count

    WeaponType weapon{};
    EXPECT_TRUE(engine::ParseEnum("Crossbow", weapon));
    EXPECT_EQ(weapon, WeaponType::Crossbow);
    EffectType effect{};
    // An unknown name is reported by the return value, so loading code has to test it before using
    // the enum.
    EXPECT_FALSE(engine::ParseEnum("Nonsense", effect));
    EXPECT_EQ(engine::EnumName(ItemType::Speedup), "Speedup");
}

TEST(ItemProfile, StackLimitsFollowTheStorageLevel) {
    ItemTable table;
    ItemProfile& wood = table.Resource("id-item-wood", 20);
    ItemProfile& stone = table.Resource("id-item-stone", 20);
    ItemProfile& rope = table.Resource("id-item-rope", 5);
    StorageDataProfile levels;
    // Each level lists groups of profiles with the limit they share. Level 1 raises wood and stone
    // from 20 to 40 and rope from 5 to 10; level 2 names wood alone.
    levels.LevelParameters = {
        {0, {{{&wood, &stone}, 20}}},
        {1, {{{&wood, &stone}, 40}, {{&rope}, 10}}},
        {2, {{{&wood}, 40}}},
    };
    // The result tells whether any limit changed, not whether the level exists: a level that
    // changes nothing and the unknown level 7 both give false.
    EXPECT_FALSE(levels.ApplyStorageLevel(0));   // the limits they have already
    EXPECT_TRUE(levels.ApplyStorageLevel(1));
    EXPECT_EQ(wood.MaxAmountInSlot(), 40);
    EXPECT_EQ(rope.MaxAmountInSlot(), 10);
    EXPECT_FALSE(levels.ApplyStorageLevel(2));   // wood is at 40; the others keep theirs
    EXPECT_EQ(stone.MaxAmountInSlot(), 40);
    EXPECT_FALSE(levels.ApplyStorageLevel(7));   // no such level

    // A broken table never gives a limit below 1: slots are made one limit at a time.
    EXPECT_TRUE(wood.SetupFrom({{}, 0}));
    EXPECT_EQ(wood.MaxAmountInSlot(), 1);
    EXPECT_TRUE(testsupport::LogCapture::Contains(engine::LogLevel::Warning, "id-item-wood"));
}

TEST(CraftRecipe, HandsOutCopiesThatCannotChangeIt) {
    ItemTable table;
    ItemProfile& plank = table.Resource("id-item-plank");
    ItemProfile& wood = table.Resource("id-item-wood");
    CraftRecipe recipe;
    EXPECT_EQ(recipe.ToolDamage(), 5);
    EXPECT_EQ(recipe.CraftingTime(), 3);
    EXPECT_TRUE(recipe.SpendIngredients());
    EXPECT_EQ(recipe.MustHaveEquipment(), EquipmentType::Nothing);

    recipe.SetIngredients({std::make_shared<Item>(&wood, 3)});
    recipe.SetResultingItems({std::make_shared<Item>(&plank, 1)});
    std::vector<ItemPtr> first = recipe.Ingredients();
    ASSERT_EQ(first.size(), 1u);
    // This makes the copy 13. Had the recipe returned its own shared pointers, the copied list
    // would still lead to the same item, and the second read would show 13 instead of 3.
    first[0]->Add(10);
    first.clear();
    std::vector<ItemPtr> second = recipe.Ingredients();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->Amount(), 3);
    // Only the item is copied; its profile pointer still leads to the one in the table.
    EXPECT_EQ(second[0]->ItemProfile(), &wood);
    EXPECT_EQ(recipe.ResultingItems()[0]->ItemProfile(), &plank);
}
