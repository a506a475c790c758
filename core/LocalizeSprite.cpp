/*
 * Applies one language's picture rule at most once per Refresh: Action decides by the current
 * language and sets actionNow, which Refresh clears to let it decide again.
 */
#include "core/LocalizeSprite.h"

#include "core/LocalizationManager.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace game {

void LocalizeSprite::Action() {
    if (actionNow) return;
    auto* localization = LocalizationManager::instance();
    const bool current = localization && localization->GetCurrentLanguage() == lang;
    if (current) {
        gameObject().SetActive(true);
        // The fallbacks below rank in order: hiding the object beats disabling the component,
        // which beats spriteIfElse.
        ShowSprite(sprite);
    } else if (disableIfElse) {
        gameObject().SetActive(false);
    } else if (disableComponentIfElse) {
        SetEnabled(false);
    } else if (spriteIfElse) {
        gameObject().SetActive(true);
        ShowSprite(spriteIfElse);
    }
    actionNow = true;
}

void LocalizeSprite::Refresh() {
    actionNow = false;
    Action();
}

// Acting first gives LocalizeSpriteDefault a settled answer even if it asks before this component
// has started.
bool LocalizeSprite::Disabled() {
    Action();
    return !gameObject().activeSelf();
}

void LocalizeSprite::ShowSprite(const engine::SpriteRef& shown) {
    if (auto* renderer = GetComponent<engine::SpriteRenderer>()) {
        renderer->SetSprite(shown.path);
    } else if (auto* image = GetComponent<engine::Image>()) {
        image->SetSprite(shown.path);
        image->SetNativeSize();
    }
}

} // namespace game
