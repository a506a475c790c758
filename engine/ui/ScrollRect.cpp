/*
 * Scrolls a content rectangle inside a viewport by drag, wheel, inertia or a normalized position.
 * Input handlers and OnLateUpdate propose a new anchored position, CalculateOffset tells how far
 * the content would then fall short of an edge, and the movement type decides whether that gap is
 * clamped, stretched or ignored. OnLateUpdate runs the motion after release and measures velocity
 * during a drag. It also reports changes by comparing the content with _prevPosition, so moves
 * made elsewhere are noticed too.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEnumNames.h"

namespace engine {

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = _viewport.Get()) return v;
    return dynamic_cast<RectTransform*>(&transform());
}

bool ScrollRect::Bounds(Rect& viewBounds, Rect& contentBounds) const {
    RectTransform* view = viewport();
    RectTransform* content = _content.Get();
    if (!view || !content) return false;
    viewBounds = view->rect();
    Vector3 corners[4];
    content->GetWorldCorners(corners);
    Matrix4x4 toView = view->worldToLocalMatrix();
    Vector2 min(INFINITY, INFINITY), max(-INFINITY, -INFINITY);
    for (auto& c : corners) {
        // Measured in viewport space, so scaled or rotated content is judged by the box it covers
        // there.
        Vector3 p = toView.MultiplyPoint3x4(c);
        min = Vector2::Min(min, Vector2(p.x, p.y));
        max = Vector2::Max(max, Vector2(p.x, p.y));
    }
    Vector2 size = max - min;
    Vector2 centre = (min + max) * 0.5f;
    // Content smaller than the view counts as view-sized, placed by its pivot, so it rests
    // where its pivot says instead of sliding about.
    Vector2 pivot = content->pivot();
    for (int a = 0; a < 2; ++a) {
        float excess = viewBounds.size()[a] - size[a];
        if (excess > 0.f) {
            // Content 100 high at 200..300 in a view of 0..300 with pivot 1 has an excess of 200:
            // the centre goes from 250 to 150 and the bounds become 0..300, leaving it at rest at
            // the top.
            centre[a] -= excess * (pivot[a] - 0.5f);
            size[a] = viewBounds.size()[a];
        }
    }
    contentBounds = Rect(centre - size * 0.5f, size);
    return true;
}

// Returns the correction that would close the gap after moving by delta, zero where there is none.
// Axes that do not scroll are skipped.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view, content;
    if (!Bounds(view, content)) return offset;
    Vector2 min = content.min() + delta, max = content.max() + delta;
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
        // Bounds makes the content at least as large as the view, so a gap can open on one side at
        // a time. If the left edge ends up 10 inside the view, the offset is -10.
        if (min[a] > view.min()[a] + 1e-3f) offset[a] = view.min()[a] - min[a];
        else if (max[a] < view.max()[a] - 1e-3f) offset[a] = view.max()[a] - max[a];
    }
    return offset;
}

float ScrollRect::RubberDelta(float over, float viewSize) const {
    if (viewSize <= 0.f) return 0.f;
    // Resistance grows with distance and the result stays below the view size: 100 past the edge
    // of a view of 200 gives (1 - 1 / 1.275) * 200, about 43.
    return (1.f - 1.f / (std::fabs(over) * 0.55f / viewSize + 1.f)) * viewSize * Mathf::Sign(over);
}

float ScrollRect::NormalizedPosition(int axis) const {
    Rect view, content;
    if (!Bounds(view, content)) return 0.f;
    float contentSize = content.size()[axis], viewSize = view.size()[axis];
    float viewMin = view.min()[axis], contentMin = content.min()[axis];
    if (contentSize <= viewSize + 1e-3f) return viewMin > contentMin + 1e-3f ? 1.f : 0.f;
    // 0 aligns the lower or left edges, 1 the upper or right ones. Content of 500 starting at -150
    // in a view of 200 starting at 0 gives 150 / 300 = 0.5.
    return (viewMin - contentMin) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedPosition(p.x, 0);
    SetNormalizedPosition(p.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* content = _content.Get();
    Rect view, bounds;
    if (!content || !Bounds(view, bounds) || !std::isfinite(value)) return;
    float hidden = bounds.size()[axis] - view.size()[axis];
    float current = view.min()[axis] - bounds.min()[axis];
    // With 300 hidden and 150 of it already below the view, a value of 1 needs a delta of 150 -
    // 300 = -150.
    float delta = current - hidden * value;
    if (std::fabs(delta) < 1e-4f) return;
    Vector2 p = content->anchoredPosition();
    p[axis] += delta;
    content->SetAnchoredPosition(p);
    _velocity[axis] = 0.f;
    // Stored so that OnLateUpdate does not report this jump a second time or count it as drag
    // velocity.
    _prevPosition = content->anchoredPosition();
    _hasPrev = true;
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* content = _content.Get();
    if (!content) return;
    Vector2 current = content->anchoredPosition();
    if (!horizontal) p.x = current.x;
    if (!vertical) p.y = current.y;
    if (!(p == current)) content->SetAnchoredPosition(p);
}

bool ScrollRect::LocalPointInViewport(Vector2 screen, Vector2& local) const {
    RectTransform* view = viewport();
    return view && RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, screen, nullptr, local);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* content = _content.Get();
    if (!isActiveAndEnabled() || !content) return;
    // From the press point, so the content stays under the finger over the drag threshold too.
    if (!LocalPointInViewport(e.pressPosition, _pointerStartLocal)) return;
    _contentStartPosition = content->anchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* content = _content.Get();
    if (!_dragging || !isActiveAndEnabled() || !content) return;
    Vector2 local;
    if (!LocalPointInViewport(e.position, local)) return;
    // Worked out from the start of the drag instead of the previous event, so resistance and
    // clamping do not add up and dragging back retraces the path.
    Vector2 position = _contentStartPosition + (local - _pointerStartLocal);
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        Rect view, bounds;
        if (Bounds(view, bounds)) {
            for (int a = 0; a < 2; ++a) {
                // The offset has already put the content at the edge; this lets it out again by
                // the damped amount. An offset of -100 in a view of 200 leaves it about 43 past
                // the edge.
                if (offset[a] != 0.f) position[a] -= RubberDelta(offset[a], view.size()[a]);
            }
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    RectTransform* content = _content.Get();
    if (!isActiveAndEnabled() || !content) return;
    Vector2 delta = e.delta;
    // A wheel turns vertically; a horizontal-only view scrolls sideways with it.
    if (!vertical && horizontal && std::fabs(delta.y) > std::fabs(delta.x)) delta = {delta.y, 0.f};
    // Wheel up has to lower the content to reveal what lies above, and the anchored position grows
    // upwards.
    delta.y = -delta.y;
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnDeactivate() {
    _dragging = false;
    _velocity = Vector2::zero();
}

void ScrollRect::OnLateUpdate() {
    RectTransform* content = _content.Get();
    if (!content) return;
    const float dt = Time::unscaledDeltaTime();
    // The drag velocity below divides by dt.
    if (dt <= 0.f) return;
    Vector2 offset = CalculateOffset(Vector2::zero());
    if (!_dragging && (!(offset == Vector2::zero()) || !(_velocity == Vector2::zero()))) {
        Vector2 position = content->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0.f) {
                float speed = _velocity[a];
                // Springs back to the edge, carrying the velocity from frame to frame; speeds
                // under 1 are cut to zero so the motion comes to an end.
                position[a] = Mathf::SmoothDamp(position[a], position[a] + offset[a], speed, elasticity, dt);
                if (std::fabs(speed) < 1.f) speed = 0.f;
                _velocity[a] = speed;
            } else if (inertia) {
                // The power of dt makes the slowdown independent of the frame rate: with a rate of
                // 0.1, a speed of 1000 is down to 100 after one second.
                _velocity[a] *= std::pow(decelerationRate, dt);
                if (std::fabs(_velocity[a]) < 1.f) _velocity[a] = 0.f;
                position[a] += _velocity[a] * dt;
            } else {
                _velocity[a] = 0.f;
            }
        }
        if (movementType == MovementType::Clamped) {
            Vector2 clampOffset = CalculateOffset(position - content->anchoredPosition());
            position += clampOffset;
            for (int a = 0; a < 2; ++a) {
                // Stops the axis that hit an edge, so inertia does not keep pushing against it.
                if (clampOffset[a] != 0.f) _velocity[a] = 0.f;
            }
        }
        SetContentAnchoredPosition(position);
    }
    Vector2 now = content->anchoredPosition();
    if (_dragging && inertia && _hasPrev) {
        Vector2 newVelocity = (now - _prevPosition) / dt;
        // Blends in about a fifth of the newest speed at dt 0.02. Holding the pointer still lets
        // the velocity fade, so a release after a pause does not fling the content.
        _velocity = Vector2::Lerp(_velocity, newVelocity, dt * 10.f);
    }
    if (!_hasPrev || !(now == _prevPosition)) {
        bool had = _hasPrev;
        _prevPosition = now;
        _hasPrev = true;
        // The first pass merely records a starting position and reports nothing.
        if (had) onValueChanged.Invoke(normalizedPosition());
    }
}

void ScrollRect::Reflect(Fields& f) {
    f("content", _content);
    f("viewport", _viewport);
    f("horizontal", horizontal);
    f("vertical", vertical);
    f("movementType", movementType);
    f("elasticity", elasticity);
    f("inertia", inertia);
    f("decelerationRate", decelerationRate);
    f("scrollSensitivity", scrollSensitivity);
    f("onValueChanged", onValueChanged.persistent);
}

} // namespace engine
