#pragma once
#include <functional>
#include <string>
#include <vector>

#include "data/items/IItem.h"
#include "data/items/ItemEnums.h"
#include "engine/rx/Event.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Transform;
} // namespace engine

namespace game {

class BattleWeaponItemProfile;
class BuildingMenuPopup;
class BuildingPopup;
class BuildingView;
class CharacterProfile;
class CharacterView;
class EquipmentItemProfile;
class HintPointer;
class IHintable;
class ItemProfile;
class ScreenPointer;

// Shows the player what to do next: pointers over objects, the dim behind one raised control,
// hint popups and chained tutorials. The pointer and dim operations are declared here; each family
// of Show... hints joins with the classes it points at.
class IHintSystem {
public:
    virtual ~IHintSystem() = default;

    // events
    virtual engine::Event<BuildingMenuPopup*>& OnBuildingMenuOpened() = 0;
    virtual engine::Event<BuildingPopup*, BuildingView*>& OnBuildingPopupOpened() = 0;
    virtual engine::Event<>& OnHintPointerClosed() = 0;

    // the dim
    virtual engine::CanvasGroup* HintDim() const = 0;
    // Raises the button of `btnObj` above the dim (fading the dim in), or lowers it again.
    virtual void ActivateHintDimButton(engine::GameObject* btnObj, bool activate) = 0;

    // pointers
    // A pointer linked both ways to the target; the target's old pointer closes first.
    virtual HintPointer* AddHintPointer(IHintable& hintable) = 0;
    // A pointer over a bare transform: only RemoveHintPointer ends it.
    virtual HintPointer* AddHintPointer(engine::Transform& target) = 0;
    virtual void ClearAllHintPointers() = 0;
    virtual void RemoveHintPointer(HintPointer* hintPointer, engine::Transform* target) = 0;
    // In creation order.
    virtual std::vector<HintPointer*> GetActiveHintPointers() const = 0;
    virtual ScreenPointer* GetScreenPointer(engine::Transform& target) const = 0;

    // hint popups for what is missing: the action leads to where it comes from, the buy button
    // buys it for coins. Callbacks (may be empty) get (0, true) after the action, (1, true) after
    // a purchase and (1, false) when the coins were short; a full storage answers nothing. The
    // item hint answers 0 or 1.
    using ChoiceCallback = std::function<void(int choice, bool success)>;
    using ItemChoiceCallback = std::function<void(int choice)>;
    virtual void ShowNoEquipmentHint(const EquipmentItemProfile* equipmentItemProfile, ChoiceCallback callback) = 0;
    virtual void ShowNoWeaponHint(const CharacterProfile* characterProfile,
                                  const BattleWeaponItemProfile* brokenWeaponProfile, ChoiceCallback callback) = 0;
    virtual void ShowNoItemHint(const ItemProfile* itemProfile, ItemChoiceCallback callback, std::string charId) = 0;
    // The lowest-level equipment of that type; nothing when the design data has none.
    virtual void ShowNoItemHint(EquipmentType equipmentType, ItemChoiceCallback callback, std::string charId) = 0;
    // The first missing resource (craftable ones first) replaces an open no-resource hint.
    virtual void ShowNoResourcesHint(const std::vector<ItemPtr>& resources, ChoiceCallback callback) = 0;
    virtual void ShowNoResourcesHintForCastleRepair(const ItemPtr& resource, ChoiceCallback callback) = 0;
    // A wounded camp character: the action opens the medical tent (or, without one, hints at
    // building it), the buy button heals at once for coins; the callback runs after either.
    virtual void ShowCharacterHealHint(CharacterView* characterView, std::function<void()> callback) = 0;
    virtual void ShowCharacterMapHealHint(const CharacterProfile* characterProfile, ChoiceCallback callback) = 0;
};

} // namespace game
