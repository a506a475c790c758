#include "core/LocalizeRichText.h"

#include <utility>

#include "core/LocalizationManager.h"
#include "engine/ui/Text.h"

namespace game {

void LocalizeRichText::SetId(std::string id) {
    stringID = std::move(id);
    Refresh();
}

void LocalizeRichText::Refresh() {
    // The engine has one label class, which reads markup unless told not to.
    auto* label = GetComponent<engine::Text>();
    if (!label) return;
    if (auto* localization = LocalizationManager::instance()) label->SetText(localization->GetText(stringID));
}

} // namespace game
