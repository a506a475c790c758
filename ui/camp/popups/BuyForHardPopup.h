#pragma once
#include <string>

#include "core/popups/BasePopup.h"
#include "core/popups/IPopupMustBeHideForDialog.h"
#include "engine/rx/Event.h"

namespace engine {
class Text;
}

namespace game {

// A confirmation before spending coins: what is bought, and a buy button that names the price.
// The opener does the buying in its OnBuy handler.
class BuyForHardPopup : public BasePopup, public IPopupMustBeHideForDialog {
public:
    engine::Event<> OnBuy;

    void Setup(const std::string& infoText, int buyPrice);
    using BasePopup::Setup;
    // The buy button: OnBuy, then the popup closes.
    void OnBuyClick();

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Text> _infoText;
    engine::Ref<engine::Text> _buyButtonText;
};

} // namespace game
