/*
 * Draws one offer and counts down its discount. Setup stores the offer, its start time and whether
 * it is at full price, fills the cell and starts the countdown, which activation starts again.
 * When the time runs out, the routine turns the cell to full price and asks the offers controller
 * to remove the discount. The full-price flag drives the price label, the timer and the tap alike,
 * so the product reported goes with the price shown.
 */
#include "shop/ShopOfferView.h"

#include "core/DateTimeHelper.h"
#include "core/GameContextRoot.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemProfile.h"
#include "data/offers/IOffersController.h"
#include "data/records/OfferData.h"
#include "data/records/OffersProfile.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shop/ShopContentItemView.h"
#include "shop/ShopTexts.h"
#include "ui/ScreenHelpers.h"

namespace game {

using screens::Localized;
using screens::SetText;
using screens::Show;

void ShopOfferView::Setup(const OfferInfo& offer, const OfferData& record, ShowHintFn showHint, HideHintFn hideHint) {
    _offersController = GameContextRoot::Services().TryResolve<IOffersController>();
    const IGameData* gameData = GameContextRoot::Services().TryResolve<IGameData>();
    // Kept as a pointer, so the offer has to outlive the cell. Of the record only copied values
    // stay, and a later change to it needs another Setup to show.
    _offerInfo = &offer;
    _startTime = record.StartTime();
    _isFullPrice = record.IsFullPrice();

    SetText(_offerTitle, Localized(offer.NameTextId));
    const std::string fullPrice = shoptexts::ProductPrice(gameData, offer.ShopProductIdFullPrice);
    SetText(_offerPrice, _isFullPrice ? fullPrice : shoptexts::ProductPrice(gameData, offer.ShopProductIdDiscount));
    SetText(_offerPriceCrossedFullPrice, fullPrice);
    Show(_offerPriceCrossedFullPrice, !_isFullPrice);
    if (engine::Image* image = _image.Get()) image->SetSprite(offer.ShopLargeSprite.path);
    if (engine::Image* glow = _backGlowImage.Get()) glow->SetSprite(offer.ShopBackGlowSprite.path);
    if (engine::Image* pin = _pinImage.Get()) {
        // The pin shows by its sprite but the tape by its text: a tape sprite without text stays
        // hidden.
        pin->gameObject().SetActive(!offer.PinSprite.empty());
        pin->SetSprite(offer.PinSprite.path);
    }
    if (engine::Image* tape = _tapeImage.Get()) {
        tape->gameObject().SetActive(!offer.TapeText.empty());
        tape->SetSprite(offer.TapeSprite.path);
    }
    SetText(_tapeText, offer.TapeText.empty() ? std::string() : Localized(offer.TapeText));

    // Has to follow the assignments at the top, as it reads the offer, the start time and the
    // full-price flag.
    StartCountdown();
    // A limit of 3 with 1 purchase leaves 2. At 0 or below the label is hidden and its text is not
    // rewritten.
    const int left = offer.PurchaseLimit - record.PurchasedTimes();
    Show(_canBePurchasedObj, left > 0);
    if (left > 0) SetText(_canBePurchased, shoptexts::PurchasesLeft(left));
    SetupContent(showHint, hideHint);
}

void ShopOfferView::StartCountdown() {
    // Stopping the old routine first keeps a single countdown per cell, however often Setup and
    // activation come here.
    StopRoutine(_countdown);
    if (!_offerInfo) return;
    const int left = shoptexts::DiscountSecondsLeft(_offerInfo->LifeTimeSec, _startTime);
    // A discount already over (or none at all) shows no time.
    const bool timed = _offerInfo->LifeTimeSec > 0 && left > 0 && !_isFullPrice;
    Show(_timerObj, timed);
    if (timed) _countdown = StartRoutine(CountdownRoutine(engine::Ref<ShopOfferView>(this)));
}

void ShopOfferView::OnActivate() {
    // Activation can come before Setup has given the cell an offer; then there is nothing to
    // count.
    if (_offerInfo) StartCountdown();
}

void ShopOfferView::SetupContent(const ShowHintFn& showHint, const HideHintFn& hideHint) {
    ShopContentItemView* cellTemplate = _contentTemplate.Get();
    if (cellTemplate && _offerInfo) ShopContentItemView::FillWithOffer(*cellTemplate, *_offerInfo, _offersController.Get(), showHint, hideHint);
}

void ShopOfferView::SetTimer(int seconds) { SetText(_timerText, shoptexts::Countdown(seconds)); }

void ShopOfferView::ShowFullPrice() {
    _isFullPrice = true;
    const IGameData* gameData = GameContextRoot::Services().TryResolve<IGameData>();
    if (_offerInfo) SetText(_offerPrice, shoptexts::ProductPrice(gameData, _offerInfo->ShopProductIdFullPrice));
    Show(_offerPriceCrossedFullPrice, false);
}

// Static and holding a Ref, so the routine can notice that the cell is gone; self is tested again
// after the wait. The time left is computed anew on each pass, not decremented, so late ticks do
// not add up. From 2 seconds it shows 2, 1 and 0 with a wait after each, so 0 is seen before the
// price changes.
engine::Task<void> ShopOfferView::CountdownRoutine(engine::Ref<ShopOfferView> self) {
    while (self && self->_offerInfo) {
        const int left = shoptexts::DiscountSecondsLeft(self->_offerInfo->LifeTimeSec, self->_startTime);
        self->SetTimer(left);
        co_await engine::WaitSeconds(1.0);
        if (left <= 0) break;
    }
    if (!self) co_return;
    Show(self->_timerObj, false);
    self->ShowFullPrice();
    if (IOffersController* offers = self->_offersController.Get(); offers && self->_offerInfo) {
        offers->RemoveDiscount(*self->_offerInfo);
    }
}

void ShopOfferView::OnPressedMe() {
    if (!_offerInfo) return;
    // The product whose price the cell shows is the one taken.
    _onPressedItem.Invoke(_offerInfo, _isFullPrice ? _offerInfo->ShopProductIdFullPrice : _offerInfo->ShopProductIdDiscount);
}

void ShopOfferView::Reflect(engine::Fields& f) {
    f("_offerTitle", _offerTitle);
    f("_offerPrice", _offerPrice);
    f("_offerPriceCrossedFullPrice", _offerPriceCrossedFullPrice);
    f("_image", _image);
    f("_backGlowImage", _backGlowImage);
    f("_pinImage", _pinImage);
    f("_tapeImage", _tapeImage);
    f("_tapeText", _tapeText);
    f("_timerObj", _timerObj);
    f("_timerText", _timerText);
    f("_canBePurchasedObj", _canBePurchasedObj);
    f("_canBePurchased", _canBePurchased);
    f("_contentTemplate", _contentTemplate);
    f.Method("OnPressedMe", &ShopOfferView::OnPressedMe);
}

} // namespace game
