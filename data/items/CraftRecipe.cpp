/*
 * Stores a recipe's ingredients and results as its own items, copying both when they are set and
 * when the lists are read, so changing a list on either side leaves the recipe as it was.
 */
#include "data/items/CraftRecipe.h"

#include "data/items/Item.h"

namespace game {

namespace {

std::vector<ItemPtr> CopiesOf(const std::vector<std::unique_ptr<Item>>& items) {
    std::vector<ItemPtr> out;
    out.reserve(items.size());
    // The dereference needs no check because PlainCopiesOf, which fills both lists, drops null
    // entries.
    for (const auto& item : items) out.push_back(std::make_shared<Item>(*item));
    return out;
}

// The recipe keeps plain items of a profile and an amount, whatever it is handed.
std::vector<std::unique_ptr<Item>> PlainCopiesOf(const std::vector<ItemPtr>& items) {
    std::vector<std::unique_ptr<Item>> out;
    out.reserve(items.size());
    for (const ItemPtr& item : items) {
        if (item) out.push_back(std::make_unique<Item>(*item));
    }
    return out;
}

} // namespace

// Defined here because destroying the unique_ptr<Item> members needs the complete Item type, which
// the header only forward-declares.
CraftRecipe::CraftRecipe() = default;
CraftRecipe::~CraftRecipe() = default;

std::vector<ItemPtr> CraftRecipe::Ingredients() const { return CopiesOf(_ingredients); }
std::vector<ItemPtr> CraftRecipe::ResultingItems() const { return CopiesOf(_resultingItems); }

void CraftRecipe::SetIngredients(const std::vector<ItemPtr>& items) { _ingredients = PlainCopiesOf(items); }
void CraftRecipe::SetResultingItems(const std::vector<ItemPtr>& items) { _resultingItems = PlainCopiesOf(items); }

} // namespace game
