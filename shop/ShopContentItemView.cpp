/*
 * Shows one piece of an offer's content as a picture with a count, and builds the whole row of
 * such cells from a hidden template. FillWithOffer copies the template once per piece and passes
 * picture, count, name, profile and hint callbacks to Setup. The callbacks then run from the
 * pointer events, either at once or after a hold, and the cell hands itself to the show callback
 * so the receiver can read its name or profile.
 */
#include "shop/ShopContentItemView.h"

#include "data/items/CharacterProfile.h"
#include "data/items/Item.h"
#include "data/items/ItemProfile.h"
#include "data/offers/IOffersController.h"
#include "data/records/OffersProfile.h"
#include "engine/assets/Instantiate.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/ScreenHelpers.h"

namespace game {

namespace {
// CallLater and CancelCalls must use the same name, or a release would not stop the pending hint.
constexpr const char* kShowHintCall = "ShowHint";
}

void ShopContentItemView::Setup(const engine::SpriteRef& picture, int count) {
    if (engine::Image* image = _image.Get()) image->SetSprite(picture.path);
    // A count of 0 is still written as 0; only negative values blank the text.
    if (engine::Text* text = _countText.Get()) text->SetText(count < 0 ? std::string() : std::to_string(count));
}

void ShopContentItemView::Setup(const engine::SpriteRef& picture, int count, ShowHintFn showHint, HideHintFn hideHint) {
    Setup(picture, count);
    _showHint = std::move(showHint);
    _hideHint = std::move(hideHint);
}

void ShopContentItemView::Setup(const engine::SpriteRef& picture, int count, std::string itemName, const ItemProfile* item,
                                ShowHintFn showHint, HideHintFn hideHint) {
    Setup(picture, count, std::move(showHint), std::move(hideHint));
    _itemName = std::move(itemName);
    // The profile is only pointed to, not owned, so it must outlive the cell.
    _itemProfile = item;
}

void ShopContentItemView::OnPointerDown(engine::PointerEventData& /*eventData*/) {
    _pressed = true;
    // In hold mode the hint waits for kHoldSeconds, and a release before that cancels it.
    // Otherwise the press itself shows it.
    if (_hintOnHold) {
        CallLater(kShowHintCall, kHoldSeconds, [this] { ShowHint(); });
    } else if (_showHint) {
        _showHint(*this);
    }
}

void ShopContentItemView::ShowHint() {
    // The press is tested again because the delayed call arrives later, and a cell set up without
    // callbacks has nothing to call.
    if (_pressed && _showHint) _showHint(*this);
}

void ShopContentItemView::OnPointerUp(engine::PointerEventData& /*eventData*/) {
    // Without hold mode a release does nothing, so the hide callback is not called from here.
    if (!_hintOnHold) return;
    _pressed = false;
    CancelCalls(kShowHintCall);
    if (_hideHint) _hideHint();
}

void ShopContentItemView::Reflect(engine::Fields& f) {
    f("_image", _image);
    f("_countText", _countText);
    f("_hintOnHold", _hintOnHold);
}

void ShopContentItemView::FillWithOffer(ShopContentItemView& cellTemplate, const OfferInfo& offer,
                                        const IOffersController* offers, const ShowHintFn& showHint,
                                        const HideHintFn& hideHint) {
    // The template is hidden first and each copy is switched on by itself. Cells from an earlier
    // call are not removed here, so filling the same list twice would add a second set.
    cellTemplate.gameObject().SetActive(false);
    engine::Transform* list = cellTemplate.transform().parent();
    auto cell = [&](const engine::SpriteRef& picture, int count, std::string name, const ItemProfile* item) {
        engine::GameObject* copy = engine::Instantiate(cellTemplate.gameObject(), list ? &list->gameObject() : nullptr);
        if (!copy) return;
        copy->SetActive(true);
        if (auto* view = copy->GetComponent<ShopContentItemView>()) view->Setup(picture, count, std::move(name), item, showHint, hideHint);
    };
    using screens::Localized;
    if (offer.ContentCharacter) cell(offer.ContentCharacter->IconSprite(), 1, offer.ContentCharacter->Name(), nullptr);
    // Amounts of 0 or less get no cell. Without an offers controller the cell still appears, with
    // an empty sprite reference.
    if (offer.ContentHardCoins > 0) {
        cell(offers ? offers->HardCoinsOfferIcon() : engine::SpriteRef(), offer.ContentHardCoins,
             Localized("text-id-item-hard-coins-name"), nullptr);
    }
    if (offer.ContentStorageSlots > 0) {
        cell(offers ? offers->StorageSlotsOfferIcon() : engine::SpriteRef(), offer.ContentStorageSlots,
             Localized("text-id-item-storage-slots"), nullptr);
    }
    if (offer.ContentOrderSlots > 0) {
        cell(offers ? offers->OrderSlotsOfferIcon() : engine::SpriteRef(), offer.ContentOrderSlots,
             Localized("text-id-item-order-slots"), nullptr);
    }
    for (const auto& item : offer.ContentItems) {
        const ItemProfile* profile = item ? item->ItemProfile() : nullptr;
        // Items carry a profile and an empty name, while the other cells carry a name and no
        // profile; hint code can tell them apart that way. Entries without an item or profile are
        // skipped.
        if (profile) cell(profile->IconSprite(), item->Amount(), "", profile);
    }
}

} // namespace game
