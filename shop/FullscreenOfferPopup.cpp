/*
 * Fills a full-screen offer popup, runs its countdown and passes a purchase to the offers
 * controller. Setup drives the rest: it stores the offer, then fills the texts, content cells,
 * timer and prices that depend on it. The offer is kept by address and must outlive the popup,
 * while the record is only read during Setup. The countdown and the cell callbacks hold a Ref and
 * test it before use, because the popup can go while they wait.
 */
#include "shop/FullscreenOfferPopup.h"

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
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shop/ItemInfoHint.h"
#include "shop/ShopContentItemView.h"
#include "shop/ShopTexts.h"
#include "ui/ScreenHelpers.h"

namespace game {

using screens::Localized;
using screens::SetText;
using screens::Show;

namespace {
// Seconds taken off the current time when there is no record: at a clock reading of 1000 the
// discount counts as started at 900.
constexpr int kNoRecordStartedAgo = 100;
} // namespace

void FullscreenOfferPopup::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    _offersController = services.TryResolve<IOffersController>();
    _gameData = services.TryResolve<IGameData>();
}

// The offer is stored before SetupContent and SetupProduct run, since both return without doing
// anything while it is null. A repeated call stops the earlier countdown first, so two loops never
// write the same timer.
void FullscreenOfferPopup::Setup(const OfferInfo& offer, const OfferData* record) {
    Inject();
    _offerInfo = &offer;
    SetText(_offerTitle, Localized(offer.NameTextId));
    if (engine::Image* image = _image.Get()) image->SetSprite(offer.FullscreenSprite.path);
    SetText(_offerPriceFullPrice, "");
    SetText(_offerDescription, offer.DescTextId.empty() ? std::string() : Localized(offer.DescTextId));

    if (engine::Image* pin = _pinImage.Get()) {
        pin->gameObject().SetActive(!offer.PinSprite.empty());
        pin->SetSprite(offer.PinSprite.path);
    }
    // The tape shows or hides by its text, not by its sprite; the pin above goes by its sprite.
    if (engine::Image* tape = _tapeImage.Get()) {
        tape->gameObject().SetActive(!offer.TapeText.empty());
        tape->SetSprite(offer.TapeSprite.path);
    }
    SetText(_tapeText, offer.TapeText.empty() ? std::string() : Localized(offer.TapeText));

    // A limit of 3 with 1 purchase leaves 2; without a record the whole limit is left. At zero or
    // below the label is hidden and its old text stays in place unseen.
    const int left = offer.PurchaseLimit - (record ? record->PurchasedTimes() : 0);
    Show(_canBePurchasedObj, left > 0);
    if (left > 0) SetText(_canBePurchased, shoptexts::PurchasesLeft(left));

    SetupContent();

    // The discount's time left; an offer without a time limit shows none.
    StopRoutine(_countdown);
    const bool timed = offer.LifeTimeSec > 0;
    Show(_timerObj, timed);
    if (timed) {
        // Kept as a start time rather than as seconds left, so the countdown can work out the rest
        // anew on each pass.
        _startTime = record ? record->StartTime() : DateTimeHelper::GetNowSeconds() - kNoRecordStartedAgo;
        _countdown = StartRoutine(CountdownRoutine(engine::Ref<FullscreenOfferPopup>(this)));
    }
    SetupProduct();
    SetBuyButtonActive(true);
}

void FullscreenOfferPopup::SetupContent() {
    ShopContentItemView* cellTemplate = _contentTemplate.Get();
    if (!cellTemplate || !_offerInfo) return;
    // The callbacks capture a Ref instead of this, so a cell that calls back after the popup has
    // gone does nothing.
    const engine::Ref<FullscreenOfferPopup> self(this);
    ShopContentItemView::FillWithOffer(
        *cellTemplate, *_offerInfo, _offersController.Get(),
        [self](ShopContentItemView& cell) {
            if (self) self->OnShowItemHint(cell);
        },
        [self] {
            if (self) self->OnHideItemHint();
        });
}

