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

namespace game {

void ItemsPopup::Setup(const PopupArgs& args) {
    CharacterEquipmentItemView* entryTemplate = _itemSlotViewTemplate.Get();
    if (!entryTemplate) {
        engine::Log::Error("The equipment picker has no entry template; it lists nothing");
        return;
    }
    entryTemplate->gameObject().SetActive(false);
    engine::Transform* list = entryTemplate->transform().parent();
    int entryIndex = 0;
    for (const std::any& arg : args) {
        const ItemPtr* item = std::any_cast<ItemPtr>(&arg);
        if (!item || !*item) {
            engine::Log::Warning("The equipment picker was given something that is not an item; it is skipped");
            continue;
        }
        for (int unit = 0; unit < (*item)->Amount(); ++unit) {
            engine::GameObject* copy = engine::Instantiate(entryTemplate->gameObject(), list ? &list->gameObject() : nullptr);
            if (!copy) continue;
            // Named by place, so a script or a bug report can point at one entry.
            copy->SetName("Item_" + std::to_string(entryIndex++));
            copy->SetActive(true);
            auto* entry = copy->GetComponent<CharacterEquipmentItemView>();
            if (!entry) continue;
            entry->SetItem(*item, true, true);
            engine::Ref<ItemsPopup> self(this);
            engine::Ref<CharacterEquipmentItemView> entryRef(entry);
            entry->OnClick.Clear();
            entry->OnClick
                .Subscribe([self, entryRef](ItemPtr chosen, EquipmentType) {
                    if (self) self->OnItemClick(chosen, entryRef.Get());
                })
                .AddTo(*entry);
            _items.emplace_back(entry);
        }
    }
}

void ItemsPopup::OnItemClick(const ItemPtr& item, CharacterEquipmentItemView* entry) {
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
