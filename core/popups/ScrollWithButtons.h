#pragma once
#include "engine/math/Vector.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class Button;
class CanvasGroup;
class ScrollRect;
} // namespace engine

namespace game {

// A scroll list with arrow buttons and shades at its two ends: once there are more items than
// fit, an arrow and its shade show only while the list can still move that way.
class ScrollWithButtons : public engine::Component, public engine::IBeginDragHandler {
public:
    static constexpr float kArrowShiftSeconds = 0.2f;
    static constexpr int kCountAfterFrames = 10;

    // Gliding toward the end (a positive velocity along the list's axis).
    bool IsMoving() const;
    // An arrow tap or the start of a drag on the list.
    engine::Event<>& OnScroll() { return _onScroll; }

    // handlers (wired by the component itself)
    void OnScrollValueChanged(engine::Vector2 position);
    void OnScrollLeftButtonClicked();
    void OnScrollRightButtonClicked();
    void OnBeginDrag(engine::PointerEventData& eventData) override;

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

    // state, for the screens that read it
    bool ScrolledLeft() const { return _scrolledLeft; }
    bool ScrolledRight() const { return _scrolledRight; }

private:
    void CountItems();
    void Shift(float delta);

    engine::Ref<engine::ScrollRect> _scrollRect;
    int _maxItemsVisible = 8;  // how many fit without scrolling
    engine::Ref<engine::CanvasGroup> _leftBorder;
    engine::Ref<engine::CanvasGroup> _rightBorder;
    engine::Ref<engine::Button> _leftArrowButton;
    engine::Ref<engine::Button> _rightArrowButton;
    float _deltaShift = 0.f;  // UI units one arrow tap moves the content
    engine::Event<> _onScroll;
    bool _scrolledLeft = false;
    bool _scrolledRight = false;
    int _itemsVisible = 0;  // active items, counted once after the start
};

} // namespace game
