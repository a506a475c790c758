/*
 * Turns the recipe ids stored per level into recipes from the game data, and answers a crafting
 * order from the BuildingView on the same object. OnCreate fetches that view and the services, so
 * it has to run before the lookups. Without a view, level 0, an empty id and this object's own
 * transform stand in.
 */
#include "location/BuildingCraft.h"

#include "core/GameContextRoot.h"
#include "data/items/IGameData.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "location/BuildingView.h"

namespace game {

void BuildingCraftInfo::Reflect(engine::Fields& f) { f("Recipes", Recipes); }

void BuildingCraft::Reflect(engine::Fields& f) { f("_craftRecipesForLevels", _craftRecipesForLevels); }

void BuildingCraft::Inject() {
    // Services given through SetServices stay, even a null one.
    if (_servicesGiven) return;
    GameContextRoot* root = scene().FindFirst<GameContextRoot>(true);
    if (!root) return;
    const engine::Container& services = root->container();
    if (services.IsBound<IGameData>()) _gameData = services.Resolve<IGameData>();
}

void BuildingCraft::OnCreate() {
    _building = GetComponent<BuildingView>();
    Inject();
}

std::vector<const CraftRecipe*> BuildingCraft::GetCraftRecipesForBuildingLevel(int level) const {
    std::vector<const CraftRecipe*> recipes;
    // Levels count from 0: with three entries, 0 to 2 are valid, while -1 and 3 give an empty
    // list.
    if (level < 0 || level >= static_cast<int>(_craftRecipesForLevels.size())) return recipes;
    for (const std::string& id : _craftRecipesForLevels[static_cast<size_t>(level)].Recipes) {
        // Without game data each id counts as unknown: it is logged and left out, so the result
        // can be shorter than the stored list.
        const CraftRecipe* recipe = _gameData ? _gameData->GetCraftRecipe(id) : nullptr;
        if (recipe) recipes.push_back(recipe);
        else engine::Log::Warning("Building " + gameObject().GetPath() + " offers the unknown recipe " + id);
    }
    return recipes;
}

std::vector<const CraftRecipe*> BuildingCraft::GetCraftRecipesForCurrentLevel() const {
    const BuildingView* building = _building.Get();
    return GetCraftRecipesForBuildingLevel(building ? building->Level() : 0);
}

const std::string& BuildingCraft::BuildingViewId() const {
    // Static, because the method returns a reference that has to outlive the call.
    static const std::string none;
    const BuildingView* building = _building.Get();
    return building ? building->Id() : none;
}

engine::Transform* BuildingCraft::CraftPoint() const {
    const BuildingView* building = _building.Get();
    return building ? building->CraftPoint() : &transform();
}

} // namespace game
