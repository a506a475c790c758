/*
 * Writes localised texts to labels: a plain label looks up its id at each refresh, while a
 * composed one runs its stored function again.
 */
#include "core/LocalizeText.h"

#include <utility>

#include "core/LocalizationManager.h"
#include "engine/ui/Text.h"

namespace game {

void LocalizeText::SetId(std::string id) {
    stringID = std::move(id);
    Refresh();
}

void LocalizeText::Refresh() {
    auto* label = GetComponent<engine::Text>();
    if (!label) return;
    if (auto* localization = LocalizationManager::instance()) label->SetText(localization->GetText(stringID));
}

void LocalizeComposedText::Show(engine::Text& label, Compose compose) {
    // Reusing a component already there makes a second Show replace the first function.
    auto* composed = label.GetComponent<LocalizeComposedText>();
    if (!composed) composed = label.gameObject().AddComponent<LocalizeComposedText>();
    composed->SetCompose(std::move(compose));
}

void LocalizeComposedText::SetCompose(Compose compose) {
    _compose = std::move(compose);
    Refresh();
}

void LocalizeComposedText::Refresh() {
    // With no function, as on a copied object, the label keeps its text.
    if (!_compose) return;
    if (auto* label = GetComponent<engine::Text>()) label->SetText(_compose());
}

} // namespace game
