/*
 * Shows one resource as an icon and a text whose colour tells whether there is enough of it; the
 * caller decides both the wording and the verdict.
 */
#include "ui/camp/popups/RequiredResourceView.h"

#include "engine/reflect/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void RequiredResourceView::Setup(const engine::SpriteRef& iconSprite, const std::string& text, bool isEnough) {
    if (engine::Image* icon = _iconImage.Get()) {
        icon->SetSprite(iconSprite.path);
        // An image without a sprite is switched off, and a later set-up with one switches it on
        // again.
        icon->SetEnabled(!iconSprite.empty());
    }
    if (engine::Text* label = _text.Get()) {
        label->SetText(text);
        label->SetColor(isEnough ? _enoughTextColor : _notEnoughTextColor);
    }
}

void RequiredResourceView::Reflect(engine::Fields& f) {
    f("_iconImage", _iconImage);
    f("_text", _text);
    f("_enoughTextColor", _enoughTextColor);
    f("_notEnoughTextColor", _notEnoughTextColor);
}

} // namespace game
