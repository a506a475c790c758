#pragma once
#include "core/popups/BasePopup.h"
#include "core/popups/IPopupMustBeHideForDialog.h"
#include "engine/rx/Event.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

namespace game {

// A yes-or-no question before an order is finished for coins; the same class asks whether to go
// to the shop when the coins are too few. Every close reports the answer: only "yes" is true.
class OrderFinishNowConfirmationPopup : public BasePopup, public IPopupMustBeHideForDialog {
public:
    static constexpr int kPrice = 50;

    engine::Event<bool> OnConfirmed;

    void Setup(const PopupArgs& args) override;
    // Another price on the yes button (the same question for other purchases).
    void SetPrice(int price);
    void OnPressedYES();
    void OnPressedClosePopup() override;

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Text> priceOnButton;
    bool confirmed = false;
};

} // namespace game
