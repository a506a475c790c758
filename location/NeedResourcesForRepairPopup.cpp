/*
 * Builds the popup's rows by copying a template row, and passes the button press on to listeners.
 * Setup may be called again: it replaces the texts, destroys the earlier rows and makes new ones.
 * The press raises OnClicked and then closes the popup.
 */
#include "location/NeedResourcesForRepairPopup.h"

#include "core/LocalizationManager.h"
#include "engine/assets/Instantiate.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "location/NeedResourceItem.h"

namespace game {

namespace {

std::string Localised(const std::string& id) {
    const LocalizationManager* texts = LocalizationManager::instance();
    // With no localisation manager the id itself is shown.
    return texts ? texts->GetText(id) : id;
}

} // namespace

void NeedResourcesForRepairPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("titleText", titleText);
    f("titleButtonText", titleButtonText);
    f("itemPrefab", itemPrefab);
    f.Method("OnPressedButtonRepair", &NeedResourcesForRepairPopup::OnPressedButtonRepair);
}

void NeedResourcesForRepairPopup::Setup(const std::string& titleTextId, const std::string& titleButtonTextId,
                                        const std::vector<ItemPtr>& reqItems) {
    if (engine::Text* title = titleText.Get()) title->SetText(Localised(titleTextId));
    if (engine::Text* button = titleButtonText.Get()) button->SetText(Localised(titleButtonTextId));
    // A row may already be gone with its object, so the reference is checked before the object is
    // destroyed.
    for (auto& row : _rows) {
        if (row) scene().Destroy(row->gameObject());
    }
    _rows.clear();
    NeedResourceItem* prefab = itemPrefab.Get();
    if (!prefab) return;
    engine::GameObject* parent = prefab->gameObject().parent();
    for (const ItemPtr& item : reqItems) {
        NeedResourceItem* row = engine::Instantiate(*prefab, engine::Placement{parent});
        if (!row) continue;
        row->SetPlayerData(prefab->PlayerData());  // a copy asks the same stock as its original
        row->Setup(item);
        // The template is hidden, so its copy is switched on once it has been filled.
        row->gameObject().SetActive(true);
        _rows.emplace_back(row);
    }
}

void NeedResourcesForRepairPopup::OnPressedButtonRepair() {
    // A second press while the popup is closing must not raise OnClicked again.
    if (IsClosing()) return;
    OnClicked.Invoke();
    OnPressedClosePopup();
}

} // namespace game
