/*
 * Turns anchors, pivot, size and anchored position into the local position and rectangle of a UI
 * element, and back again. Setters that can alter the shape end in OnRectChanged, which rewrites
 * the local position, carries the change down to child rects and marks the layout dirty. In the
 * other direction, OnTransformChanged takes a local position written from outside and derives the
 * anchored position from it. _applying keeps the two directions from triggering each other, while
 * _appliedLocal and _appliedParent record the last result and the parent it was computed against.
 */
#include "engine/ui/RectTransform.h"

#include <array>
#include <cmath>
#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UISystem.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"

namespace engine {
namespace {

Vector2 LerpV(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

// The tolerance keeps float rounding in a stored position from counting as a move.
bool SameXY(Vector2 a, Vector2 b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; }

} // namespace

RectTransform* RectTransform::parentRectTransform() const {
    if (!hasGameObject()) return nullptr;
    return dynamic_cast<RectTransform*>(parent());
}

Rect RectTransform::parentRect() const {
    RectTransform* p = parentRectTransform();
    return p ? p->rect() : Rect();
}

// Blends the two anchors by the pivot, then maps the result into the parent's rect. A parent rect
// with x -400 and width 800, anchors 0..1 and pivot 0.25 gives -400 + 800 * 0.25 = -200. When both
// anchors coincide the pivot has no effect.
Vector2 RectTransform::AnchorReference() const {
    Rect pr = parentRect();
    Vector2 anchor = LerpV(_anchorMin, _anchorMax, _pivot);
    return {pr.x + pr.width * anchor.x, pr.y + pr.height * anchor.y};
}

// A parent handle that differs from the recorded one means the position was computed against
// another parent, so it is worked out anew. The cast lets const getters do this on demand.
void RectTransform::EnsureApplied() const {
    if (!hasGameObject() || _applying) return;
    Transform* p = parent();
    Handle parentHandle = p ? p->GetHandle() : Handle{};
    if (parentHandle == _appliedParent) return;
    const_cast<RectTransform*>(this)->OnRectChanged();
}

Vector2 RectTransform::anchoredPosition() const {
    EnsureApplied();
    return _anchoredPosition;
}

void RectTransform::ApplyPosition() {
    if (!hasGameObject()) return;
    Transform* p = parent();
    // Recorded even when the position turns out unchanged; otherwise EnsureApplied would repeat
    // the work on the next call.
    _appliedParent = p ? p->GetHandle() : Handle{};
    Vector2 local = AnchorReference() + _anchoredPosition;
    _appliedLocal = local;
    Vector3 current = localPosition();
    if (SameXY(Vector2(current.x, current.y), local)) return;
    // The flag makes OnTransformChanged ignore this write, which it would otherwise take for an
    // outside move.
    _applying = true;
    SetLocalPosition({local.x, local.y, current.z});
    _applying = false;
}

void RectTransform::OnRectChanged() {
    // Must come before the children are visited: they read this rect through parentRect() and must
    // not get the cached one.
    ShapeChanged();
    if (!hasGameObject()) return;
    ApplyPosition();
    GameObject& go = gameObject();
    for (size_t i = 0; i < go.childCount(); ++i) {
        if (auto* child = dynamic_cast<RectTransform*>(&go.GetChild(i)->transform())) child->OnRectChanged();
    }
    if (auto* ui = UISystem::Find()) ui->MarkLayoutDirty();
}

void RectTransform::OnTransformChanged() {
    if (_applying || !hasGameObject()) return;
    Transform* p = parent();
    Handle parentHandle = p ? p->GetHandle() : Handle{};
    Vector3 lp = localPosition();
    Vector2 local(lp.x, lp.y);
    if (!(parentHandle == _appliedParent)) {
        // Re-parented: keep the anchored position when the local position was kept, otherwise keep
        // where the element now is (a world-position-preserving move).
        if (SameXY(local, _appliedLocal)) {
            OnRectChanged();
            return;
        }
        _appliedParent = parentHandle;
    } else if (SameXY(local, _appliedLocal)) {
        // The position is still the one last applied, so there is nothing to convert.
        return;
    }
    // The inverse of ApplyPosition: with the reference at (400, 300), a local position of (390,
    // 280) becomes an anchored position of (-10, -20).
    _anchoredPosition = local - AnchorReference();
    _appliedLocal = local;
    if (auto* ui = UISystem::Find()) ui->MarkLayoutDirty();
}

// The size delta stays, so moving one anchor resizes the element. Under a parent 800 wide, anchors
// 0.5..0.5 with a size delta of 100 give a width of 100; a minimum of 0 makes it 800 * 0.5 + 100 =
// 500.
void RectTransform::SetAnchorMin(Vector2 v) {
    // Done before the comparison, so that an early return still leaves the position right for the
    // current parent.
    EnsureApplied();
    if (v == _anchorMin) return;
    _anchorMin = v;
    OnRectChanged();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    EnsureApplied();
    if (v == _anchorMax) return;
    _anchorMax = v;
    OnRectChanged();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    EnsureApplied();
    if (min == _anchorMin && max == _anchorMax) return;
    _anchorMin = min;
    _anchorMax = max;
    OnRectChanged();
}

// The anchored position is kept, so the rectangle shifts around it: with coinciding anchors and a
// width of 100, going from pivot x 0.5 to 0 moves the element 50 to the right.
void RectTransform::SetPivot(Vector2 v) {
    EnsureApplied();
    if (v == _pivot) return;
    _pivot = v;
    OnRectChanged();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    EnsureApplied();
    if (v == _sizeDelta) return;
    _sizeDelta = v;
    OnRectChanged();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    EnsureApplied();
    _anchoredPosition = v;
    // A move leaves the size alone, so children keep their local positions and OnRectChanged is
    // not needed.
    ApplyPosition();
}

Vector2 RectTransform::offsetMin() const {
    EnsureApplied();
    return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot);
}

Vector2 RectTransform::offsetMax() const {
    EnsureApplied();
    return _anchoredPosition + Vector2::Scale(_sizeDelta, Vector2::one() - _pivot);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // Read before the size changes, because the opposite corner has to stay put. With offsetMax
    // -10, pivot 0.5 and v 30, the size delta becomes -40 and the anchored position 10, and
    // offsetMax is still 10 - 20 = -10.
    Vector2 max = offsetMax();
    _sizeDelta = max - v;
    _anchoredPosition = v + Vector2::Scale(_sizeDelta, _pivot);
    OnRectChanged();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 min = offsetMin();
    _sizeDelta = v - min;
    _anchoredPosition = min + Vector2::Scale(_sizeDelta, _pivot);
    OnRectChanged();
}

Rect RectTransform::rect() const {
    EnsureApplied();
    // A rect hangs from every rect above it: worked out once, then kept until a shape changes.
    if (_rectEpoch == ShapeEpoch()) return _rect;
    Rect pr = parentRect();
    Vector2 size(pr.width * (_anchorMax.x - _anchorMin.x) + _sizeDelta.x,
                 pr.height * (_anchorMax.y - _anchorMin.y) + _sizeDelta.y);
    _rect = Rect(-Vector2::Scale(_pivot, size), size);
    // The epoch is read again here because parentRect() may have brought the parent up to date and
    // changed it since the check above.
    _rectEpoch = ShapeEpoch();
    return _rect;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    EnsureApplied();
    int a = static_cast<int>(axis);
    Rect pr = parentRect();
    float parentSize = a == 0 ? pr.width : pr.height;
    // The anchors already provide this much. With a parent 800 wide and anchors 0.25..0.75 the
    // span is 400, so a wanted width of 300 needs a size delta of -100.
    float span = (_anchorMax[a] - _anchorMin[a]) * parentSize;
    Vector2 sd = _sizeDelta;
    sd[a] = size - span;
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    EnsureApplied();
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool fromMax = edge == Edge::Top || edge == Edge::Right;
    float anchorValue = fromMax ? 1.f : 0.f;
    // Distance from the edge to the pivot, negative when measured inwards from the top or right.
    // Inset 10, size 100 and pivot 0.5 give 60 from the left edge and -60 from the right.
    const float position = fromMax ? -inset - size * (1.f - _pivot[axis]) : inset + size * _pivot[axis];
    // Layout groups place their children this way every pass: nothing to do when nothing moves.
    if (_anchorMin[axis] == anchorValue && _anchorMax[axis] == anchorValue && _sizeDelta[axis] == size &&
        _anchoredPosition[axis] == position && SameXY(Vector2(localPosition().x, localPosition().y), _appliedLocal)) {
        return;
    }
    _anchorMin[axis] = anchorValue;
    _anchorMax[axis] = anchorValue;
    _sizeDelta[axis] = size;
    _anchoredPosition[axis] = position;
    OnRectChanged();
}

// The pivot is kept: with size delta and position at zero the rect matches the parent's for
// whatever pivot is set.
void RectTransform::Stretch() {
    EnsureApplied();
    _anchorMin = Vector2::zero();
    _anchorMax = Vector2::one();
    _sizeDelta = Vector2::zero();
    _anchoredPosition = Vector2::zero();
    OnRectChanged();
}

bool RectTransform::ApplyAnchorPreset(std::string_view preset, bool setPivot) {
    if (preset == "center") preset = "middle-center";
    if (preset == "stretch") preset = "stretch-stretch";
    size_t dash = preset.find('-');
    if (dash == std::string_view::npos) return false;
    std::string_view vertical = preset.substr(0, dash), horizontal = preset.substr(dash + 1);
    // {min, max, pivot} per axis
    auto axisOf = [](std::string_view name, std::string_view low, std::string_view mid, std::string_view high,
                     std::array<float, 3>& out) {
        if (name == low) out = {0.f, 0.f, 0.f};
        else if (name == mid) out = {0.5f, 0.5f, 0.5f};
        else if (name == high) out = {1.f, 1.f, 1.f};
        else if (name == "stretch") out = {0.f, 1.f, 0.5f};
        else return false;
        return true;
    };
    std::array<float, 3> h{}, v{};
    // Both names are resolved before anything is written, so an unknown preset leaves the element
    // untouched. "top-stretch" gives anchors (0, 1) to (1, 1) and pivot (0.5, 1).
    if (!axisOf(horizontal, "left", "center", "right", h) || !axisOf(vertical, "bottom", "middle", "top", v)) return false;
    EnsureApplied();
    _anchorMin = {h[0], v[0]};
    _anchorMax = {h[1], v[1]};
    if (setPivot) _pivot = {h[2], v[2]};
    OnRectChanged();
    return true;
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    Rect r = rect();
    corners[0] = {r.xMin(), r.yMin(), 0.f};
    corners[1] = {r.xMin(), r.yMax(), 0.f};
    corners[2] = {r.xMax(), r.yMax(), 0.f};
    corners[3] = {r.xMax(), r.yMin(), 0.f};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    // Fetched after GetLocalCorners, whose call to rect() may still move the element to fit its
    // parent.
    const Matrix4x4& m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i) corners[i] = m.MultiplyPoint3x4(corners[i]);
}

