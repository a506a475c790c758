#pragma once
#include <string>

#include "data/items/IItem.h"
#include "data/items/ItemEnums.h"
#include "engine/assets/AssetRef.h"
#include "engine/math/Color.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "ui/character/ColorGradient.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class CharacterData;
class IPlayerData;
class ItemTool;

// One equipment slot: the piece worn in it (icon, name, how worn it is) or an empty frame, a mark
// when the storage holds something for it, a lock, and the highlights the hints switch on. The
// character card binds its slots to a character so they follow its equipment; the equipment
// picker uses unbound copies as its entries.
class CharacterEquipmentItemView : public engine::Component {
public:
    // Raised on a tap with the item shown (or null) and the slot's type.
    engine::Event<ItemPtr, EquipmentType> OnClick;
    // Raised by the slot's take-off button with the slot's type.
    engine::Event<EquipmentType> OnTakeOff;

    // set-up
    // Binds the slot to that character's equipment and to the stock's arrivals.
    void Setup(const std::string& charId);
    // Shows the item; null or an item that is no equipment is ignored. `effectsInDescription`
    // is accepted for the callers and not used.
    void SetItem(const ItemPtr& equipmentItem, bool effectsInDescription, bool changeTexts);
    void RemoveItem();
    void SetLocked(bool locked);
    void SetDurability();
    void SetAvailable(bool available);
    void SetHighlightActive(bool active);
    void SetHighlightStatusActive(bool active);
    // The services the composition root would give; tests hand their own.
    void SetPlayerData(IPlayerData* playerData) { _playerData = playerData; }

    // the slot's button
    void OnClicked();
    void OnTakeOffClicked();

    // what the screens read
    EquipmentType GetEquipmentType() const { return _equipmentType; }
    const ItemPtr& EquipmentItem() const { return _equipmentItem; }
    bool IsLocked() const;

    // engine
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    void OnEquipmentChanged(const ItemPtr& newItem, const ItemPtr& oldItem);
    void OnItemAdded(const ItemPtr& item);
    bool IsOfMyType(const IItem& item) const;
    void ShowTakeOff();

    IPlayerData* _playerData = nullptr;
    engine::Ref<engine::Image> _itemIcon;
    engine::Ref<engine::GameObject> _itemLocker;
    engine::Ref<engine::Text> _itemName;
    engine::Ref<engine::Text> _itemDescription;
    engine::Ref<engine::Image> _durabilityFill;
    ColorGradient _gradient;
    engine::SpriteRef _emptyIconSprite;
    EquipmentType _equipmentType = EquipmentType::Nothing;
    bool _lockedOnStart = false;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::GameObject> _highlight;
    engine::Ref<engine::GameObject> _highlightStatus;
    engine::Ref<engine::GameObject> _availableObj;
    engine::Ref<engine::GameObject> _brokenMark;
    engine::Color _brokenItemColor = engine::Color(0.55f, 0.55f, 0.55f, 1.f);
    engine::Ref<engine::Text> _durabilityText;
    bool _isDurabilityInText = false;
    // The take-off button of a bound slot: shown while the slot holds a piece (none in pickers).
    engine::Ref<engine::GameObject> _takeOffButton;
    // What the slot is for, shown under it while it is empty (a text id; none in pickers).
    std::string _slotTitleId;
    ItemPtr _equipmentItem;
    std::string _charId;
    CharacterData* _characterData = nullptr;
    engine::Disposable _itemAddedSubscription;
    engine::Disposable _equipmentSubscription;
};

} // namespace game
