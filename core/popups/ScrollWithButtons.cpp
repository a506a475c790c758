/*
 * Gives a scroll list arrow buttons and edge borders that follow its position. OnStart attaches
 * the listeners and puts off CountItems, whose result decides whether OnScrollValueChanged touches
 * the arrows at all. Arrow clicks slide the content through Shift, and both clicks and drags raise
 * _onScroll.
 */
#include "core/popups/ScrollWithButtons.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace game {

void ScrollWithButtons::OnStart() {
    if (_scrollRect) _scrollRect->onValueChanged.AddListener(this, &ScrollWithButtons::OnScrollValueChanged);
    if (_leftArrowButton) _leftArrowButton->onClick.AddListener(this, &ScrollWithButtons::OnScrollLeftButtonClicked);
    if (_rightArrowButton) _rightArrowButton->onClick.AddListener(this, &ScrollWithButtons::OnScrollRightButtonClicked);
    // The items are laid in by the popup after it opens: count them once they are there.
    CallAfterFrames("CountItems", kCountAfterFrames, [this] { CountItems(); });
}

void ScrollWithButtons::CountItems() {
    engine::ScrollRect* scroll = _scrollRect.Get();
    if (!scroll) return;
    _itemsVisible = 0;
    if (engine::RectTransform* content = scroll->content()) {
        engine::GameObject& list = content->gameObject();
        for (size_t i = 0; i < list.childCount(); ++i) {
            engine::GameObject* item = list.GetChild(i);
            // Hidden children, and those due to be destroyed this frame, take no room in the list
            // and are not counted.
            if (item->activeSelf() && !item->IsDestroyPending()) ++_itemsVisible;
        }
    }
    // Called by hand, after the count it depends on, so that the arrows are set even if the list
    // has not moved yet.
    OnScrollValueChanged(scroll->normalizedPosition());
    scroll->SetHorizontalNormalizedPosition(0.f);
}

void ScrollWithButtons::OnScrollValueChanged(engine::Vector2 position) {
    // With a maximum of 4, a list of 4 items leaves the arrows and borders as they are; a list of
    // 5 has them managed below.
    if (_itemsVisible <= _maxItemsVisible) return;
    const bool horizontal = _scrollRect && _scrollRect->horizontal;
    const float p = horizontal ? position.x : position.y;
    // At 0.03 the left side is hidden, at 0.5 both sides show, and at 0.97 the right side is
    // hidden.
    _scrolledLeft = p < 0.05f;
    _scrolledRight = p > 0.95f;
    if (_leftBorder) _leftBorder->SetAlpha(_scrolledLeft ? 0.f : 1.f);
    if (_leftArrowButton) _leftArrowButton->gameObject().SetActive(!_scrolledLeft);
    if (_rightBorder) _rightBorder->SetAlpha(_scrolledRight ? 0.f : 1.f);
    if (_rightArrowButton) _rightArrowButton->gameObject().SetActive(!_scrolledRight);
}

// A positive shift moves the content right and so uncovers what lies to the left. With a shift of
// 200, content at x = -300 goes to -100 here and to -500 for the right arrow.
void ScrollWithButtons::OnScrollLeftButtonClicked() { Shift(_deltaShift); }

void ScrollWithButtons::OnScrollRightButtonClicked() { Shift(-_deltaShift); }

void ScrollWithButtons::Shift(float delta) {
    engine::ScrollRect* scroll = _scrollRect.Get();
    engine::RectTransform* content = scroll ? scroll->content() : nullptr;
    if (content) {
        const bool horizontal = scroll->horizontal;
        // Measured from where the content is now, so a click during a slide adds to the position
        // reached, not to the earlier target.
        engine::Vector2 end = content->anchoredPosition();
        (horizontal ? end.x : end.y) += delta;
        engine::Ref<engine::RectTransform> ref(content);
        engine::Tween::To<engine::Vector2>(
            engine::Ref<engine::Object>(content), [ref] { return ref ? ref->anchoredPosition() : engine::Vector2{}; },
            [ref](engine::Vector2 v) {
                if (ref) ref->SetAnchoredPosition(v);
            },
            end, kArrowShiftSeconds);
    }
    // Raised even when there is no content to move, so listeners hear of each click.
    _onScroll.Invoke();
}

void ScrollWithButtons::OnBeginDrag(engine::PointerEventData& /*eventData*/) { _onScroll.Invoke(); }

bool ScrollWithButtons::IsMoving() const {
    engine::ScrollRect* scroll = _scrollRect.Get();
    if (!scroll) return false;
    const engine::Vector2 v = scroll->velocity();
    return (scroll->horizontal ? v.x : v.y) > 0.f;
}

void ScrollWithButtons::Reflect(engine::Fields& f) {
    f("_scrollRect", _scrollRect);
    f("_maxItemsVisible", _maxItemsVisible);
    f("_leftBorder", _leftBorder);
    f("_rightBorder", _rightBorder);
    f("_leftArrowButton", _leftArrowButton);
    f("_rightArrowButton", _rightArrowButton);
    f("_deltaShift", _deltaShift);
}

} // namespace game
