#pragma once
#include <any>
#include <string>

#include "core/popups/BasePopup.h"
#include "data/items/IItem.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

// What the item pickers share: one copy of the entry template per unit of each item in `args`,
// beside the template, named Item_0, Item_1... so a script or a bug report can point at one; each
// copy's entry is handed to `setUp` with its item. `picker` names the picker in the log.
template <class Entry, class SetUp>
void ListItemUnits(Entry* entryTemplate, const PopupArgs& args, const char* picker, SetUp setUp) {
    if (!entryTemplate) {
        engine::Log::Error(std::string("The ") + picker + " has no entry template; it lists nothing");
        return;
    }
    entryTemplate->gameObject().SetActive(false);
    engine::Transform* list = entryTemplate->transform().parent();
    int entryIndex = 0;
    for (const std::any& arg : args) {
        const ItemPtr* item = std::any_cast<ItemPtr>(&arg);
        if (!item || !*item) {
            engine::Log::Warning(std::string("The ") + picker + " was given something that is not an item; it is skipped");
            continue;
        }
        for (int unit = 0; unit < (*item)->Amount(); ++unit) {
            engine::GameObject* copy = engine::Instantiate(entryTemplate->gameObject(), list ? &list->gameObject() : nullptr);
            if (!copy) continue;
            copy->SetName("Item_" + std::to_string(entryIndex++));
            copy->SetActive(true);
            if (auto* entry = copy->GetComponent<Entry>()) setUp(*entry, *item);
        }
    }
}

} // namespace game
