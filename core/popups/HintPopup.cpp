#include "core/popups/HintPopup.h"

#include "core/CommonEvent.h"
#include "core/LocalizationManager.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

void HintPopup::Setup(const std::string& iconSprite, const std::string& infoText, const std::string& actionButtonText,
                      int buyPrice, const std::string& buyButtonTextId) {
    if (_iconImage) _iconImage->SetSprite(iconSprite);
    if (_infoText) _infoText->SetText(infoText);
    if (_actionButtonText) _actionButtonText->SetText(actionButtonText);
    if (_buyButtonText) {
        const LocalizationManager* texts = LocalizationManager::instance();
        std::string format = texts ? texts->GetText(buyButtonTextId) : std::string(LocalizationManager::kNotDefined);
        // A translation with a broken placeholder shows as written rather than failing.
        _buyButtonText->SetText(engine::Format(format, buyPrice));
    }
}

void HintPopup::SetAdditionalIcon(const std::string& iconSprite) {
    if (_additionalIconObj) _additionalIconObj->SetActive(true);
    if (_additionalIconImage) _additionalIconImage->SetSprite(iconSprite);
}

void HintPopup::SetBiggerIconSize() {
    if (!_iconImage) return;
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&_iconImage->transform())) rect->SetSizeDelta(_bigIconSize);
}

void HintPopup::OnActionClick() { Click("hint_action", _onAction); }

void HintPopup::OnBuyClick() { Click("hint_buy", _onBuy); }

void HintPopup::Click(const char* buttonName, engine::Event<>& event) {
    // The popup goes at the end of the frame; a second tap before that would buy twice.
    if (IsClosing() || gameObject().IsDestroyPending()) return;
    CommonEvent::SendEvent("UITap", engine::AnalyticsParams{{"button_name", buttonName}});
    // Before the close: a handler may open the next popup while this one still stands.
    event.Invoke();
    OnPressedClosePopup();
}

void HintPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_iconImage", _iconImage);
    f("_infoText", _infoText);
    f("_actionButtonText", _actionButtonText);
    f("_buyButtonText", _buyButtonText);
    f("_additionalIconObj", _additionalIconObj);
    f("_additionalIconImage", _additionalIconImage);
    f("_bigIconSize", _bigIconSize);
    f.Method("OnActionClick", &HintPopup::OnActionClick);
    f.Method("OnBuyClick", &HintPopup::OnBuyClick);
}

} // namespace game
