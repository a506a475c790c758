#pragma once
#include "core/popups/BasePopup.h"
#include "data/items/IItem.h"
#include "engine/rx/Event.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}

namespace game {

class CharacterItemFoodView;

// The food picker: one entry per unit of each dish in the stock. A tap hands the dish to the
// opener (the character card feeds with it) and closes the picker. Its arguments are the dishes.
class ItemsFoodPopup : public BasePopup {
public:
    // Raised once with the chosen dish, just before the picker closes.
    engine::Event<ItemPtr> OnItemSelected;

    void Setup(const PopupArgs& args) override;
    // The container of the entries (the hints point into it).
    engine::Transform* RootForItems() const;

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void OnItemClick(const ItemPtr& item);

    engine::Ref<CharacterItemFoodView> _itemSlotViewTemplate;
};

} // namespace game
