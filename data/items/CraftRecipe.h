#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/items/IItem.h"
#include "data/items/ItemEnums.h"

namespace game {

class Item;

// The design record of one crafting: its cost, its results (the first is the product), the tool
// the crafting character must wear, how long it takes and how much it wears that tool.
class CraftRecipe {
public:
    // The fields of the authors' source table these records are filled from.
    static constexpr int SOURCE_TABLE_FIELD_RECIPE_ID = 2;
    static constexpr int SOURCE_TABLE_FIELD_RECIPE_RESULT_ITEMS = 4;
    static constexpr int SOURCE_TABLE_FIELD_RECIPE_CRAFTING_TIME = 5;
    static constexpr int SOURCE_TABLE_FIELD_RECIPE_TOOL_DAMAGE = 6;
    static constexpr int SOURCE_TABLE_FIELD_RECIPE_INGREDIENT_ITEMS = 7;

    CraftRecipe();
    ~CraftRecipe();
    CraftRecipe(const CraftRecipe&) = delete;
    CraftRecipe& operator=(const CraftRecipe&) = delete;

    // design record
    const std::string& Id() const { return _id; }
    EquipmentType MustHaveEquipment() const { return _mustHaveEquipment; }
    int ToolDamage() const { return _toolDamage; }
    bool SpendIngredients() const { return _spendIngredients; }
    int CraftingTime() const { return _craftingTime; }   // seconds before speed effects
    // New copies each call (plain items, each with its own unique id): a caller that changes or
    // keeps them never changes the recipe.
    std::vector<ItemPtr> Ingredients() const;
    std::vector<ItemPtr> ResultingItems() const;
    // What the recipe makes, read in place: a screen that only shows the product mints no item
    // (a new item draws its id from the game's shared random numbers). None without results.
    const Item* Product() const { return _resultingItems.empty() ? nullptr : _resultingItems.front().get(); }

    // filled by the design-data loader
    void SetId(std::string value) { _id = std::move(value); }
    void SetMustHaveEquipment(EquipmentType value) { _mustHaveEquipment = value; }
    void SetToolDamage(int value) { _toolDamage = value; }
    void SetIngredients(const std::vector<ItemPtr>& items);
    void SetSpendIngredients(bool value) { _spendIngredients = value; }
    void SetResultingItems(const std::vector<ItemPtr>& items);
    void SetCraftingTime(int value) { _craftingTime = value; }

private:
    std::string _id;
    EquipmentType _mustHaveEquipment = EquipmentType::Nothing;
    int _toolDamage = 5;
    std::vector<std::unique_ptr<Item>> _ingredients;
    bool _spendIngredients = true;
    std::vector<std::unique_ptr<Item>> _resultingItems;
    int _craftingTime = 3;
};

} // namespace game
