#pragma once
#include <vector>

#include "core/popups/BasePopup.h"
#include "data/items/IItem.h"
#include "engine/rx/Event.h"
#include "engine/scene/Ref.h"

namespace game {

class CharacterEquipmentItemView;
class ItemProfile;

// The equipment picker: the stock's pieces of one kind, one entry per unit (a stack of three
// axes gives three entries, all for the same stack). A tap hands the piece to the opener, which
// does the equipping, and closes the picker. Its arguments are the items (ItemPtr each).
class ItemsPopup : public BasePopup {
public:
    // Raised once with the chosen item, just before the picker closes.
    engine::Event<ItemPtr> OnItemSelected;

    void Setup(const PopupArgs& args) override;
    // Highlights the first entry of that profile and returns it; null when no entry shows it.
    CharacterEquipmentItemView* HighlightItemView(const ItemProfile* itemProfile);
    const std::vector<engine::Ref<CharacterEquipmentItemView>>& Items() const { return _items; }

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void OnItemClick(const ItemPtr& item, CharacterEquipmentItemView* entry);

    engine::Ref<CharacterEquipmentItemView> _itemSlotViewTemplate;
    std::vector<engine::Ref<CharacterEquipmentItemView>> _items;
};

} // namespace game
