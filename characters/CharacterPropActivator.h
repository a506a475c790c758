#pragma once
#include <vector>

#include "characters/AnimationActionHandler.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace game {

class AnimationActionHandler;

// Shows and hides the prop models on a character's body: the tool in the hand (by equipment type,
// as the work clips ask through their prop events), crafting props, meal, spoon, ladle, baskets.
class CharacterPropActivator : public engine::Component {
public:
    // tools, by EquipmentType number (Scissors 0 ... Bucket 5); -1 and unknown indexes are ignored
    void ActivateEquipment(int index);
    void DeactivateEquipment(int index);
    // crafting props, by CraftingType number
    void ActivateCraftingProp(int index);
    void DeactivateCraftingProp(int index);
    void ActivateEatingProps(bool active);
    void ActivateCookingProps(bool active);
    void ActivateBackBasket(bool active);
    void ActivateHandBasket(bool active);
    // Everything but the back basket, which the states hide on their own.
    void DeactivateAll();

    // engine
    void OnActivate() override;
    void OnDeactivate() override;
    void Reflect(engine::Fields& f) override;

private:
    static void Show(const std::vector<engine::Ref<engine::GameObject>>& props, int index, bool active);
    static void Show(const engine::Ref<engine::GameObject>& prop, bool active);

    std::vector<engine::Ref<engine::GameObject>> _props;
    std::vector<engine::Ref<engine::GameObject>> _craftingProps;
    engine::Ref<engine::GameObject> backBusketProp;
    engine::Ref<engine::GameObject> _hangBasketProp;
    engine::Ref<engine::GameObject> _mealProp;
    engine::Ref<engine::GameObject> _spoonProp;
    engine::Ref<engine::GameObject> _ladleProp;
    engine::Ref<AnimationActionHandler> _animationActionHandler;
    bool _subscribed = false;
};

} // namespace game