void FullscreenOfferPopup::SetupProduct() {
    if (!_offerInfo) return;
    SetText(_offerPriceDiscounted, shoptexts::ProductPrice(_gameData.Get(), _offerInfo->ShopProductIdDiscount));
    SetText(_offerPriceFullPrice, shoptexts::ProductPrice(_gameData.Get(), _offerInfo->ShopProductIdFullPrice));
    if (engine::CanvasGroup* group = _fullPriceGroup.Get()) group->SetAlpha(1.f);
}

// Look and behaviour change together: an inactive button is greyed and takes no presses. Without a
// target graphic only the presses are affected.
void FullscreenOfferPopup::SetBuyButtonActive(bool active) {
    engine::Button* button = _buyButton.Get();
    if (!button) return;
    if (engine::Graphic* graphic = button->targetGraphic()) {
        graphic->SetMaterial(active ? engine::UIMaterial::Default : engine::UIMaterial::Greyed);
    }
    button->SetInteractable(active);
}

// A press during closing is ignored, and the button is switched off before the purchase begins, so
// one opening of the popup asks for the purchase once.
void FullscreenOfferPopup::OnPressedBuy() {
    if (!_offerInfo || IsClosing()) return;
    screens::SendTap("offer_buy");
    SetBuyButtonActive(false);
    if (IOffersController* offers = _offersController.Get()) offers->PurchaseOffer(*_offerInfo);
    OnPressedClosePopup();
}

void FullscreenOfferPopup::SetTimer(int seconds) {
    SetText(_timerText, Localized("id-offer-ends") + " " + shoptexts::Countdown(seconds));
}

// Static, with a Ref passed by value, so the loop can notice after each wait that the popup was
// destroyed.
engine::Task<void> FullscreenOfferPopup::CountdownRoutine(engine::Ref<FullscreenOfferPopup> self) {
    while (self && self->_offerInfo) {
        const int left = shoptexts::DiscountSecondsLeft(self->_offerInfo->LifeTimeSec, self->_startTime);
        self->SetTimer(left);
        co_await engine::WaitSeconds(1.0);
        // Tests the value read before the wait, so the zero stays on screen for a second: from 2
        // left, the timer shows 2, 1, 0 and then the loop ends.
        if (left <= 0) break;
    }
    if (!self) co_return;
    // The discount is over: the popup goes without its close step.
    Show(self->_timerObj, false);
    self->scene().Destroy(self->gameObject());
}

void FullscreenOfferPopup::OnShowItemHint(ShopContentItemView& cell) {
    ItemInfoHint* hint = _itemInfoHint.Get();
    if (!hint) return;
    // Drops the hide call left by the previous tap. With taps at 0 and 3 seconds the hint goes at
    // 8; the old call would have taken it away at 5.
    CancelCalls(ItemInfoHint::kHideCall);
    hint->Hide(true);
    // A cell without an item profile still gets a hint, with its name as a plain title.
    if (const ItemProfile* item = cell.GetItemProfile()) hint->Show(cell.transform().position(), *item);
    else hint->Show(cell.transform().position(), cell.ItemName());
    CallLater(ItemInfoHint::kHideCall, ItemInfoHint::kShownSeconds, [this] { OnHideItemHint(); });
}

void FullscreenOfferPopup::OnHideItemHint() {
    if (ItemInfoHint* hint = _itemInfoHint.Get()) hint->Hide(false);
}

void FullscreenOfferPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_offerTitle", _offerTitle);
    f("_offerDescription", _offerDescription);
    f("_offerPriceDiscounted", _offerPriceDiscounted);
    f("_offerPriceFullPrice", _offerPriceFullPrice);
    f("_fullPriceGroup", _fullPriceGroup);
    f("_image", _image);
    f("_pinImage", _pinImage);
    f("_tapeImage", _tapeImage);
    f("_tapeText", _tapeText);
    f("_canBePurchasedObj", _canBePurchasedObj);
    f("_canBePurchased", _canBePurchased);
    f("_timerObj", _timerObj);
    f("_timerText", _timerText);
    f("_contentTemplate", _contentTemplate);
    f("_buyButton", _buyButton);
    f("_itemInfoHint", _itemInfoHint);
    f.Method("OnPressedBuy", &FullscreenOfferPopup::OnPressedBuy);
}

} // namespace game
