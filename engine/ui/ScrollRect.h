#pragma once
#include "engine/math/Rect.h"
#include "engine/ui/ListenerList.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/Component.h"

namespace engine {

// A scroll view: its content moves inside the viewport by dragging, with inertia after the
// drag, and stays within bounds (elastically or hard). Normalised positions run 0..1: horizontal
// 0 shows the content's left edge, vertical 0 its bottom edge.
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    ListenerList<Vector2> onValueChanged;

    // parts
    RectTransform* content() const { return _content.Get(); }
    void SetContent(RectTransform* r) { _content = r; }
    // The visible window; the scroll view's own rect when unset.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* r) { _viewport = r; }

    // behaviour
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;        // seconds the spring takes back to the bounds
    bool inertia = true;
    float decelerationRate = 0.135f; // velocity kept per second
    float scrollSensitivity = 1.f;

    // position
    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    // motion (UI units per second)
    Vector2 velocity() const { return _velocity; }
    void SetVelocity(Vector2 v) { _velocity = v; }
    void StopMovement() { _velocity = Vector2::zero(); }
    bool isDragging() const { return _dragging; }

    // pointer
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    // engine
    void OnLateUpdate() override;
    void OnDeactivate() override;
    void Reflect(Fields& f) override;

private:
    // The content's and the viewport's bounds in the viewport's local space.
    bool Bounds(Rect& viewBounds, Rect& contentBounds) const;
    // How far the content must move along each axis to be back within bounds.
    Vector2 CalculateOffset(Vector2 delta) const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);
    void SetContentAnchoredPosition(Vector2 p);
    bool LocalPointInViewport(Vector2 screen, Vector2& local) const;
    float RubberDelta(float overStretching, float viewSize) const;

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    Vector2 _velocity;
    bool _dragging = false;
    Vector2 _pointerStartLocal;
    Vector2 _contentStartPosition;
    Vector2 _prevPosition;
    bool _hasPrev = false;
};

} // namespace engine
