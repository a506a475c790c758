/*
 * Switches a character's prop objects on and off. Each request ends in the Show that takes a
 * single prop; the indexed requests first pass through the overload that checks the index against
 * its list. While the component is active, the animation handler's two prop events call the
 * equipment methods directly, with the index they carry. OnActivate and OnDeactivate work as a
 * pair around _subscribed, which records whether those handlers are attached.
 */
#include "characters/CharacterPropActivator.h"

#include "characters/AnimationActionHandler.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

namespace game {

void CharacterPropActivator::ActivateEquipment(int index) { Show(_props, index, true); }
void CharacterPropActivator::DeactivateEquipment(int index) { Show(_props, index, false); }
void CharacterPropActivator::ActivateCraftingProp(int index) { Show(_craftingProps, index, true); }
void CharacterPropActivator::DeactivateCraftingProp(int index) { Show(_craftingProps, index, false); }

void CharacterPropActivator::ActivateEatingProps(bool active) {
    Show(_mealProp, active);
    Show(_spoonProp, active);
}

void CharacterPropActivator::ActivateCookingProps(bool active) { Show(_ladleProp, active); }
void CharacterPropActivator::ActivateBackBasket(bool active) { Show(backBusketProp, active); }
void CharacterPropActivator::ActivateHandBasket(bool active) { Show(_hangBasketProp, active); }

void CharacterPropActivator::DeactivateAll() {
    for (const auto& prop : _props) Show(prop, false);
    for (const auto& prop : _craftingProps) Show(prop, false);
    Show(_mealProp, false);
    Show(_spoonProp, false);
    Show(_ladleProp, false);
    Show(_hangBasketProp, false);
}

void CharacterPropActivator::Show(const std::vector<engine::Ref<engine::GameObject>>& props, int index, bool active) {
    // The test uses the signed value, before the cast: -1 turned into size_t would be a huge
    // index. With six props, 0 to 5 pass, while -1 and 6 do nothing.
    if (index < 0 || index >= static_cast<int>(props.size())) return;
    Show(props[static_cast<size_t>(index)], active);
}

void CharacterPropActivator::Show(const engine::Ref<engine::GameObject>& prop, bool active) {
    if (prop) prop->SetActive(active);
}

void CharacterPropActivator::OnActivate() {
    if (!_animationActionHandler || _subscribed) return;
    _animationActionHandler->OnPropActivation.Add(this, &CharacterPropActivator::ActivateEquipment);
    _animationActionHandler->OnPropDeactivation.Add(this, &CharacterPropActivator::DeactivateEquipment);
    _subscribed = true;
}

void CharacterPropActivator::OnDeactivate() {
    if (!_subscribed) return;
    // Cleared before the handler is tested, so a handler that has gone does not block the next
    // OnActivate from subscribing to a new one.
    _subscribed = false;
    if (!_animationActionHandler) return;
    _animationActionHandler->OnPropActivation.Remove(this, &CharacterPropActivator::ActivateEquipment);
    _animationActionHandler->OnPropDeactivation.Remove(this, &CharacterPropActivator::DeactivateEquipment);
}

void CharacterPropActivator::Reflect(engine::Fields& f) {
    f("_props", _props);
    f("_craftingProps", _craftingProps);
    f("backBusketProp", backBusketProp);
    f("_hangBasketProp", _hangBasketProp);
    f("_mealProp", _mealProp);
    f("_spoonProp", _spoonProp);
    f("_ladleProp", _ladleProp);
    f("_animationActionHandler", _animationActionHandler);
}

} // namespace game
