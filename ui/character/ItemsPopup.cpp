/*
 * Builds one entry per unit through ListItemUnits and keeps references to them for
 * HighlightItemView. A tap runs through OnItemClick, which reports the equipment kind, raises
 * OnItemSelected and then closes the picker.
 */
#include "ui/character/ItemsPopup.h"

#include "core/CommonEvent.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/ItemProfile.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "ui/character/CharacterEquipmentItemView.h"
#include "ui/character/ItemUnitList.h"

namespace game {

void ItemsPopup::Setup(const PopupArgs& args) {
    ListItemUnits(_itemSlotViewTemplate.Get(), args, "equipment picker", [this](CharacterEquipmentItemView& entry, const ItemPtr& item) {
        entry.SetItem(item, true, true);
        engine::Ref<ItemsPopup> self(this);
        // The handler holds references instead of raw pointers, so it can tell when the picker or
        // the entry is gone.
        engine::Ref<CharacterEquipmentItemView> entryRef(&entry);
        entry.OnClick.Clear();
        entry.OnClick
            .Subscribe([self, entryRef](ItemPtr chosen, EquipmentType) {
                if (self) self->OnItemClick(chosen, entryRef.Get());
            })
            .AddTo(entry);
        _items.emplace_back(&entry);
    });
}

void ItemsPopup::OnItemClick(const ItemPtr& item, CharacterEquipmentItemView* entry) {
    // Once closing has begun further taps do nothing, so one opening yields one choice.
    if (IsClosing()) return;
    // The entry's configured kind; a picker whose entries serve every kind names the piece's own.
    EquipmentType type = entry ? entry->GetEquipmentType() : EquipmentType::Nothing;
    const auto* profile = item ? dynamic_cast<const EquipmentItemProfile*>(item->ItemProfile()) : nullptr;
    if (type == EquipmentType::Nothing && profile) type = profile->EquipmentType();
    CommonEvent::SendEvent("UITap", {"button_name", "equipment_item", "eq_type", std::string(engine::EnumName(type))});
    OnItemSelected.Invoke(item);
    OnPressedClosePopup();
}

CharacterEquipmentItemView* ItemsPopup::HighlightItemView(const ItemProfile* itemProfile) {
    if (!itemProfile) return nullptr;
    for (const auto& ref : _items) {
        CharacterEquipmentItemView* entry = ref.Get();
        const ItemPtr& item = entry ? entry->EquipmentItem() : ItemPtr();
        // Profiles are compared by id, so a different profile object with the same id matches too.
        // Entries that are gone or hold no item are passed over, and of a stack of three the first
        // entry is returned.
        if (!item || !item->ItemProfile() || item->ItemProfile()->Id() != itemProfile->Id()) continue;
        entry->SetHighlightActive(true);
        return entry;
    }
    return nullptr;
}

void ItemsPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_itemSlotViewTemplate", _itemSlotViewTemplate);
}

} // namespace game
