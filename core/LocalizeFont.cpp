#include "core/LocalizeFont.h"

#include "core/LocalizationManager.h"
#include "engine/ui/Text.h"

namespace game {

void LocalizeFont::Refresh() {
    auto* label = GetComponent<engine::Text>();
    if (!label) return;
    auto* localization = LocalizationManager::instance();
    if (!localization) return;
    const engine::SystemLanguage current = localization->GetCurrentLanguage();
    const std::string* chosen = &fontForOther;
    for (const FontData& entry : fonts) {
        if (entry.lang == current) {
            chosen = &entry.font;
            break;
        }
    }
    // No font named: the label keeps the one it has rather than drawing with none.
    if (!chosen->empty()) label->font = *chosen;
}

} // namespace game
