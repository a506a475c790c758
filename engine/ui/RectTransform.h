#pragma once
#include <string>
#include <string_view>

#include "engine/math/Rect.h"
#include "engine/scene/Transform.h"

namespace engine {

class Camera;
class GameObject;
class Scene;

// The transform of a UI element: a rectangle placed relative to its parent's rectangle.
//   anchorMin/anchorMax: where in the parent's rect (0..1 per axis) the element's corners hang;
//   pivot: the point of the element (0..1) that its position refers to and that it turns about;
//   sizeDelta: the element's size minus the span of its anchors;
//   anchoredPosition: the pivot's offset from the anchors' reference point.
// The local position (x, y) follows from these and the parent's rect; setting the local or world
// position moves the anchored position to match, as a tween or a drag expects.
class RectTransform : public Transform {
public:
    uint8_t ComponentKinds() const noexcept override { return kKindRectTransform; }
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    // anchoring
    Vector2 anchorMin() const { return _anchorMin; }
    Vector2 anchorMax() const { return _anchorMax; }
    Vector2 pivot() const { return _pivot; }
    Vector2 sizeDelta() const { return _sizeDelta; }
    Vector2 anchoredPosition() const;
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);

    // edges: offsetMin is the lower-left corner's offset from its anchor, offsetMax the upper-right's
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // size and rectangle
    // In local space, relative to the pivot: (-pivot * size, size).
    Rect rect() const;
    float width() const { return rect().width; }
    float height() const { return rect().height; }
    // Gives the element this size along one axis whatever its anchors are.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetWidth(float w) { SetSizeWithCurrentAnchors(Axis::Horizontal, w); }
    void SetHeight(float h) { SetSizeWithCurrentAnchors(Axis::Vertical, h); }
    // Anchors the element to one edge of its parent, `inset` from it, with `size` along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Fills the parent: anchors 0..1, both offsets zero.
    void Stretch();
    // Named anchor presets "vertical-horizontal": vertical top|middle|bottom|stretch, horizontal
    // left|center|right|stretch ("top-stretch", "bottom-left", "middle-center"); also "center" and
    // "stretch". With setPivot the pivot moves to the matching point too. False for an unknown name.
    bool ApplyAnchorPreset(std::string_view preset, bool setPivot = false);

    // corners
    // Index 0 bottom left, 1 top left, 2 top right, 3 bottom right.
    void GetLocalCorners(Vector3 corners[4]) const;
    void GetWorldCorners(Vector3 corners[4]) const;

    // The parent's rect in the parent's local space (zero-sized at the origin without a rect parent).
    Rect parentRect() const;
    RectTransform* parentRectTransform() const;

    // Brings the local position up to date with the parent (for objects built before their parent
    // took them); every accessor above calls it.
    void EnsureApplied() const;

    // fields: "anchors" (a preset name, applied first), anchorMin, anchorMax, pivot, sizeDelta,
    // anchoredPosition
    void Reflect(Fields& f) override;

protected:
    void OnTransformChanged() override;

private:
    Vector2 AnchorReference() const;  // where the anchored position is measured from, parent space
    void ApplyPosition();
    // This rect changed: children hang from it, so they move (and may resize) too.
    void OnRectChanged();

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100.f, 100.f};
    Vector2 _anchoredPosition;
    Vector2 _appliedLocal;            // the local (x, y) this rect last wrote
    Handle _appliedParent;            // the parent it was computed against
    bool _applying = false;
    mutable Rect _rect;               // rect(), as of _rectEpoch
    mutable uint64_t _rectEpoch = 0;
};

// An empty UI object (with a RectTransform) under `parent`.
GameObject& CreateUIObject(Scene& scene, std::string name, GameObject* parent = nullptr);

namespace RectTransformUtility {
// The point of the element's plane under a screen point, in the element's local space. `camera`
// is null for screen-space canvases; world-space canvases pass the camera that shows them. False
// when the ray runs parallel to the plane.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector2& localPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera = nullptr);
// The screen-space bounds of the element's world corners (screen-space canvases: world = pixels).
Rect WorldRectOf(const RectTransform& rect);
} // namespace RectTransformUtility

} // namespace engine
