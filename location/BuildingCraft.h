#pragma once
#include <string>
#include <vector>

#include "data/orders/IOrderTargets.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class BuildingView;
class CraftRecipe;
class IGameData;

// The recipes one level of a crafting building offers, by recipe id.
struct BuildingCraftInfo {
    std::vector<std::string> Recipes;
    void Reflect(engine::Fields& f);
};

// A building where characters craft: its recipes per level, and the building as a crafting
// order sees it (its id, where it stands and where the crafter works).
class BuildingCraft : public engine::Component, public ICraftBuildingView {
public:
    // The recipes of that level; none for a level the building has no entry for.
    std::vector<const CraftRecipe*> GetCraftRecipesForBuildingLevel(int level) const;
    std::vector<const CraftRecipe*> GetCraftRecipesForCurrentLevel() const;
    BuildingView* Building() const { return _building.Get(); }

    // ICraftBuildingView
    const std::string& BuildingViewId() const override;
    engine::Transform* BuildingTransform() const override { return &transform(); }
    engine::Transform* CraftPoint() const override;

    // services (the composition root's; tests hand their own)
    void Inject();
    void SetServices(const IGameData* gameData) {
        _gameData = gameData;
        _servicesGiven = true;
    }

    // engine
    void OnCreate() override;
    void Reflect(engine::Fields& f) override;

private:
    std::vector<BuildingCraftInfo> _craftRecipesForLevels;
    engine::Ref<BuildingView> _building;
    const IGameData* _gameData = nullptr;
    bool _servicesGiven = false;
};

} // namespace game
