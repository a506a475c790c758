/*
 * Shows a price on the yes button and turns every way of closing into one bool answer: a yes sets
 * `confirmed` and then takes the ordinary close path, which raises OnConfirmed.
 */
#include "ui/orders/OrderFinishNowConfirmationPopup.h"

#include "engine/reflect/Fields.h"
#include "engine/text/Format.h"
#include "engine/ui/Text.h"

namespace game {

void OrderFinishNowConfirmationPopup::Setup(const PopupArgs& args) {
    BasePopup::Setup(args);
    if (engine::Text* price = priceOnButton.Get()) price->SetText(engine::Format("{0}", kPrice));
}

void OrderFinishNowConfirmationPopup::SetPrice(int price) {
    if (engine::Text* label = priceOnButton.Get()) label->SetText(engine::Format("{0}", price));
}

void OrderFinishNowConfirmationPopup::OnPressedYES() {
    confirmed = true;
    OnPressedClosePopup();
}

void OrderFinishNowConfirmationPopup::OnPressedClosePopup() {
    // A popup already closing returns before the event, so a late tap reports no second answer.
    if (IsClosing()) return;
    BasePopup::OnPressedClosePopup();
    OnConfirmed.Invoke(confirmed);
}

void OrderFinishNowConfirmationPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("priceOnButton", priceOnButton);
    f.Method("OnPressedYES", &OrderFinishNowConfirmationPopup::OnPressedYES);
}

} // namespace game
