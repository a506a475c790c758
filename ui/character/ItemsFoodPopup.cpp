/*
 * Builds the entries through ListItemUnits and sends each entry's tap to OnItemClick, which
 * reports it, raises OnItemSelected and then closes the picker.
 */
#include "ui/character/ItemsFoodPopup.h"

#include "core/CommonEvent.h"
#include "data/items/ItemProfile.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "ui/character/CharacterItemFoodView.h"
#include "ui/character/ItemUnitList.h"

namespace game {

void ItemsFoodPopup::Setup(const PopupArgs& args) {
    ListItemUnits(_itemSlotViewTemplate.Get(), args, "food picker", [this](CharacterItemFoodView& entry, const ItemPtr& item) {
        entry.SetItem(item, true, true);
        engine::Ref<ItemsFoodPopup> self(this);
        // Cleared before subscribing, so that no handler already on the entry answers the tap as
        // well.
        entry.OnClick.Clear();
        entry.OnClick
            .Subscribe([self](ItemPtr chosen) {
                if (self) self->OnItemClick(chosen);
            })
            .AddTo(entry);
    });
}

void ItemsFoodPopup::OnItemClick(const ItemPtr& item) {
    // Taps that arrive while the picker closes are ignored, so a second dish cannot be chosen.
    if (IsClosing()) return;
    const ItemProfile* profile = item ? item->ItemProfile() : nullptr;
    CommonEvent::SendEvent("UITap", {"button_name", "food_item", "food_type", profile ? profile->Id() : std::string()});
    OnItemSelected.Invoke(item);
    OnPressedClosePopup();
}

engine::Transform* ItemsFoodPopup::RootForItems() const {
    const CharacterItemFoodView* entryTemplate = _itemSlotViewTemplate.Get();
    // The template's parent is also where ListItemUnits puts the copies.
    return entryTemplate ? entryTemplate->transform().parent() : nullptr;
}

void ItemsFoodPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_itemSlotViewTemplate", _itemSlotViewTemplate);
}

} // namespace game
