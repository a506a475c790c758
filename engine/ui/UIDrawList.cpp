/*
 * Flattens the scene's UI into one back-to-front list of graphics and maps screen points into
 * their quads. Builder walks each root depth-first, carrying the canvas, group alpha and clip down
 * in a WalkState and adding items to layers, which are then sorted and joined. World-space corners
 * go through the supplied projection, while screen-space corners are used as pixels directly.
 * QuadMap stands apart from the walk: Init must succeed before ToUV is used.
 */
#include "engine/ui/UIDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

struct Layer {
    Canvas* canvas;
    bool worldSpace;
    int sortingOrder;
    size_t discovery;
    std::vector<UIDrawItem> items;
};

// Passed by value, so what an object changes reaches its own subtree but not its siblings. A layer
// of -1 means no enabled canvas has been met yet.
struct WalkState {
    int layer = -1;
    Canvas* canvas = nullptr;
    bool canvasHits = false;  // the nearest canvas has an enabled raycaster
    bool worldSpace = false;
    CanvasGroupState group;
    bool clipped = false;
    Rect clip;
};

struct Builder {
    const WorldToScreenFunction* project;
    std::vector<Layer> layers;

    // Fails as soon as one corner cannot be projected, so a quad partly behind the camera is left
    // out whole.
    bool Corners(const RectTransform& rt, bool worldSpace, Vector2 out[4]) {
        Vector3 world[4];
        rt.GetWorldCorners(world);
        for (int i = 0; i < 4; ++i) {
            if (!worldSpace) {
                out[i] = {world[i].x, world[i].y};
            } else if (!project || !(*project)(world[i], out[i])) {
                return false;
            }
        }
        return true;
    }

    void Walk(GameObject& o, WalkState state) {
        if (!o.activeInHierarchy() || o.IsDestroyPending()) return;
        // Only graphics make items, and only under a canvas: the world's objects hold neither.
        const uint8_t below = o.treeKinds();
        // Skips subtrees without graphics, and outside a canvas also those without a canvas, to
        // keep the walk off the world's objects.
        if (!(below & kKindGraphic) || (state.layer < 0 && !(below & kKindCanvas))) return;
        const uint8_t own = o.ownKinds();
        // A disabled canvas is passed over: its children stay with the canvas above, or wait for
        // an enabled one further down.
        if (auto* canvas = own & kKindCanvas ? o.GetComponent<Canvas>() : nullptr; canvas && canvas->enabled()) {
            if (state.layer < 0) {
                // The outermost enabled canvas decides this for its subtree; nested canvases
                // inherit it.
                state.worldSpace = canvas->renderMode() == RenderMode::WorldSpace;
                if (state.worldSpace && !project) return;
            }
            // A nested canvas without overrideSorting draws in the outer layer, yet still becomes
            // the nearest canvas and decides on hits through its own raycaster.
            if (state.layer < 0 || canvas->overrideSorting()) {
                layers.push_back({canvas, state.worldSpace, canvas->sortingOrder(), layers.size(), {}});
                state.layer = static_cast<int>(layers.size()) - 1;
            }
            state.canvas = canvas;
            auto* raycaster = own & kKindRaycaster ? o.GetComponent<GraphicRaycaster>() : nullptr;
            state.canvasHits = raycaster && raycaster->enabled();
        }
        auto* rt = own & kKindRectTransform ? static_cast<RectTransform*>(&o.transform()) : nullptr;
        if (state.layer >= 0 && rt) {
            for (size_t i = 0; own & kKindCanvasGroup && i < o.componentCount(); ++i) {
                if (auto* g = dynamic_cast<CanvasGroup*>(o.GetComponentAt(i)); g && g->enabled()) {
                    state.group = state.group.Under(*g);
                }
            }
            if (auto* mask = own & kKindRectMask ? o.GetComponent<RectMask>() : nullptr; mask && mask->enabled()) {
                Vector2 c[4];
                if (Corners(*rt, state.worldSpace, c)) {
                    // The clip is the upright box around the projected corners, even if the mask
                    // is rotated. Nested masks intersect: x from 0 to 100 inside 50 to 200 leaves
                    // 50 to 100.
                    Vector2 min = c[0], max = c[0];
                    for (auto& p : c) {
                        min = Vector2::Min(min, p);
                        max = Vector2::Max(max, p);
                    }
                    Rect r = Rect::MinMaxRect(min.x, min.y, max.x, max.y);
                    state.clip = state.clipped ? Rect::Intersect(state.clip, r) : r;
                    state.clipped = true;
                }
            }
            for (size_t i = 0; own & kKindGraphic && i < o.componentCount(); ++i) {
                Component* c = o.GetComponentAt(i);
                // The kind test must come before the static_cast, which does no check of its own.
                if (!(c->ComponentKinds() & kKindGraphic) || !c->enabled()) continue;
                auto* g = static_cast<Graphic*>(c);
                UIDrawItem item;
                item.graphic = g;
                item.canvas = state.canvas;
                item.layer = layers[state.layer].canvas;
                item.alpha = state.group.alpha;
                item.hittable = g->raycastTarget() && state.canvasHits && state.group.hittable();
                item.clipped = state.clipped;
                item.clip = state.clip;
                if (!Corners(*rt, state.worldSpace, item.corners)) continue;
                Rect r = rt->rect();
                float edge = Vector2::Distance(item.corners[0], item.corners[3]);
                // The bottom edge in pixels over the width in units: 200 pixels across 100 units
                // gives 2. A rect at most half a unit wide uses the transform's scale, which
                // avoids dividing by almost nothing.
                item.pixelsPerUnit = r.width > 0.5f ? edge / r.width : std::fabs(rt->lossyScale().x);
                if (item.pixelsPerUnit <= 0.f) item.pixelsPerUnit = 1.f;
                layers[state.layer].items.push_back(item);
            }
        }
        // Children come after the object's own graphics, so they draw over them.
        for (size_t i = 0; i < o.childCount(); ++i) Walk(*o.GetChild(i), state);
    }
};

} // namespace

