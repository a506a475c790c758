#include "shop/ShopContentItemView.h"

#include "engine/reflect/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
constexpr const char* kShowHintCall = "ShowHint";
}

void ShopContentItemView::Setup(const engine::SpriteRef& picture, int count) {
    if (engine::Image* image = _image.Get()) image->SetSprite(picture.path);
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
    _itemProfile = item;
}

void ShopContentItemView::OnPointerDown(engine::PointerEventData& /*eventData*/) {
    _pressed = true;
    if (_hintOnHold) {
        CallLater(kShowHintCall, kHoldSeconds, [this] { ShowHint(); });
    } else if (_showHint) {
        _showHint(*this);
    }
}

void ShopContentItemView::ShowHint() {
    if (_pressed && _showHint) _showHint(*this);
}

void ShopContentItemView::OnPointerUp(engine::PointerEventData& /*eventData*/) {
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

} // namespace game
