#pragma once
#include <functional>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

class Canvas;
class Graphic;
class Scene;

// One graphic in the order the UI draws: later items are drawn over earlier ones, and hit
// testing walks the same list from the end, so what is seen on top is what a press reaches.
struct UIDrawItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the nearest canvas above the graphic
    Canvas* layer = nullptr;   // the canvas whose sorting layer it draws in
    float alpha = 1.f;         // the canvas groups' alpha
    bool hittable = false;     // raycast target, canvas groups allow it, its canvas's raycaster is on
    bool clipped = false;      // a RectMask above it clips it to `clip`
    Rect clip;                 // screen pixels
    Vector2 corners[4];        // screen pixels: bottom left, top left, top right, bottom right
    float pixelsPerUnit = 1.f; // screen pixels per UI unit (text is rasterised at this scale)
};

// Projects a world point to screen pixels; false when it is behind the camera.
using WorldToScreenFunction = std::function<bool(Vector3 world, Vector2& screen)>;

// Layers: world-space canvases first, then screen-space ones; within each, by sorting order,
// then by the order the canvases appear in the hierarchy. Inside a layer, depth-first in sibling
// order. World-space canvases are left out when no projection is given.
std::vector<UIDrawItem> BuildUIDrawList(const Scene& scene, const WorldToScreenFunction* worldToScreen = nullptr);
// The projection through the main camera (empty without one): what world-space canvases are
// drawn and hit through.
WorldToScreenFunction MainCameraWorldToScreen();

// Maps screen points to positions (0..1 across, 0..1 up) inside a drawn quad; the map is
// projective, so quads of world-space canvases seen at an angle map right too.
class QuadMap {
public:
    // False when the quad is degenerate (no area).
    bool Init(const Vector2 corners[4]);
    // False outside the quad.
    bool ToUV(Vector2 point, Vector2& uv) const;

private:
    double _m[9] = {};  // screen -> (u w, v w, w)
};

bool QuadPointToUV(const Vector2 corners[4], Vector2 point, Vector2& uv);

} // namespace engine
