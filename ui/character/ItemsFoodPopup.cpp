#include "ui/character/ItemsFoodPopup.h"

#include "core/CommonEvent.h"
#include "data/items/ItemProfile.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "ui/character/CharacterItemFoodView.h"

namespace game {

void ItemsFoodPopup::Setup(const PopupArgs& args) {
    CharacterItemFoodView* entryTemplate = _itemSlotViewTemplate.Get();
    if (!entryTemplate) {
        engine::Log::Error("The food picker has no entry template; it lists nothing");
        return;
    }
    entryTemplate->gameObject().SetActive(false);
    engine::Transform* list = entryTemplate->transform().parent();
    int entryIndex = 0;
    for (const std::any& arg : args) {
        const ItemPtr* item = std::any_cast<ItemPtr>(&arg);
        if (!item || !*item) {
            engine::Log::Warning("The food picker was given something that is not an item; it is skipped");
            continue;
        }
        for (int unit = 0; unit < (*item)->Amount(); ++unit) {
            engine::GameObject* copy = engine::Instantiate(entryTemplate->gameObject(), list ? &list->gameObject() : nullptr);
            if (!copy) continue;
            // Named by place, so a script or a bug report can point at one entry.
            copy->SetName("Item_" + std::to_string(entryIndex++));
            copy->SetActive(true);
            auto* entry = copy->GetComponent<CharacterItemFoodView>();
            if (!entry) continue;
            entry->SetItem(*item, true, true);
            engine::Ref<ItemsFoodPopup> self(this);
            entry->OnClick.Clear();
            entry->OnClick
                .Subscribe([self](ItemPtr chosen) {
                    if (self) self->OnItemClick(chosen);
                })
                .AddTo(*entry);
        }
    }
}

void ItemsFoodPopup::OnItemClick(const ItemPtr& item) {
    if (IsClosing()) return;
    const ItemProfile* profile = item ? item->ItemProfile() : nullptr;
    CommonEvent::SendEvent("UITap", {"button_name", "food_item", "food_type", profile ? profile->Id() : std::string()});
    OnItemSelected.Invoke(item);
    OnPressedClosePopup();
}

engine::Transform* ItemsFoodPopup::RootForItems() const {
    const CharacterItemFoodView* entryTemplate = _itemSlotViewTemplate.Get();
    return entryTemplate ? entryTemplate->transform().parent() : nullptr;
}

void ItemsFoodPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_itemSlotViewTemplate", _itemSlotViewTemplate);
}

} // namespace game
