#pragma once
#include "engine/ui/ListenerList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A value between a minimum and a maximum, shown by a fill and a handle and set by pressing or
// dragging along it. Setting the value from code fires onValueChanged, as a press does.
class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    ListenerList<float> onValueChanged;

    // value
    float minValue() const { return _minValue; }
    float maxValue() const { return _maxValue; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool v);
    float value() const { return _value; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // 0..1 between the minimum and the maximum.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    // look
    Direction direction = Direction::LeftToRight;
    RectTransform* fillRect() const { return _fillRect.Get(); }
    RectTransform* handleRect() const { return _handleRect.Get(); }
    void SetFillRect(RectTransform* r);
    void SetHandleRect(RectTransform* r);

    // pointer
    void OnPointerDown(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

    void OnCreate() override;
    void Reflect(Fields& f) override;

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void UpdateVisuals();
    void SetFromPointer(Vector2 screenPosition);
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

    float _minValue = 0.f;
    float _maxValue = 1.f;
    bool _wholeNumbers = false;
    float _value = 0.f;
    Ref<RectTransform> _fillRect;
    Ref<RectTransform> _handleRect;
};

} // namespace engine
