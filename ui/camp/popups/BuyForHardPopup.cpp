/*
 * Shows what is on sale and its price, and tells the opener when the buy button is pressed.
 */
#include "ui/camp/popups/BuyForHardPopup.h"

#include "core/LocalizationManager.h"
#include "engine/reflect/Fields.h"
#include "engine/text/Format.h"
#include "engine/ui/Text.h"

namespace game {

void BuyForHardPopup::Setup(const std::string& infoText, int buyPrice) {
    if (engine::Text* info = _infoText.Get()) info->SetText(infoText);
    if (engine::Text* label = _buyButtonText.Get()) {
        const LocalizationManager* texts = LocalizationManager::instance();
        // Without a localization manager the bare pattern is used, so a price of 250 reads just
        // "250".
        label->SetText(engine::Format(texts ? texts->GetText("text-id-hint-buy") : std::string("{0}"), buyPrice));
    }
}

void BuyForHardPopup::OnBuyClick() {
    // One purchase per popup, however fast the taps come.
    if (IsClosing()) return;
    // Raised before closing, so handlers run while the popup is not yet closing.
    OnBuy.Invoke();
    OnPressedClosePopup();
}

void BuyForHardPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_infoText", _infoText);
    f("_buyButtonText", _buyButtonText);
    f.Method("OnBuyClick", &BuyForHardPopup::OnBuyClick);
}

} // namespace game
