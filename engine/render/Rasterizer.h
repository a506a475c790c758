#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/render/Framebuffer.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class Scene;
class Text;

// How the world is seen: the camera's matrices and where on the framebuffer it draws.
struct RenderView {
    Matrix4x4 worldToCamera;
    Matrix4x4 projection;
    Rect pixelRect;
    bool orthographic = false;
    Vector3 position;           // of the camera
    Vector3 forward{0, 0, 1};
    Vector3 right{1, 0, 0};
    Color background{0.45f, 0.62f, 0.8f, 1.f};
    bool clear = true;
    int cullingMask = -1;       // layers drawn (bit i = layer i)
};

// Where the rasteriser gets pixels for sprites and texts (the SDL-backed caches in practice).
class TextureSource {
public:
    virtual ~TextureSource() = default;
    // A sprite by resource path: its image, or a labelled placeholder when it cannot be loaded.
    virtual const Texture* Sprite(std::string_view path) = 0;
    // The same, for drawing about `pixelSize` screen pixels across. A source that draws a sprite
    // anew for each size it shows at (a pictogram from a font) answers with that drawing, made
    // once per size and kept; any other gives its one image.
    virtual const Texture* SpriteAtSize(std::string_view path, int pixelSize) {
        (void)pixelSize;
        return Sprite(path);
    }
    // A label drawn at a pixel scale. `offsetPixels` is where the image's top-left corner lies
    // from the top-left of the label's rect (x right, y down). Null when there is nothing to draw.
    virtual const Texture* TextImage(const Text& text, float pixelsPerUnit, Vector2& offsetPixels) = 0;
};

// The one CPU rasteriser: the world through a camera with a depth buffer, near-plane clipping,
// back-face culling and flat shading per face, then the UI over it in draw-list order.
class Rasterizer {
public:
    // The light the world is shaded by: the direction towards it, and how much light a face
    // turned away still gets.
    static constexpr Vector3 kTowardsLight{0.35f, 1.f, -0.55f};
    static constexpr float kAmbient = 0.45f;
    // The brightness of a face with this world normal.
    static float Shade(Vector3 normal);

    explicit Rasterizer(Framebuffer& target);
    ~Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    void Clear(Color color) {
        _fb.Clear(Color32::From(color));
        ForgetKeptWorld();
    }
    // The framebuffer was written by someone else: the world pixels kept from the last frame no
    // longer match what it holds.
    void ForgetKeptWorld();
    void DrawWorld(const Scene& scene, const RenderView& view, TextureSource* textures);
    void DrawUI(const std::vector<UIDrawItem>& items, TextureSource* textures);
    // The same in two steps around the frame's DrawWorld: the UI planned first lets the world
    // leave the tiles where neither it nor a UI of plain colours changed since the last frame as
    // they stand (the last frame's finished pixels), and DrawPlannedUI then paints only the rest.
    void PlanUI(const std::vector<UIDrawItem>& items, TextureSource* textures);
    void DrawPlannedUI();

    // Whether DrawWorld leaves its depths in the framebuffer, for a view drawn over it without
    // clearing. The renderer turns it off when no such view follows, which saves a pass over the
    // frame.
    bool keepDepth = true;

    // Counts of the last frame, for tests and the frame profile.
    int trianglesDrawn = 0;
    int trianglesCulled = 0;
    int polygonsQueued = 0;   // set up to be filled (a row of quads drawn as one counts once)
    int renderersCulled = 0;  // wholly outside the view, never emitted
    int renderersReused = 0;  // drawn with the polygons they gave last frame
    int bandsReused = 0;      // rows of the world copied back from last frame, nothing in them having changed
    int tilesFinished = 0;    // tiles of world and UI left as the last frame finished them

    // What drawing keeps between frames so that, once warm, it allocates nothing.
    struct Scratch;

private:
    Framebuffer& _fb;
    std::unique_ptr<Scratch> _scratch;
};

// Screen-point projection through a view: false behind the near plane.
bool ProjectToScreen(const RenderView& view, Vector3 world, Vector2& screen);

} // namespace engine