GameObject& CreateUIObject(Scene& scene, std::string name, GameObject* parent) {
    return scene.CreateGameObject(std::move(name), parent, std::make_unique<RectTransform>());
}

void RectTransform::Reflect(Fields& f) {
    const bool reading = f.GetMode() == Fields::Mode::Read;
    // A preset name sets the anchors and the pivot, and along a stretched axis both offsets to
    // zero (the element fills its parent there); the fields after it may still change them.
    std::string preset;
    f("anchors", preset);
    if (reading && !preset.empty()) {
        if (ApplyAnchorPreset(preset, true)) {
            for (int axis = 0; axis < 2; ++axis) {
                if (_anchorMin[axis] == _anchorMax[axis]) continue;
                _sizeDelta[axis] = 0.f;
                _anchoredPosition[axis] = 0.f;
            }
        } else {
            Log::Error("Unknown anchor preset '" + preset + "' on '" + gameObject().GetPath() + "'");
        }
    }
    f("anchorMin", _anchorMin);
    f("anchorMax", _anchorMax);
    f("pivot", _pivot);
    f("sizeDelta", _sizeDelta);
    f("anchoredPosition", _anchoredPosition);
    // The fields were written straight into the members, so position, children and layout are
    // brought up to date once at the end.
    if (reading) OnRectChanged();
}

} // namespace engine
