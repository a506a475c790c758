#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "data/items/ItemEnums.h"

namespace game {

class ActionParameter;
class BuildingData;
class IRecordProfiles;
class CharacterData;
class CraftRecipe;
class EquipmentItemProfile;
class IGameFactory;
class IItemProfiles;
class IOrderTargetFinder;
class IOrder2;
class IOrder2Actor;
class ItemInventory;
class ItemProfile;

// What orders and stages need of the player service: the design data's items, the player's
// stock and characters, and the profile operations that an order's completion applies. The
// player service implements it; the signatures it shares with IPlayerLogic are the same.
class IOrderData {
public:
    virtual ~IOrderData() = default;

    virtual const IItemProfiles* OrderItemProfiles() const = 0;
    virtual ItemInventory& OrderInventory() = 0;
    virtual CharacterData* GetCharacter(std::string_view id) const = 0;
    // The characters in profile order.
    virtual std::vector<CharacterData*> OrderCharacters() const = 0;
    // The design data's recipe; null when there is none.
    virtual const CraftRecipe* GetCraftRecipe(std::string_view id) const = 0;
    // The energy an order costs its actor's character (the worn tool's consumption effect).
    virtual float GetDecreaseEnergy(const IOrder2& order, IOrder2Actor& actor) = 0;

    virtual void ActionEnergyDecrement(std::string_view charId, float decEnergy) = 0;
    virtual void SetDamageForTool(std::string_view charId, EquipmentType equipmentType, float damageValue) = 0;
    virtual void DoCharacterDamage(std::string_view charId, float damage) = 0;
    virtual void ProcessingActionParameters(const std::vector<ActionParameter>* parameters) = 0;
    virtual void IncrementCreatedToolCount(const ItemProfile* createdItemProfile) = 0;
    virtual void AddRemovedResourse(std::string resId) = 0;
    // The design data the building records are read with.
    virtual const IRecordProfiles* OrderRecordProfiles() const = 0;
    virtual void AddCreatedBuilding(std::shared_ptr<BuildingData> bData) = 0;
    virtual void UpgradeBuilding(const BuildingData& bData) = 0;
    virtual void ChangeCustomObjectState(std::string_view id, int newState) = 0;
    virtual void SetVanUpgrade() = 0;
    // Starts a save of the profile without waiting for it.
    virtual void SaveProfile() = 0;

    // The design data's equipment of that slot (the picture of a required tool); null when none.
    virtual const EquipmentItemProfile* OrderEquipmentProfile(EquipmentType) const { return nullptr; }
    // The camp the orders find their targets in again; null while there is none (the time away
    // replayed before the camp stands, tools, tests).
    virtual IOrderTargetFinder* OrderTargetFinder() { return nullptr; }
    // What makes the marker over a running order's target; null while the camp does not stand.
    virtual IGameFactory* OrderFactory() { return nullptr; }
};

} // namespace game