std::vector<UIDrawItem> BuildUIDrawList(const Scene& scene, const WorldToScreenFunction* worldToScreen) {
    Builder b{worldToScreen, {}};
    for (size_t i = 0; i < scene.rootCount(); ++i) b.Walk(*scene.GetRoot(i), WalkState{});
    // World-space layers lead whatever their order: world-space order 5 still comes before
    // screen-space order 0. The stable sort leaves equal layers in the order the walk found them.
    std::stable_sort(b.layers.begin(), b.layers.end(), [](const Layer& x, const Layer& y) {
        if (x.worldSpace != y.worldSpace) return x.worldSpace;
        return x.sortingOrder < y.sortingOrder;
    });
    std::vector<UIDrawItem> out;
    for (auto& layer : b.layers) out.insert(out.end(), layer.items.begin(), layer.items.end());
    return out;
}

WorldToScreenFunction MainCameraWorldToScreen() {
    Camera* camera = Camera::main();
    if (!camera) return {};
    // The function may outlive the camera, so it holds a Ref and returns false once that no longer
    // resolves.
    Ref<Camera> ref(camera);
    return [ref](Vector3 world, Vector2& screen) {
        Camera* c = ref.Get();
        if (!c) return false;
        Vector3 p = c->WorldToScreenPoint(world);
        if (p.z < c->nearClipPlane()) return false;
        screen = {p.x, p.y};
        return true;
    };
}

bool QuadMap::Init(const Vector2 q[4]) {
    // The projective map from the unit square (u right, v up) to the quad, then its inverse.
    // Corners: (0,0) -> q[0], (0,1) -> q[1], (1,1) -> q[2], (1,0) -> q[3].
    const Vector2 p0 = q[0], p1 = q[3], p2 = q[2], p3 = q[1];
    // Both sums are zero for a parallelogram, which needs no perspective terms. A quad 100 wide
    // and 50 high at the origin gives a = 100, e = 50 and I = 5000, and ToUV then maps (25, 25) to
    // (0.25, 0.5).
    double sx = p0.x - p1.x + p2.x - p3.x, sy = p0.y - p1.y + p2.y - p3.y;
    double a, b, c, d, e, f, g, h;
    if (std::fabs(sx) < 1e-6 && std::fabs(sy) < 1e-6) {
        a = p1.x - p0.x; b = p3.x - p0.x; c = p0.x;
        d = p1.y - p0.y; e = p3.y - p0.y; f = p0.y;
        g = 0.0; h = 0.0;
    } else {
        double dx1 = p1.x - p2.x, dx2 = p3.x - p2.x, dy1 = p1.y - p2.y, dy2 = p3.y - p2.y;
        double den = dx1 * dy2 - dx2 * dy1;
        // The two edges meeting at p2 are parallel here, so g and h have no solution.
        if (std::fabs(den) < 1e-12) return false;
        g = (sx * dy2 - dx2 * sy) / den;
        h = (dx1 * sy - sx * dy1) / den;
        a = p1.x - p0.x + g * p1.x; b = p3.x - p0.x + h * p3.x; c = p0.x;
        d = p1.y - p0.y + g * p1.y; e = p3.y - p0.y + h * p3.y; f = p0.y;
    }
    // Adjugate of [[a b c][d e f][g h 1]].
    double I = a * e - b * d;
    if (std::fabs(I) < 1e-9 && g == 0.0 && h == 0.0) return false;
    // The adjugate serves as the inverse without dividing by the determinant, since that factor
    // cancels when ToUV divides by w.
    _m[0] = e - f * h; _m[1] = c * h - b; _m[2] = b * f - c * e;
    _m[3] = f * g - d; _m[4] = a - c * g; _m[5] = c * d - a * f;
    _m[6] = d * h - e * g; _m[7] = b * g - a * h; _m[8] = I;
    return true;
}

bool QuadMap::ToUV(Vector2 p, Vector2& uv) const {
    double w = _m[6] * p.x + _m[7] * p.y + _m[8];
    if (std::fabs(w) < 1e-12) return false;
    double u = (_m[0] * p.x + _m[1] * p.y + _m[2]) / w, v = (_m[3] * p.x + _m[4] * p.y + _m[5]) / w;
    // Written even when the point is outside and the result is false; points on the edges count as
    // inside.
    uv = {static_cast<float>(u), static_cast<float>(v)};
    return u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0;
}

// Solves the map again on each call; for many points on one quad, keep a QuadMap.
bool QuadPointToUV(const Vector2 corners[4], Vector2 point, Vector2& uv) {
    QuadMap map;
    return map.Init(corners) && map.ToUV(point, uv);
}

} // namespace engine
