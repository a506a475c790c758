/*
 * Fills a tab's labels and icons once at start, then switches its look on request. Selection swaps
 * two objects, while the highlight is a separate switch that selection leaves alone. Unset
 * references are skipped, so a tab may lack some of these parts.
 */
#include "core/popups/TabView.h"

#include "core/LocalizationManager.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void TabView::OnStart() {
    if (!titleTextFields.empty()) {
        const LocalizationManager* texts = LocalizationManager::instance();
        // Without a localisation manager the labels show the kNotDefined text instead of staying
        // as they were.
        const std::string title = texts ? texts->GetText(titleTextId) : std::string(LocalizationManager::kNotDefined);
        for (auto& label : titleTextFields) {
            if (label) label->SetText(title);
        }
    }
    for (auto& image : tabIconImages) {
        if (!image) continue;
        image->SetSprite(tabIcon.path);
        // Runs after SetSprite because the native size is that of the sprite just assigned.
        image->SetNativeSize();
    }
}

void TabView::SetActive(bool active) {
    if (_activeObject) _activeObject->SetActive(active);
    if (_passiveObject) _passiveObject->SetActive(!active);
}

void TabView::HighlightActive(bool active) {
    if (_buttonHighlight) _buttonHighlight->SetActive(active);
}

void TabView::Reflect(engine::Fields& f) {
    f("_activeObject", _activeObject);
    f("_passiveObject", _passiveObject);
    f("_button", _button);
    f("_buttonHighlight", _buttonHighlight);
    f("titleTextId", titleTextId);
    f("titleTextFields", titleTextFields);
    f("tabIcon", tabIcon);
    f("tabIconImages", tabIconImages);
}

} // namespace game
