/*
 * Converts between screen points and the local space of UI rectangles. A screen point becomes a
 * ray, the ray is cut with the element's plane, and the hit is taken into local space, where the
 * containment test compares it with rect(). This keeps the test right for rotated and scaled
 * elements.
 */
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace RectTransformUtility {

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector2& localPoint) {
    Vector3 origin, direction;
    if (!camera) {
        // Screen-space canvases live in pixel space: the ray runs straight into the screen.
        origin = {screenPoint.x, screenPoint.y, -1e6f};
        direction = Vector3::forward();
    } else {
        Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.f});
        origin = ray.origin;
        direction = ray.direction;
    }
    Vector3 planePoint = rect.position();
    Vector3 normal = rect.rotation() * Vector3::forward();
    float denom = Vector3::Dot(direction, normal);
    // A ray almost parallel to the plane would divide by nearly zero; localPoint is left unwritten
    // then.
    if (std::fabs(denom) < 1e-8f) return false;
    float t = Vector3::Dot(planePoint - origin, normal) / denom;
    Vector3 hit = origin + direction * t;
    Vector3 local = rect.InverseTransformPoint(hit);
    localPoint = {local.x, local.y};
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    Rect r = rect.rect();
    // Points on the border count as inside, on all four sides.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

// Encloses the corners in an axis-aligned box, so a 100 by 100 square turned by 45 degrees yields
// about 141 by 141.
Rect WorldRectOf(const RectTransform& rect) {
    Vector3 c[4];
    rect.GetWorldCorners(c);
    Vector2 min(c[0].x, c[0].y), max = min;
    for (auto& p : c) {
        min = Vector2::Min(min, Vector2(p.x, p.y));
        max = Vector2::Max(max, Vector2(p.x, p.y));
    }
    return Rect::MinMaxRect(min.x, min.y, max.x, max.y);
}

} // namespace RectTransformUtility
} // namespace engine
