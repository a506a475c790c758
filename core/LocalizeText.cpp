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

} // namespace game
