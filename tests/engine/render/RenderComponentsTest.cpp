/*
 * Checks what reaches the framebuffer when scenes holding meshes, lines, tile maps, sprites,
 * particles and a world-space canvas are rendered in software. The tests build a small world
 * around a shared camera fixture, change component state, and compare single pixels with an
 * expected colour or with the background. Each pixel probe renders the scene afresh, so a state
 * change shows in the next probe without stepping the world. Stepping is needed only where time
 * matters, as for particle age, or before the canvas test sends its pointer events.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/camera/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TileMap.h"

using namespace engine;
using testsupport::TestWorld;

namespace {

// None of the colours the tests draw equals this grey, so reading it back means nothing was drawn
// at that point.
const Color kBackground{0.1f, 0.1f, 0.1f, 1.f};

// An orthographic camera looking along +Z at the XY plane: 10 units high on a 1280x720 screen.
struct FlatScene {
    // Declared before the camera pointer and the renderer because the constructor creates the
    // camera object inside this world; the pointer is valid only while the world keeps that
    // object.
    TestWorld world;
    Camera* camera;
    SoftwareRenderer renderer;
    FlatScene() {
        auto& cam = world.Create("Camera");
        cam.SetTag(Camera::kMainCameraTag);
        camera = cam.AddComponent<Camera>();
        camera->SetOrthographic(true);
        // This is half the view height: 5 gives 10 units over 720 pixels, or 72 pixels per unit,
        // so about 8.9 units are visible either side of the centre.
        camera->SetOrthographicSize(5);
        camera->SetBackgroundColor(kBackground);
        cam.transform().SetPosition({0, 0, -10});
    }
    template <class T> T& Add(const char* name, Vector3 at) {
        auto& o = world.Create(name);
        o.transform().SetPosition(at);
        return *o.AddComponent<T>();
    }
    // Renders first, then projects the point and truncates it to a pixel. With the flat camera, x
    // = 2.5 lands 180 pixels right of the centre, in column 820. The point must project onto the
    // screen, as no bounds are checked here.
    Color32 PixelAt(Vector3 worldPoint) {
        renderer.Render(world.scene());
        Vector3 s = camera->WorldToScreenPoint(worldPoint);
        return renderer.framebuffer()->GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
};

// Gives the expected colour of a lit face by running the rasterizer's own shading on its normal,
// so mesh checks don't depend on fixed light values. Alpha stays 1 and is not shaded.
Color32 Flat(Color c, Vector3 normal) {
    float s = Rasterizer::Shade(normal);
    return Color32::From({c.r * s, c.g * s, c.b * s, 1.f});
}

} // namespace

TEST(RenderComponents, EachPlaceholderDrawsWhereItStands) {
    FlatScene s;
    auto& box = s.Add<MeshRenderer>("Box", {-5, 3, 0});
    box.SetColor(Color::red());
    auto& line = s.Add<LineRenderer>("Line", {});
    line.SetPositions({{-3, -3, 0}, {3, -3, 0}});
    line.startWidth = line.endWidth = 0.3f;
    line.startColor = line.endColor = Color::yellow();
    auto& tiles = s.Add<TileMap>("Tiles", {2, 2, 0});
    tiles.SetTile({0, 0}, Color::blue());
    tiles.SetTile({1, 0}, Color::green());
    auto& sprite = s.Add<SpriteRenderer>("Sprite", {5, -1, 0});
    sprite.SetSprite("Nowhere/Missing");
    sprite.size = {2, 2};

    // The box is centred on z = 0 and its near face is at -0.5, with its normal pointing back at
    // the camera. Meshes are compared through Flat because they are shaded; the line and tiles
    // below must match their raw colours.
    EXPECT_EQ(s.PixelAt({-5, 3, -0.5f}), Flat(Color::red(), Vector3::back()));
    EXPECT_EQ(s.PixelAt({0, -3, 0}), Color32::From(Color::yellow()));
    // Tiles are one unit wide and start at the object's position: cell {0, 0} spans 2 to 3, so 2.5
    // is its middle, and cell {1, 0} has its middle at 3.5.
    EXPECT_EQ(s.PixelAt({2.5f, 2.5f, 0}), Color32::From(Color::blue()));
    EXPECT_EQ(s.PixelAt({3.5f, 2.5f, 0}), Color32::From(Color::green()));
    // A missing sprite shows as a labelled placeholder tile, not as nothing.
    EXPECT_NE(s.PixelAt({5.5f, -0.5f, 0}), Color32::From(kBackground));

    // Hidden, disabled or on a layer the camera leaves out: not drawn.
    box.visible = false;
    EXPECT_EQ(s.PixelAt({-5, 3, -0.5f}), Color32::From(kBackground));
    box.visible = true;
    // Visibility was restored just before, so the layer mask alone must hide the box here. The
    // mask has one bit per layer: ~(1 << 4) clears only bit 4, and -1 later sets them all again.
    box.gameObject().SetLayer(4);
    s.camera->SetCullingMask(~(1 << 4));
    EXPECT_EQ(s.PixelAt({-5, 3, -0.5f}), Color32::From(kBackground));
    s.camera->SetCullingMask(-1);
    tiles.SetEnabled(false);
    EXPECT_EQ(s.PixelAt({2.5f, 2.5f, 0}), Color32::From(kBackground));
}

// The frame finds its renderers wherever they stand: after components of other kinds, under an
// object that draws nothing; not on a switched-off object, nor one destroyed earlier this frame.
TEST(RenderComponents, RenderersAreFoundBesideOtherComponentsAndOnlyWhileTheyLive) {
    struct Quiet : Component {};
    FlatScene s;
    auto& first = s.world.Create("First");
    first.transform().SetPosition({-5, 3, 0});
    first.AddComponent<Quiet>();
    first.AddComponent<MeshRenderer>()->SetColor(Color::red());
    auto& holder = s.world.Create("Holder");
    holder.AddComponent<Quiet>();
    auto& child = s.world.Create("Child", &holder);
    child.transform().SetPosition({0, 0, 0});
    child.AddComponent<MeshRenderer>()->SetColor(Color::green());
    auto& off = s.Add<MeshRenderer>("Off", {5, 3, 0});
    off.gameObject().SetActive(false);
    auto& leaving = s.Add<MeshRenderer>("Leaving", {-5, -3, 0});
    // No world step runs between this call and the probes, so the renderer must already be skipped
    // while the frame that destroyed it is still current.
    s.world.scene().Destroy(leaving);

    EXPECT_EQ(s.PixelAt({-5, 3, -0.5f}), Flat(Color::red(), Vector3::back()));
    EXPECT_EQ(s.PixelAt({0, 0, -0.5f}), Flat(Color::green(), Vector3::back()));
    EXPECT_EQ(s.PixelAt({5, 3, -0.5f}), Color32::From(kBackground));
    EXPECT_EQ(s.PixelAt({-5, -3, -0.5f}), Color32::From(kBackground));
}

TEST(RenderComponents, MaterialBagAndGreyedVariantChangeTheColour) {
    FlatScene s;
    auto& box = s.Add<MeshRenderer>("Box", {0, 0, 0});
    box.SetColor(Color::red());
    // The block's colour wins over the renderer's own without replacing it, which is why clearing
    // the block further down brings red back. Greying applies to whichever colour won, here green.
    box.propertyBlock().SetColor(MaterialPropertyBlock::kBaseColor, Color::green());
    EXPECT_EQ(s.PixelAt({0, 0, -0.5f}), Flat(Color::green(), Vector3::back()));
    box.greyed = true;
    EXPECT_EQ(s.PixelAt({0, 0, -0.5f}), Flat(GreyedColor(Color::green()), Vector3::back()));
    box.propertyBlock().Clear();
    box.greyed = false;
    EXPECT_EQ(s.PixelAt({0, 0, -0.5f}), Flat(Color::red(), Vector3::back()));
}

TEST(RenderComponents, ParticlesEmitAtTheirRateStopAndFade) {
    FlatScene s;
    auto& fx = s.Add<ParticleSystem>("Sparks", {0, 0, 0});
    fx.rateOverTime = 16;
    fx.startLifetime = 0.5f;
    fx.startSpeed = 0;
    fx.startSize = 0.5f;
    fx.startColor = Color::white();
    EXPECT_TRUE(fx.isPlaying());  // plays on awake
    // 16 per second for 0.25 s gives 4 particles, and none has yet reached its 0.5 s lifetime.
    // Zero start speed keeps them at the origin, where the pixel is read.
    s.world.StepSeconds(0.25);
    EXPECT_EQ(fx.particleCount(), 4u);
    EXPECT_NE(s.PixelAt({0, 0, 0}), Color32::From(kBackground));
    // A plain stop ends emission but lets live particles age out: after another 0.5 s even the
    // youngest has used up its lifetime. Emit still works on a stopped system, and Stop(true)
    // removes live particles at once.
    fx.Stop();
    s.world.StepSeconds(0.5);
    EXPECT_EQ(fx.particleCount(), 0u);
    EXPECT_EQ(s.PixelAt({0, 0, 0}), Color32::From(kBackground));
    fx.Emit(3);
    EXPECT_EQ(fx.particleCount(), 3u);
    fx.Stop(true);
    EXPECT_EQ(fx.particleCount(), 0u);
}

TEST(RenderComponents, ParticlesStartAnywhereInTheirShapeRectangle) {
    FlatScene s;
    // Turned so the emitter's XZ plane faces the camera; its rectangle runs 4 units along x.
    auto& fx = s.Add<ParticleSystem>("Dust", {0, 0, 0});
    fx.transform().SetEulerAngles({-90, 0, 0});
    fx.playOnAwake = false;
    fx.startSpeed = 0;
    fx.startSize = 0.5f;
    fx.startLifetime = 10;
    fx.startColor = Color::white();
    fx.Emit(40);
    EXPECT_EQ(s.PixelAt({1.5f, 0, 0}), Color32::From(kBackground)) << "a point emitter";
    // Clears the 40 particles gathered at the origin, so the next probes see only those emitted
    // with the new shape.
    fx.Stop(true);
    // Start points now spread from -2 to 2 along x, which covers both probes at 1.5. Before,
    // particles 0.5 wide at a single point reached only 0.25 from the centre.
    fx.shapeScale = {4, 0, 1};
    fx.Emit(40);
    EXPECT_NE(s.PixelAt({1.5f, 0, 0}), Color32::From(kBackground));
    EXPECT_NE(s.PixelAt({-1.5f, 0, 0}), Color32::From(kBackground));
    EXPECT_EQ(s.PixelAt({0, 1.5f, 0}), Color32::From(kBackground)) << "no depth to the rectangle";
}

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

TEST(RenderComponents, WorldSpaceCanvasIsDrawnAndHitThroughTheMainCamera) {
    FlatScene s;
    s.camera->SetOrthographic(false);
    // A sign 4 x 3 units, standing at the origin facing the camera, turned a little.
    auto& sign = CreateUIObject(s.world.scene(), "Sign");
    auto* canvas = sign.AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::WorldSpace);
    sign.AddComponent<GraphicRaycaster>();
    auto& rt = static_cast<RectTransform&>(sign.transform());
    rt.SetSizeDelta({400, 300});
    rt.SetPosition({0, 0, 0});  // it was fitted to the screen while it was a screen-space canvas
    // Scales canvas units to world units: 400 x 300 becomes 4 x 3, and the 100 x 100 button
    // becomes 1 x 1.
    rt.SetLocalScale({0.01f, 0.01f, 0.01f});
    rt.SetLocalEulerAngles({0, 30, 0});
    auto& b = CreateUIObject(s.world.scene(), "Button", &sign);
    static_cast<RectTransform&>(b.transform()).SetSizeDelta({100, 100});
    b.AddComponent<Image>()->SetColor(Color::green());
    auto* button = b.AddComponent<Button>();
    int clicks = 0;
    // The lambda holds the counter by reference, so pointer events must be processed while this
    // scope is alive.
    button->onClick.AddListener(button, [&] { ++clicks; });
    s.world.Step();

    Vector3 centre = s.camera->WorldToScreenPoint({0, 0, 0});
    // Turned by 30 degrees, the button reaches about 0.43 units from the centre in x and the sign
    // about 1.73, so 1.2 falls between them.
    Vector3 beside = s.camera->WorldToScreenPoint({1.2f, 0, 0});  // on the sign, off the button
    EXPECT_EQ(s.PixelAt({0, 0, 0}), Color32::From(Color::green()));
    auto& events = EventSystem::Get();
    using Phase = EventSystem::PointerSample::Phase;
    // A click takes a press and a release from the same pointer id, here 0, over the same button;
    // they are sent as two separate batches.
    events.ProcessPointers({{0, {centre.x, centre.y}, Phase::Began}});
    events.ProcessPointers({{0, {centre.x, centre.y}, Phase::Ended}});
    EXPECT_EQ(clicks, 1);
    // The sign carries a canvas and a raycaster but no graphic of its own, so a ray that misses
    // the button finds nothing to hit.
    EXPECT_EQ(events.RaycastTopmost({beside.x, beside.y}), nullptr);
}
