#pragma once
#include <optional>

#include "characters/CharacterStateBase.h"
#include "characters/CraftingType.h"

namespace engine {
template <class T> class Task;
}

namespace game {

class CraftRecipe;
class IBuildingAction;
class IBuildingView;

// Crafting a recipe at a building: the building's working look, the crafting animation with its
// prop (cooking with the ladle for food, drawing water at the well), and the result in the
// arms at the end. The building is held in place while the character works at it.
class CharacterStateCraft : public CharacterStateBase {
public:
    static constexpr const char* kWaterRecipeMark = "water-from-well";

    // args: (recipe, the stage's remaining seconds, building view)
    void OnStartState(IStateMachine* machine, const StateArgs& args) override;
    void OnEndState() override;
    // The work starts over and lasts `seconds`.
    void OnChangeLastTime(float seconds) override;

private:
    static engine::Task<void> Work(engine::Ref<CharacterStateCraft> self, float duration);
    void StartWork(float duration);
    // The building's working look off and its movability back, once per piece of work.
    void EndBuildingWork();
    void OnCraftAction();
    bool IsWaterRecipe() const;
    bool IsFoodRecipe() const;
    game::CraftingType BuildingCraftingType() const;

    const CraftRecipe* _craftRecipe = nullptr;
    engine::Ref<IBuildingView> _building;
    engine::Ref<IBuildingAction> _buildingCraftAction;
    engine::RoutineHandle _routine;
    float _durationLast = 0.f;
    double _startTime = 0.0;
    std::optional<bool> _movableBefore;   // set while the building is held in place
    bool _listensToStrokes = false;
};

} // namespace game
