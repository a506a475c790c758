#pragma once
#include "data/items/IItem.h"
#include "data/items/ItemEnums.h"
#include "engine/assets/AssetRef.h"
#include "engine/math/Color.h"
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

// One entry of the food picker: the dish's icon and name and how many portions are left of it.
class CharacterItemFoodView : public engine::Component {
public:
    // Raised on a tap with the dish shown.
    engine::Event<ItemPtr> OnClick;

    void SetItem(const ItemPtr& foodItem, bool effectsInDescription, bool changeTexts);
    void RemoveItem();
    void SetLocked(bool locked);
    void SetDurability();
    void SetAvailable(bool available);
    void SetHighlightActive(bool active);
    void OnClicked();

    const ItemPtr& FoodItem() const { return _foodItem; }

    // engine
    // The lock and the portions are applied on the first frame after activation.
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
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
    engine::Ref<engine::GameObject> _availableObj;
    engine::Ref<engine::GameObject> _brokenMark;
    engine::Color _brokenItemColor = engine::Color(0.55f, 0.55f, 0.55f, 1.f);
    ItemPtr _foodItem;
};

} // namespace game
