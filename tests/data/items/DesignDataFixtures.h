/*
 * These helpers each build one record on the heap, fill it through its setters and hand it back as
 * an owning pointer, so a test can keep a raw pointer for comparison and then move the owner into
 * a table. Recipes point at items and buildings point at recipes, so records are made in that
 * order and the ones pointed at have to stay alive. Fields that no helper sets keep the defaults
 * of their class.
 */
#pragma once
// Small design records made in code, for tests of the lookups and profile queries.
#include <memory>
#include <string>
#include <vector>

#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/Item.h"
#include "data/items/ItemProfile.h"

namespace fixtures {

inline std::unique_ptr<game::ItemProfile> PlainItem(std::string id) {
    auto p = std::make_unique<game::ItemProfile>();
    p->SetId(std::move(id));
    return p;
}

inline std::unique_ptr<game::EquipmentItemProfile> Tool(std::string id, game::EquipmentType slot,
                                                        std::vector<game::EquipmentEffect> effects = {}) {
    auto p = std::make_unique<game::EquipmentItemProfile>(game::ItemType::Tool);
    p->SetId(std::move(id));
    p->SetClass(std::string(game::RecordClassNames::ItemTool));
    p->SetEquipmentType(slot);
    p->SetEffects(std::move(effects));
    return p;
}

inline std::unique_ptr<game::CharacterProfile> Character(std::string id, float firstHp = 1000.f) {
    auto c = std::make_unique<game::CharacterProfile>();
    c->SetId(std::move(id));
    c->SetFirstHPValue(firstHp);
    return c;
}

// A recipe whose product is one of `product`.
inline std::unique_ptr<game::CraftRecipe> Recipe(std::string id, const game::ItemProfile* product) {
    auto r = std::make_unique<game::CraftRecipe>();
    r->SetId(std::move(id));
    // Without a product the recipe lists no resulting items, which is enough for tests that only
    // look it up by id.
    if (product) r->SetResultingItems({std::make_shared<game::Item>(product, 1)});
    return r;
}

// A building with one level row per entry, each adding those recipes.
inline std::unique_ptr<game::BuildingProfile> Building(std::string id,
                                                       const std::vector<std::vector<const game::CraftRecipe*>>& rows = {{}},
                                                       bool craft = true) {
    auto b = std::make_unique<game::BuildingProfile>();
    b->SetId(std::move(id));
    b->SetIsCraftBuilding(craft);
    std::vector<game::BuildingProfile::BuildingLevel> levels;
    // The position of an entry becomes the level number: {{}, {}} gives levels 0 and 1, both
    // without recipes, and the default {{}} gives level 0 alone.
    for (const auto& recipes : rows) {
        game::BuildingProfile::BuildingLevel level;
        level.SetCraftRecipes(recipes);
        levels.push_back(std::move(level));
    }
    b->SetBuildingLevels(std::move(levels));
    return b;
}

// Ids of recipes, for comparing results.
inline std::vector<std::string> IdsOf(const std::vector<const game::CraftRecipe*>& recipes) {
    std::vector<std::string> ids;
    // A null entry keeps its place in the result as "<null>", so a comparison shows where it was.
    for (const auto* r : recipes) ids.push_back(r ? r->Id() : "<null>");
    return ids;
}

} // namespace fixtures
