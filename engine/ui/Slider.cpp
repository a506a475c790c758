/*
 * Keeps a number between two limits and mirrors it in the anchors of a fill and a handle. Values
 * from code, from the pointer and from changed limits all pass through Set, which clamps, stores,
 * redraws and then notifies if asked. A pointer position first becomes a 0..1 fraction of the
 * track. OnCreate and Reflect clamp the stored value directly, so they fire no event.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEnumNames.h"

namespace engine {

float Slider::Clamp(float v) const {
    // The limits may stand in either order: with minimum 10 and maximum 0, a value of 12 becomes
    // 10.
    float lo = std::min(_minValue, _maxValue), hi = std::max(_minValue, _maxValue);
    v = Mathf::Clamp(v, lo, hi);
    return _wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    // NaN or infinity leaves the old value in place. NaN equals nothing, so it would pass the test
    // below and reach the anchors.
    if (!std::isfinite(v)) return;
    float next = Clamp(v);
    // An unchanged value notifies nobody but still redraws, as the limits may have moved: 5 sits
    // at 0.5 in 0..10 and at 0.25 in 0..20.
    if (next == _value) {
        UpdateVisuals();
        return;
    }
    _value = next;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(_value);
}

void Slider::SetMinValue(float v) {
    _minValue = v;
    Set(_value, true);
}

void Slider::SetMaxValue(float v) {
    _maxValue = v;
    Set(_value, true);
}

void Slider::SetWholeNumbers(bool v) {
    _wholeNumbers = v;
    Set(_value, true);
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(_minValue, _maxValue)) return 0.f;
    return Mathf::InverseLerp(_minValue, _maxValue, _value);
}

void Slider::SetNormalizedValue(float t) { SetValue(Mathf::Lerp(_minValue, _maxValue, t)); }

void Slider::SetFillRect(RectTransform* r) {
    _fillRect = r;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    _handleRect = r;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int a = axis();
    const float t = normalizedValue();
    if (RectTransform* fill = _fillRect.Get()) {
        Vector2 min = fill->anchorMin(), max = fill->anchorMax();
        // At t 0.25 the fill spans 0..0.25, or 0.75..1 when reversed. The anchors of the other
        // axis are kept.
        if (reversed()) {
            min[a] = 1.f - t;
            max[a] = 1.f;
        } else {
            min[a] = 0.f;
            max[a] = t;
        }
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = _handleRect.Get()) {
        Vector2 min = handle->anchorMin(), max = handle->anchorMax();
        min[a] = max[a] = reversed() ? 1.f - t : t;
        handle->SetAnchors(min, max);
    }
}

void Slider::SetFromPointer(Vector2 screenPosition) {
    // The handle moves within its parent's rect (the track); without a handle, the slider's own.
    RectTransform* track = nullptr;
    if (RectTransform* h = _handleRect.Get()) track = h->parentRectTransform();
    // With a fill but no handle, the fill's parent serves as the track.
    if (RectTransform* f = _fillRect.Get(); !track && f) track = f->parentRectTransform();
    if (!track) track = rectTransform();
    if (!track) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, screenPosition, nullptr, local)) return;
    Rect r = track->rect();
    const int a = axis();
    float size = a == 0 ? r.width : r.height;
    if (size <= 0.f) return;
    // With the track's edge at -100 and a size of 200, a local 50 gives 150 / 200 = 0.75, or 0.25
    // when reversed. Points past either end give that end.
    float t = Mathf::Clamp01((local[a] - (a == 0 ? r.x : r.y)) / size);
    SetNormalizedValue(reversed() ? 1.f - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (IsInteractable()) SetFromPointer(eventData.position);
}

void Slider::OnBeginDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& eventData) {
    if (IsInteractable()) SetFromPointer(eventData.position);
}

void Slider::OnCreate() {
    Selectable::OnCreate();
    _value = Clamp(_value);
    UpdateVisuals();
}

void Slider::Reflect(Fields& f) {
    Selectable::Reflect(f);
    f("direction", direction);
    f("fillRect", _fillRect);
    f("handleRect", _handleRect);
    f("minValue", _minValue);
    f("maxValue", _maxValue);
    f("wholeNumbers", _wholeNumbers);
    f("value", _value);
    f("onValueChanged", onValueChanged.persistent);
    f.Method("SetValue", &Slider::SetValue);
    // Clamped last, since the result depends on both limits and wholeNumbers having been read.
    if (f.GetMode() == Fields::Mode::Read) _value = Clamp(_value);
}

} // namespace engine
