/*
 * Fills one building level from a line of text cells and answers recipe questions about the
 * building as a whole. Setup reads the cells in column order, resolves item and recipe ids against
 * the lists it is given, and passes the last cell on to FillCustomParameters. The recipe queries
 * then walk the level rows by index, and the two list queries differ in direction, in how they
 * treat repeats and in what onlyForThisLevel selects. Levels hold pointers to recipes and item
 * profiles owned elsewhere, so those records must outlive the building.
 */
#include "data/items/BuildingProfile.h"

#include <algorithm>

#include "core/Converter.h"
#include "data/items/CraftRecipe.h"
#include "data/items/Item.h"
#include "data/items/ItemProfile.h"
#include "engine/platform/Log.h"
#include "engine/text/Numbers.h"

namespace game {

namespace {

// Returns a view into the caller's text, so that text must stay alive while the result is used.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Empty parts are kept: "a;;b" gives three parts and an empty text gives one empty part, so
// callers skip blanks themselves. The parts are views into `text`.
std::vector<std::string_view> Split(std::string_view text, char delimiter) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(delimiter, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// A linear search in which null entries are skipped and the first match wins.
template <class T>
const T* FindById(std::span<T* const> list, std::string_view id) {
    for (const T* entry : list) {
        if (entry && entry->Id() == id) return entry;
    }
    return nullptr;
}

// A cell the table must hold as a whole number; logs the fault otherwise.
std::optional<int> StrictInt(std::string_view cell, std::string_view what) {
    std::optional<int> value = engine::ParseInt(cell);
    if (!value) engine::Log::Error("Building level table: " + std::string(what) + " '" + std::string(cell) + "' is not an integer");
    return value;
}

// Recipes are compared by address, and the first occurrence fixes the position in the output.
void AppendUnique(std::vector<const CraftRecipe*>& out, const std::vector<const CraftRecipe*>& recipes) {
    for (const CraftRecipe* recipe : recipes) {
        if (recipe && std::find(out.begin(), out.end(), recipe) == out.end()) out.push_back(recipe);
    }
}

} // namespace

// --- BuildingLevel --------------------------------------------------------------------------

BuildingProfile::BuildingLevel::CustomParameter BuildingProfile::BuildingLevel::CustomParameter::Parse(
    std::string_view prms) {
    size_t colon = prms.find(':');
    if (colon == std::string_view::npos) return {std::string(prms), {}};
    // Only the first two parts count, as "Name:Value:more" names Value.
    std::string_view rest = prms.substr(colon + 1);
    // Without a second colon the inner find returns npos, and substr then keeps the whole rest.
    return {std::string(prms.substr(0, colon)), std::string(rest.substr(0, rest.find(':')))};
}

int BuildingProfile::BuildingLevel::GetCustomParameterValue(std::string_view nm) const {
    for (const CustomParameter& p : _customParameters) {
        // The first entry with the name decides, even if its value is not a number and a later one
        // of the same name is.
        if (p.Name == nm) return engine::ParseInt(p.Value).value_or(0);
    }
    return 0;
}

void BuildingProfile::BuildingLevel::FillCustomParameters(std::string_view customPrms) {
    _customParameters.clear();
    for (std::string_view part : Split(customPrms, ';')) {
        if (Trim(part).empty()) continue;   // "CountSlots:3;" ends with an empty part
        _customParameters.push_back(CustomParameter::Parse(part));
    }
}

// Fields are written as their cells are read, so after a false return the level may already hold
// the new tool or build time beside older values.
bool BuildingProfile::BuildingLevel::Setup(std::span<const std::string> values,
                                           std::span<const CraftRecipe* const> recipes,
                                           std::span<ItemProfile* const> items) {
    // A line that ends early reads as empty cells instead of going out of bounds.
    auto cell = [&](SourceTableColumn c) -> std::string_view {
        size_t i = static_cast<size_t>(c);
        return i < values.size() ? std::string_view(values[i]) : std::string_view();
    };

    std::string_view eq = Trim(cell(SourceTableColumn::Level_ReqEq));
    if (eq.empty()) {
        // An empty cell has to be stored as Nothing explicitly, because a new level starts out
        // requiring a hammer.
        _reqEq = EquipmentType::Nothing;
    } else if (!engine::ParseEnum(eq, _reqEq)) {
        engine::Log::Error("Building level table: '" + std::string(eq) + "' is not an equipment type");
        return false;
    }

    // Unlike the build time below, an unreadable wear value does not reject the line; it counts as
    // 0.
    _toolDamage = engine::ParseInt(cell(SourceTableColumn::Level_ToolDamage)).value_or(0);
    std::optional<int> time = StrictInt(cell(SourceTableColumn::Level_BuildingTime), "building time");
    if (!time) return false;
    _buildingTime = *time;

    // The price is column 10, so this needs at least 11 cells; a shorter line leaves the existing
    // price untouched.
    if (values.size() > static_cast<size_t>(SourceTableColumn::Level_Price_Items)) {
        _price.clear();
        std::string error;
        auto pairs = Converter::SplitKeyValuesFromLine(cell(SourceTableColumn::Level_Price_Items), ';', ':', &error);
        if (!pairs) {
            engine::Log::Error("Building level table: the price cannot be read: " + error);
            return false;
        }
        for (const auto& [id, amountText] : *pairs) {
            // The amount is checked before the id, so a bad amount rejects the line even for an
            // unknown item, while an unknown item alone only drops its own entry.
            std::optional<int> amount = StrictInt(amountText, "price amount");
            if (!amount) return false;
            const ItemProfile* profile = FindById(items, id);
            if (!profile) {
                engine::Log::Error("Cannot find item with id - " + id);
                continue;
            }
            _price.push_back(std::make_shared<const Item>(profile, *amount));
        }
    }

    // Needs 12 cells, as the recipe ids are column 11. Repeated ids are stored as often as they
    // are listed.
    if (values.size() >= static_cast<size_t>(SourceTableColumn::Level_CrafRecipeIds) + 1) {
        _craftRecipes.clear();
        for (std::string_view id : Split(cell(SourceTableColumn::Level_CrafRecipeIds), ',')) {
            id = Trim(id);
            if (id.empty()) continue;
            const CraftRecipe* recipe = FindById(recipes, id);
            if (!recipe) {
                engine::Log::Error("Cannot find recipe with id - " + std::string(id));
                continue;
            }
            _craftRecipes.push_back(recipe);
        }
    }

    if (values.size() > static_cast<size_t>(kLevelCustomParametersColumn)) {
        FillCustomParameters(values[kLevelCustomParametersColumn]);
    }
    return true;
}

// --- BuildingProfile ------------------------------------------------------------------------

bool BuildingProfile::CanCraftItem(const ItemProfile* itemProfile) const {
    if (!_isCraftBuilding || !itemProfile) return false;
    for (const BuildingLevel& level : _buildingLevels) {
        for (const CraftRecipe* recipe : level.CraftRecipes()) {
            if (!recipe) continue;
            // ResultingItems returns fresh copies, so the local vector keeps them alive while the
            // first one is examined.
            std::vector<ItemPtr> results = recipe->ResultingItems();
            if (!results.empty() && results.front() && ItemIdOf(*results.front()) == itemProfile->Id()) return true;
        }
    }
    return false;
}

std::vector<const CraftRecipe*> BuildingProfile::GetCraftRecipesForBuilding(int upToLevel, bool onlyForThisLevel) const {
    std::vector<const CraftRecipe*> result;
    const int count = static_cast<int>(_buildingLevels.size());
    // With three rows, -1 becomes 2; onlyForThisLevel then starts at row 1 and gives rows 1 and 2,
    // otherwise rows 0 to 2 are read.
    if (upToLevel == -1) upToLevel = count - 1;
    int first = onlyForThisLevel ? upToLevel - 1 : 0;
    // Catches a negative level when all rows are asked for, including -1 on a building without
    // rows.
    if (upToLevel < first) return result;
    // Level 0 with onlyForThisLevel would start at row -1: there is no row before the first.
    for (int i = std::max(first, 0); i < count && i <= upToLevel; ++i) AppendUnique(result, _buildingLevels[i].CraftRecipes());
    return result;
}

std::vector<const CraftRecipe*> BuildingProfile::GetCraftRecipesForBuildingLevel(int level, bool onlyForThisLevel) const {
    std::vector<const CraftRecipe*> result;
    if (level < 0) return result;
    const int count = static_cast<int>(_buildingLevels.size());
    // The loop runs downwards, so `last` is its lower end: the level itself for a single row, or 0
    // for everything beneath it too.
    const int last = onlyForThisLevel ? level : 0;
    // A level beyond the rows (a saved level of a building whose table shrank) reads the rows there are.
    for (int i = level; i >= last; --i) {
        // Skipping rather than stopping matters: level 5 with three rows passes over 5, 4 and 3,
        // then reads 2, 1 and 0. With onlyForThisLevel the result is empty.
        if (i >= count) continue;
        const auto& recipes = _buildingLevels[i].CraftRecipes();
        result.insert(result.end(), recipes.begin(), recipes.end());
    }
    return result;
}

} // namespace game
