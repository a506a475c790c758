#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>
#include <set>

#include "../ui/UITestScene.h"
#include "engine/platform/Screen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/SdlTextures.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/GeometrySink.h"
#include "engine/render/VertexColorMesh.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

using namespace engine;
using uitest::UIScene;

namespace {

constexpr int kW = 320, kH = 180;

// A camera 10 units back and 5 up, looking at the origin, 60 degrees high.
RenderView ViewFrom(Transform& camera) {
    RenderView v;
    v.worldToCamera = camera.worldToLocalMatrix();
    v.projection = Matrix4x4::Perspective(60.f, static_cast<float>(kW) / kH, 0.3f, 500.f);
    v.pixelRect = Rect(0, 0, kW, kH);
    v.position = camera.position();
    v.forward = camera.forward();
    v.right = camera.right();
    v.background = Color::blue();
    return v;
}

Color32 At(const Framebuffer& fb, Vector2 p) { return fb.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)); }

// A world of a green ground (20x20, lying flat) and a red unit box standing on it.
struct WorldScene {
    testsupport::TestWorld world;
    Transform* camera;
    MeshRenderer* ground;
    MeshRenderer* box;
    WorldScene() {
        auto& g = world.Create("Ground");
        g.transform().SetLocalEulerAngles({90, 0, 0});
        ground = g.AddComponent<MeshRenderer>();
        ground->mesh = PrimitiveType::Quad;
        ground->size = {20, 20, 1};
        ground->SetColor(Color(0.2f, 0.7f, 0.2f, 1.f));
        auto& b = world.Create("Box");
        b.transform().SetPosition({0, 0.5f, 0});
        box = b.AddComponent<MeshRenderer>();
        box->SetColor(Color::red());
        camera = &world.Create("Camera").transform();
        camera->SetPosition({0, 5, -10});
        camera->LookAt({0, 0, 0});
    }
};

// Draws another renderer's geometry with every quad given as its two triangles.
class QuadsAsTriangles : public RenderComponent {
public:
    const RenderComponent* source = nullptr;
    void EmitGeometry(GeometrySink& sink) const override {
        struct Split final : GeometrySink {
            GeometrySink& to;
            explicit Split(GeometrySink& t) : to(t) {}
            void Triangle(const Vertex& a, const Vertex& b, const Vertex& c, Vector3 n, const Surface& s) override { to.Triangle(a, b, c, n, s); }
            void Point(Vector3 p, float size, Color c) override { to.Point(p, size, c); }
            void Line(Vector3 a, Vector3 b, float wa, float wb, Color ca, Color cb) override { to.Line(a, b, wa, wb, ca, cb); }
            float PixelsAcross(Vector3 at, float size) const override { return to.PixelsAcross(at, size); }
        } split(sink);
        source->EmitGeometry(split);
    }
};

Color32 Shaded(Color c, Vector3 normal) {
    float s = Rasterizer::Shade(normal);
    return Color32::From({c.r * s, c.g * s, c.b * s, 1.f});
}

} // namespace

TEST(Rasterizer, WorldDrawsWithDepthCullingAndFlatShading) {
    WorldScene s;
    Framebuffer fb;
    fb.Resize(kW, kH);
    Rasterizer r(fb);
    RenderView view = ViewFrom(*s.camera);
    r.DrawWorld(s.world.scene(), view, nullptr);

    Vector2 groundPoint, boxTop, sky;
    ASSERT_TRUE(ProjectToScreen(view, {4, 0, 3}, groundPoint));
    ASSERT_TRUE(ProjectToScreen(view, {0, 1, 0}, boxTop));  // the box's top face centre
    EXPECT_EQ(At(fb, groundPoint), Shaded(s.ground->color(), Vector3::up()));
    EXPECT_EQ(At(fb, boxTop + Vector2(0, -1)), Shaded(Color::red(), Vector3::up()));
    // The front face, below the top: same red, less light (it faces away from the light).
    Vector2 boxFront;
    ASSERT_TRUE(ProjectToScreen(view, {0, 0.5f, -0.5f}, boxFront));
    EXPECT_EQ(At(fb, boxFront), Shaded(Color::red(), Vector3::back()));
    EXPECT_EQ(fb.GetPixel(kW / 2, kH - 2), Color32::From(Color::blue()));
    // Seen from the front and above, the back, bottom, left and right faces of the box turn away.
    EXPECT_EQ(r.trianglesCulled, 4 * 2);

    // The box stands in front of the ground: moving it behind the horizon hides it.
    s.box->transform().SetPosition({0, -5, 0});
    fb.Clear({});
    r.DrawWorld(s.world.scene(), view, nullptr);
    EXPECT_EQ(At(fb, boxFront), Shaded(s.ground->color(), Vector3::up()));
}

TEST(Rasterizer, NearPlaneClipsGeometryThatReachesBehindTheCamera) {
    WorldScene s;
    // Low over the ground, looking along it: the quad runs far behind the camera.
    s.camera->SetPosition({0, 1, 0});
    s.camera->LookAt({0, 0.5f, 5});
    s.box->SetEnabled(false);
    Framebuffer fb;
    fb.Resize(kW, kH);
    Rasterizer r(fb);
    RenderView view = ViewFrom(*s.camera);
    r.DrawWorld(s.world.scene(), view, nullptr);
    Color32 ground = Shaded(s.ground->color(), Vector3::up());
    // Every pixel of the bottom rows is ground; the top rows are sky (nothing smeared across).
    for (int x = 0; x < kW; x += 7) {
        EXPECT_EQ(fb.GetPixel(x, 1), ground) << x;
        EXPECT_EQ(fb.GetPixel(x, kH - 2), Color32::From(Color::blue())) << x;
    }
}

namespace {

// The software renderer with no camera: black, then the UI.
struct UIRender {
    SoftwareRenderer renderer;
    const Framebuffer& fb = *renderer.framebuffer();
    SdlTextures& textures = renderer.textures();
    UIRender() { renderer.emptyColor = Color::black(); }
    void Draw(Scene& scene) { renderer.Render(scene); }
};

bool Near(Color32 a, Color32 b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

} // namespace

TEST(UIRendering, ImagesFillClipAndFadeInDrawOrder) {
    UIScene ui;
    Screen::SetSize(kW, kH);
    ui.world.Step();
    auto& back = ui.ImageAt("Back", Rect(10, 10, 100, 50));
    back.SetColor(Color::red());
    auto& front = ui.ImageAt("Front", Rect(60, 30, 100, 50));
    front.SetColor(Color::green());
    auto& bar = ui.ImageAt("Bar", Rect(10, 100, 100, 20));
    bar.SetColor(Color::white());
    bar.type = Image::Type::Filled;
    bar.fillMethod = Image::FillMethod::Horizontal;
    bar.SetFillAmount(0.25f);
    auto& faded = ui.ImageAt("Faded", Rect(200, 10, 50, 50));
    faded.SetColor(Color::white());
    faded.gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    auto& view = ui.Element("View", Rect(200, 100, 40, 40));
    view.AddComponent<RectMask>();
    ui.ImageAt("Clipped", Rect(-20, -20, 100, 100), &view).SetColor(Color::yellow());
    auto& grey = ui.ImageAt("Grey", Rect(260, 10, 40, 40));
    grey.SetColor(Color::red());
    grey.SetMaterial(UIMaterial::Greyed);

    UIRender render;
    render.Draw(ui.world.scene());
    const Framebuffer& fb = render.fb;
    EXPECT_EQ(fb.GetPixel(20, 20), Color32::From(Color::red()));
    EXPECT_EQ(fb.GetPixel(70, 40), Color32::From(Color::green()));  // the overlap: the later one on top
    EXPECT_EQ(fb.GetPixel(15, 110), Color32::From(Color::white()));
    EXPECT_EQ(fb.GetPixel(50, 110), Color32::From(Color::black()));  // past the quarter fill
    EXPECT_TRUE(Near(fb.GetPixel(225, 35), Color32{128, 128, 128, 255}));
    EXPECT_EQ(fb.GetPixel(205, 105), Color32::From(Color::yellow()));
    EXPECT_EQ(fb.GetPixel(190, 105), Color32::From(Color::black()));  // outside the mask
    EXPECT_EQ(fb.GetPixel(245, 145), Color32::From(Color::black()));
    EXPECT_EQ(fb.GetPixel(280, 30), Color32::From(GreyedColor(Color::red())));
}

TEST(UIRendering, RichTextDrawsItsRunsInTheirColours) {
    UIScene ui;
    Screen::SetSize(kW, kH);
    ui.world.Step();
    auto& label = *ui.Element("Label", Rect(10, 100, 300, 60)).AddComponent<Text>();
    label.fontSize = 40;
    label.SetColor(Color::white());
    label.SetText("<color=#FF0000>RRRR</color> <color=#0000FF>BBBB</color>");
    UIRender render;
    ASSERT_TRUE(render.textures.fontAvailable());
    render.Draw(ui.world.scene());

    // Count strongly red and strongly blue pixels in the left and right halves of the text.
    int redLeft = 0, blueLeft = 0, redRight = 0, blueRight = 0;
    float split = 10.f + label.preferredWidth() * 0.5f;
    for (int y = 100; y < 160; ++y) {
        for (int x = 10; x < 310; ++x) {
            Color32 p = render.fb.GetPixel(x, y);
            bool red = p.r > 200 && p.b < 60, blue = p.b > 200 && p.r < 60;
            (x < split ? redLeft : redRight) += red;
            (x < split ? blueLeft : blueRight) += blue;
        }
    }
    EXPECT_GT(redLeft, 100);
    EXPECT_GT(blueRight, 100);
    EXPECT_EQ(redRight, 0);
    EXPECT_EQ(blueLeft, 0);
    // The glyphs sit at the top of the label (upper-left alignment): nothing drawn below it.
    for (int x = 0; x < kW; ++x) EXPECT_EQ(render.fb.GetPixel(x, 95), Color32::From(Color::black()));
    // Drawing it again reuses the cached image.
    render.Draw(ui.world.scene());
    EXPECT_EQ(render.textures.cachedTextCount(), 1u);
}

TEST(UIRendering, SpritesLoadFromTheAssetsUprightAndGiveTheirNativeSize) {
    UIScene ui;
    Screen::SetSize(kW, kH);
    // A 30x20 flag: red on top, blue below.
    Framebuffer flag;
    flag.Resize(30, 20);
    for (int y = 0; y < 20; ++y) {
        Color32 c = Color32::From(y >= 10 ? Color::red() : Color::blue());
        for (int x = 0; x < 30; ++x) {
            uint8_t* p = flag.Row(y) + x * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    std::filesystem::create_directories(ui.world.TempDir() + "/resources/Icons");
    std::string error;
    ASSERT_TRUE(WritePng(flag, ui.world.TempDir() + "/resources/Icons/Flag.png", error)) << error;

    SoftwareRenderer renderer(ui.world.TempDir());
    renderer.emptyColor = Color::black();
    auto& image = ui.ImageAt("Flag", Rect(100, 100, 10, 10));
    image.SetSprite("Icons/Flag");
    renderer.Render(ui.world.scene());  // the renderer tells the UI how big sprites are
    image.SetNativeSize();
    EXPECT_EQ(image.rectTransform().rect().size(), Vector2(30, 20));
    EXPECT_FLOAT_EQ(image.preferredWidth(), 30.f);
    image.rectTransform().SetSizeDelta({60, 40});
    renderer.Render(ui.world.scene());
    const Framebuffer& fb = *renderer.framebuffer();
    EXPECT_EQ(fb.GetPixel(130, 135), Color32::From(Color::red()));
    EXPECT_EQ(fb.GetPixel(130, 105), Color32::From(Color::blue()));
    // Tinted by the image's colour.
    image.SetColor(Color(0.5f, 0.5f, 0.5f, 1.f));
    renderer.Render(ui.world.scene());
    EXPECT_EQ(fb.GetPixel(130, 135), Color32::From({0.5f, 0.f, 0.f, 1.f}));
}

namespace {

// A PNG of one colour under <dir>/resources/<path>.png, for sprites.
void WriteSprite(const std::string& dir, const std::string& path, int w, int h, Color c) {
    Framebuffer image;
    image.Resize(w, h);
    image.Clear(Color32::From(c));
    std::filesystem::create_directories(std::filesystem::path(dir + "/resources/" + path).parent_path());
    std::string error;
    ASSERT_TRUE(WritePng(image, dir + "/resources/" + path + ".png", error)) << error;
}

// The distinct colours of the pixels in [x0, x1) x [y0, y1).
std::set<uint32_t> ColoursIn(const Framebuffer& fb, int x0, int y0, int x1, int y1) {
    std::set<uint32_t> colours;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) colours.insert(fb.GetPixel(x, y).Packed());
    return colours;
}

// An orthographic camera straight above the origin, looking down, 10 units across the short side.
RenderView TopView() {
    RenderView v;
    Matrix4x4 lookDown = Matrix4x4::Rotate(Quaternion::Euler({90, 0, 0}));
    Matrix4x4 place = Matrix4x4::Translate({0, 10, 0}) * lookDown;
    v.worldToCamera = place.inverse();
    v.projection = Matrix4x4::Ortho(-5.f * kW / kH, 5.f * kW / kH, -5.f, 5.f, 0.3f, 100.f);
    v.pixelRect = Rect(0, 0, kW, kH);
    v.orthographic = true;
    v.position = {0, 10, 0};
    v.forward = {0, -1, 0};
    v.right = {1, 0, 0};
    v.background = Color::black();
    return v;
}

} // namespace

TEST(Rasterizer, TrianglesSharingEdgesCoverThemOnceWithoutGaps) {
    // Translucent surfaces show a doubled blend wherever two triangles both draw a pixel, and the
    // background wherever neither does: inside each shape every pixel must match.
    struct Case {
        const char* name;
        bool sprite;  // a sprite's quad is two textured triangles; a cylinder's cap a fan of sixteen
    };
    for (Case c : {Case{"sprite", true}, Case{"cylinder cap", false}}) {
        SCOPED_TRACE(c.name);
        testsupport::TestWorld world;
        WriteSprite(world.TempDir(), "Fx/White", 8, 8, Color::white());
        SdlTextures textures(world.TempDir());
        auto& o = world.Create("Shape");
        if (c.sprite) {
            o.transform().SetEulerAngles({90, 20, 0});  // lying flat, turned so the diagonal is not axis-aligned
            auto* sprite = o.AddComponent<SpriteRenderer>();
            sprite->SetSprite("Fx/White");
            sprite->size = {6, 6};
            sprite->SetColor({1.f, 0.5f, 0.2f, 0.5f});
        } else {
            auto* cylinder = o.AddComponent<MeshRenderer>();
            cylinder->mesh = PrimitiveType::Cylinder;
            cylinder->size = {8, 1, 8};
            cylinder->SetColor({0.2f, 0.6f, 1.f, 0.5f});
        }
        Framebuffer fb;
        fb.Resize(kW, kH);
        Rasterizer r(fb);
        RenderView view = TopView();
        r.DrawWorld(world.scene(), view, &textures);
        // Well inside the shape (a square of 4 units about the centre, 72 pixels).
        std::set<uint32_t> inside = ColoursIn(fb, kW / 2 - 30, kH / 2 - 30, kW / 2 + 30, kH / 2 + 30);
        EXPECT_EQ(inside.size(), 1u);
        EXPECT_NE(*inside.begin(), Color32::From(Color::black()).Packed());
    }
}

TEST(Rasterizer, NearPlaneCutsTexturedTrianglesToo) {
    // A textured ground is drawn as separate triangles, each cut where it passes behind the eye.
    testsupport::TestWorld world;
    WriteSprite(world.TempDir(), "Fx/White", 8, 8, Color::white());
    SdlTextures textures(world.TempDir());
    auto& ground = world.Create("Ground");
    ground.transform().SetEulerAngles({90, 0, 0});
    auto* sprite = ground.AddComponent<SpriteRenderer>();
    sprite->SetSprite("Fx/White");
    sprite->size = {40, 40};
    sprite->SetColor(Color::green());
    auto& camera = world.Create("Camera").transform();
    camera.SetPosition({0, 1, 0});
    camera.LookAt({0, 0.5f, 5});
    Framebuffer fb;
    fb.Resize(kW, kH);
    Rasterizer r(fb);
    RenderView view = ViewFrom(camera);
    r.DrawWorld(world.scene(), view, &textures);
    for (int x = 0; x < kW; x += 7) {
        EXPECT_EQ(fb.GetPixel(x, 1), Color32::From(Color::green())) << x;
        EXPECT_EQ(fb.GetPixel(x, kH - 2), Color32::From(Color::blue())) << x;
    }
}

TEST(Rasterizer, ViewsAndTranslucencyLayerOverWhatIsAlreadyDrawn) {
    // A view that does not clear is depth-tested against the one drawn before it; a translucent
    // box blends over the sky behind it.
    WorldScene s;
    s.box->gameObject().SetLayer(5);
    Framebuffer fb;
    fb.Resize(kW, kH);
    Rasterizer r(fb);
    RenderView ground = ViewFrom(*s.camera), boxes = ground;
    ground.cullingMask = ~(1 << 5);
    boxes.cullingMask = 1 << 5;
    boxes.clear = false;
    struct Case {
        float boxY;  // standing on the ground, or sunk below it
        Color32 expected;
    };
    for (Case c : {Case{0.5f, Shaded(Color::red(), Vector3::back())}, Case{-3.f, Shaded(s.ground->color(), Vector3::up())}}) {
        s.box->transform().SetPosition({0, c.boxY, 0});
        Vector2 boxFront;
        ASSERT_TRUE(ProjectToScreen(ground, {0, c.boxY, -0.5f}, boxFront));
        r.DrawWorld(s.world.scene(), ground, nullptr);
        r.DrawWorld(s.world.scene(), boxes, nullptr);
        EXPECT_EQ(At(fb, boxFront), c.expected) << c.boxY;
    }

    s.box->transform().SetPosition({0, 3.5f, 0});
    s.box->SetColor({1.f, 0.f, 0.f, 0.5f});
    Vector2 overSky;
    ASSERT_TRUE(ProjectToScreen(ground, {0, 4.f, 0.f}, overSky));
    r.DrawWorld(s.world.scene(), ViewFrom(*s.camera), nullptr);
    Color32 p = At(fb, overSky);
    EXPECT_GT(p.r, 100);
    EXPECT_GT(p.b, 100);
    EXPECT_EQ(fb.GetPixel(kW / 2, kH - 2), Color32::From(Color::blue()));
}

// A translucent box blends over what lies behind it in this frame (the ground, the sky), never over
// what the framebuffer held before: framebuffers holding different old pixels come out the same,
// and none of the old pixels shows.
TEST(Rasterizer, TranslucencyBlendsOverThisFramesPictureNotTheOldPixels) {
    WorldScene s;
    s.box->transform().SetPosition({0, 1.5f, 0});
    s.box->transform().SetLocalScale({6, 4, 1});
    s.box->SetColor({1.f, 0.f, 0.f, 0.5f});
    const Color32 old[] = {Color32::From(Color(1.f, 0.f, 1.f, 1.f)), Color32::From(Color(0.f, 1.f, 1.f, 1.f))};
    std::vector<uint32_t> drawn[2];
    for (int i = 0; i < 2; ++i) {
        Framebuffer fb;
        fb.Resize(kW, kH);
        for (int y = 0; y < kH; ++y) std::fill_n(fb.Pixels(y), kW, old[i].Packed());
        Rasterizer r(fb);
        r.DrawWorld(s.world.scene(), ViewFrom(*s.camera), nullptr);
        for (int y = 0; y < kH; ++y) drawn[i].insert(drawn[i].end(), fb.Pixels(y), fb.Pixels(y) + kW);
    }
    EXPECT_EQ(drawn[0], drawn[1]);
    for (const Color32& o : old) EXPECT_EQ(std::count(drawn[0].begin(), drawn[0].end(), o.Packed()), 0);
    // The box shows over both: red blended over the green ground and over the blue sky.
    std::set<uint32_t> tones(drawn[0].begin(), drawn[0].end());
    EXPECT_GE(tones.size(), 4u) << "sky, ground, and the box over each";
}

TEST(UIRendering, RotatedImagesGoThroughTheirProjectiveMap) {
    UIScene ui;
    Screen::SetSize(kW, kH);
    ui.world.Step();
    // A square turned 45 degrees: a diamond inside its old outline.
    auto& diamond = ui.ImageAt("Diamond", Rect(40, 40, 80, 80));
    diamond.SetColor(Color::red());
    auto& drt = UIScene::RectOf(diamond.gameObject());
    drt.SetPivot({0.5f, 0.5f});
    drt.SetAnchoredPosition({80, 80});
    drt.SetLocalEulerAngles({0, 0, 45});
    // A flag, red over blue, turned a quarter counter-clockwise: red on the left.
    std::filesystem::create_directories(ui.world.TempDir() + "/resources/Icons");
    Framebuffer flag;
    flag.Resize(30, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) flag.Pixels(y)[x] = Color32::From(y >= 10 ? Color::red() : Color::blue()).Packed();
    std::string error;
    ASSERT_TRUE(WritePng(flag, ui.world.TempDir() + "/resources/Icons/Flag.png", error)) << error;
    auto& turned = ui.ImageAt("Turned", Rect(200, 60, 60, 40));
    turned.SetSprite("Icons/Flag");
    auto& trt = UIScene::RectOf(turned.gameObject());
    trt.SetPivot({0.5f, 0.5f});
    trt.SetAnchoredPosition({230, 80});
    trt.SetLocalEulerAngles({0, 0, 90});

    SoftwareRenderer renderer(ui.world.TempDir());
    renderer.emptyColor = Color::black();
    renderer.Render(ui.world.scene());
    const Framebuffer& fb = *renderer.framebuffer();
    EXPECT_EQ(fb.GetPixel(80, 80), Color32::From(Color::red()));
    EXPECT_EQ(fb.GetPixel(80, 130), Color32::From(Color::red()));  // the top point, past the old outline
    EXPECT_EQ(fb.GetPixel(45, 45), Color32::From(Color::black()));  // the old corner, now outside
    EXPECT_EQ(fb.GetPixel(218, 80), Color32::From(Color::red()));
    EXPECT_EQ(fb.GetPixel(242, 80), Color32::From(Color::blue()));
    // 60 x 40 turned to 40 x 60.
    EXPECT_EQ(fb.GetPixel(205, 80), Color32::From(Color::black()));
    EXPECT_NE(fb.GetPixel(230, 105), Color32::From(Color::black()));
    EXPECT_EQ(fb.GetPixel(230, 112), Color32::From(Color::black()));
}

TEST(UIRendering, MasksClipImagesAndTextsAtTheirEdges) {
    // A mask's edges fall between pixel centres: a pixel is inside when its centre is in
    // [min, max), whatever is drawn there.
    UIScene ui;
    Screen::SetSize(kW, kH);
    ui.world.Step();
    auto& view = ui.Element("View", Rect(100.3f, 50.6f, 40.4f, 30.f));
    view.AddComponent<RectMask>();
    ui.ImageAt("Solid", Rect(-20, -10, 200, 15), &view).SetColor(Color::green());
    auto& label = *ui.Element("Label", Rect(-20, 8, 200, 40), &view).AddComponent<Text>();
    label.fontSize = 40;
    label.SetColor(Color::white());
    label.SetText("MMMMMMMMMMMM");
    UIRender render;
    render.Draw(ui.world.scene());
    const Framebuffer& fb = render.fb;
    struct Column {
        int x;
        bool inside;
    };
    for (Column c : {Column{99, false}, Column{100, true}, Column{140, true}, Column{141, false}}) {
        EXPECT_EQ(fb.GetPixel(c.x, 55) == Color32::From(Color::green()), c.inside) << c.x;
        bool glyphs = false;
        for (int y = 60; y < 81; ++y) glyphs = glyphs || fb.GetPixel(c.x, y) != Color32::From(Color::black());
        if (!c.inside) {
            EXPECT_FALSE(glyphs) << c.x;
        }
    }
    EXPECT_EQ(fb.GetPixel(120, 50), Color32::From(Color::black()));  // below the mask (centre 50.5 < 50.6)
    EXPECT_EQ(fb.GetPixel(120, 51), Color32::From(Color::green()));
    EXPECT_NE(ColoursIn(fb, 100, 60, 141, 81).size(), 1u);  // the glyphs do show inside
}

TEST(UIRendering, FilledImagesShowExactlyWhatTheirFillCovers) {
    struct Case {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, true, 0.5f}, {Image::FillMethod::Horizontal, 1, true, 0.3f},
        {Image::FillMethod::Vertical, 0, true, 0.5f},   {Image::FillMethod::Vertical, 1, true, 0.3f},
        {Image::FillMethod::Radial90, 2, true, 0.5f},   {Image::FillMethod::Radial180, 1, false, 0.3f},
        {Image::FillMethod::Radial360, 0, true, 0.5f},  {Image::FillMethod::Radial360, 3, false, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.method) << " origin " << c.origin << " at " << c.amount);
        UIScene ui;
        Screen::SetSize(kW, kH);
        ui.world.Step();
        auto& bar = ui.ImageAt("Bar", Rect(50, 50, 64, 48));
        bar.SetColor(Color::white());
        bar.type = Image::Type::Filled;
        bar.fillMethod = c.method;
        bar.fillOrigin = c.origin;
        bar.fillClockwise = c.clockwise;
        bar.SetFillAmount(c.amount);
        UIRender render;
        render.Draw(ui.world.scene());
        int wrong = 0, drawn = 0;
        for (int y = 45; y < 103; ++y) {
            for (int x = 45; x < 119; ++x) {
                Vector2 uv((static_cast<float>(x) + 0.5f - 50.f) / 64.f, (static_cast<float>(y) + 0.5f - 50.f) / 48.f);
                bool inRect = uv.x >= 0.f && uv.x <= 1.f && uv.y >= 0.f && uv.y <= 1.f;
                bool expected = inRect && bar.FillCovers(uv);
                bool white = render.fb.GetPixel(x, y) == Color32::From(Color::white());
                wrong += expected != white;
                drawn += white;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(drawn, 0);
    }
}

// A rasteriser keeps a still renderer's polygons from frame to frame: whatever changes between two
// frames, the second must come out exactly as a rasteriser drawing it for the first time draws it.
TEST(Rasterizer, KeptGeometryNeverShowsAStaleFrame) {
    struct Case {
        const char* change;
        std::function<void(WorldScene&)> apply;
    };
    const std::vector<Case> cases = {
        {"nothing", [](WorldScene&) {}},
        {"colour", [](WorldScene& s) { s.box->SetColor(Color::yellow()); }},
        {"colour through the property bag",
         [](WorldScene& s) {
             MaterialPropertyBlock bag;
             bag.SetColor(MaterialPropertyBlock::kBaseColor, Color(0.f, 1.f, 1.f, 1.f));
             s.box->SetPropertyBlock(bag);
         }},
        {"greyed", [](WorldScene& s) { s.box->greyed = true; }},
        {"size", [](WorldScene& s) { s.box->size = {2, 1, 1}; }},
        {"centre", [](WorldScene& s) { s.box->center = {0.5f, 0, 0}; }},
        {"mesh", [](WorldScene& s) { s.box->mesh = PrimitiveType::Sphere; }},
        {"moved", [](WorldScene& s) { s.box->transform().SetPosition({1, 0.5f, 0}); }},
        {"turned", [](WorldScene& s) { s.box->transform().SetEulerAngles({0, 30, 0}); }},
        {"parent moved",
         [](WorldScene& s) {
             auto& holder = s.world.Create("Holder");
             s.box->gameObject().SetParent(&holder);
             holder.transform().SetPosition({-1, 0, 1});
         }},
        {"hidden", [](WorldScene& s) { s.box->visible = false; }},
        {"two apart, with what stands between them unchanged",
         [](WorldScene& s) {
             s.box->transform().SetPosition({0.5f, 0.5f, 0});
             auto& other = s.world.Create("FarLeft");
             other.transform().SetPosition({-9, 0.5f, 0});
             other.AddComponent<MeshRenderer>()->SetColor(Color(1.f, 0.f, 1.f, 1.f));
         }},
        {"camera moved", [](WorldScene& s) { s.camera->SetPosition({2, 5, -10}); }},
        {"destroyed and another made", [](WorldScene& s) {
             s.world.scene().Destroy(s.box->gameObject());
             s.world.Step();
             auto& other = s.world.Create("Other");
             other.transform().SetPosition({-2, 0.5f, 0});
             other.AddComponent<MeshRenderer>()->SetColor(Color(1.f, 0.f, 1.f, 1.f));
         }},
    };
    for (const Case& c : cases) {
        WorldScene s;
        Framebuffer kept, fresh;
        kept.Resize(kW, kH);
        fresh.Resize(kW, kH);
        Rasterizer warm(kept);
        warm.keepDepth = false;  // one view a frame: what is kept is used
        warm.DrawWorld(s.world.scene(), ViewFrom(*s.camera), nullptr);
        c.apply(s);
        warm.DrawWorld(s.world.scene(), ViewFrom(*s.camera), nullptr);
        Rasterizer cold(fresh);
        cold.keepDepth = false;
        cold.DrawWorld(s.world.scene(), ViewFrom(*s.camera), nullptr);
        EXPECT_EQ(warm.trianglesDrawn, cold.trianglesDrawn) << c.change;
        EXPECT_TRUE(std::equal(kept.data(), kept.data() + kW * kH * 4, fresh.data())) << c.change;
    }
}

// The world's pixels are kept between frames and only what changed is filled again; the UI drawn
// over them in between, and anything else written to the framebuffer, must not show through.
TEST(Rasterizer, KeptWorldPixelsComeBackWhereTheUIOrAnyoneElseDrewOverThem) {
    WorldScene s;
    auto& canvas = engine::CreateUIObject(s.world.scene(), "Canvas");
    canvas.AddComponent<Canvas>();
    auto& panel = engine::CreateUIObject(s.world.scene(), "Panel", &canvas);
    auto& rt = static_cast<RectTransform&>(panel.transform());
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta({120, 60});
    rt.SetAnchoredPosition({100, 60});
    panel.AddComponent<Image>()->SetColor(Color::black());
    s.world.Step();

    Framebuffer kept, fresh;
    kept.Resize(kW, kH);
    fresh.Resize(kW, kH);
    Rasterizer warm(kept), cold(fresh);
    warm.keepDepth = cold.keepDepth = false;  // one view a frame, as the renderer draws the camp
    cold.DrawWorld(s.world.scene(), ViewFrom(*s.camera), nullptr);
    auto same = [&] { return std::equal(kept.data(), kept.data() + kW * kH * 4, fresh.data()); };

    warm.DrawWorld(s.world.scene(), ViewFrom(*s.camera), nullptr);
    warm.DrawUI(BuildUIDrawList(s.world.scene(), nullptr), nullptr);
    EXPECT_FALSE(same()) << "the panel is drawn";
    warm.DrawWorld(s.world.scene(), ViewFrom(*s.camera), nullptr);
    EXPECT_GT(warm.bandsReused, 0) << "nothing changed: the world is copied back";
    EXPECT_TRUE(same()) << "under the panel the world is back";

    warm.Clear(Color::white());
    warm.DrawWorld(s.world.scene(), ViewFrom(*s.camera), nullptr);
    EXPECT_EQ(warm.bandsReused, 0) << "a cleared framebuffer is drawn anew";
    EXPECT_TRUE(same());
}

// With the UI planned before the world, a tile where neither the world nor the plain UI over it
// changed is left as the last frame finished it, and one that an opaque quad paints over is not
// filled at all, nor painted by the quads before it; whatever changes, the frame must come out as
// one drawn from nothing.
TEST(Rasterizer, TilesLeftFinishedUnderAnUnchangedUIMatchAFreshFrame) {
    struct Scene2D {
        Image& veil;
        RectTransform& bar;
        Image& letterbox;
        Color& background;  // the camera's
    };
    struct Case {
        const char* change;
        std::function<void(WorldScene&, Scene2D&)> apply;
        int frames = 1;  // how many frames in a row it is applied
    };
    const std::vector<Case> cases = {
        {"nothing", [](WorldScene&, Scene2D&) {}},
        {"the box moved", [](WorldScene& s, Scene2D&) { s.box->transform().SetPosition({1, 0.5f, 0}); }},
        {"the box moving on, frame after frame",
         [](WorldScene& s, Scene2D&) { s.box->transform().SetPosition(s.box->transform().position() + Vector3(0.4f, 0.f, 0.f)); }, 3},
        {"the box moving on, then standing under a new veil",
         [walked = 0](WorldScene& s, Scene2D& ui) mutable {
             if (++walked <= 3) s.box->transform().SetPosition(s.box->transform().position() + Vector3(0.4f, 0.f, 0.f));
             else ui.veil.SetColor({0.2f, 0.f, 0.f, 0.5f});
         },
         5},
        {"the veil's colour", [](WorldScene&, Scene2D& ui) { ui.veil.SetColor({0.f, 0.f, 0.3f, 0.5f}); }},
        {"the bar moved", [](WorldScene&, Scene2D& ui) { ui.bar.SetAnchoredPosition({30, 100}); }},
        {"the veil gone", [](WorldScene&, Scene2D& ui) { ui.veil.gameObject().SetActive(false); }},
        {"the camera moved", [](WorldScene& s, Scene2D&) { s.camera->SetPosition({2, 5, -10}); }},
        {"the camera's background", [](WorldScene&, Scene2D& ui) { ui.background = Color::white(); }},
        {"the letterbox gone", [](WorldScene&, Scene2D& ui) { ui.letterbox.gameObject().SetActive(false); }},
        {"the letterbox's colour", [](WorldScene&, Scene2D& ui) { ui.letterbox.SetColor({0.3f, 0.f, 0.f, 1.f}); }},
        {"the letterbox see-through", [](WorldScene&, Scene2D& ui) { ui.letterbox.SetColor({0.f, 0.f, 0.f, 0.5f}); }},
        {"the letterbox taller",
         [](WorldScene&, Scene2D& ui) { static_cast<RectTransform&>(ui.letterbox.transform()).SetSizeDelta({0, 90}); }},
        {"the box moved out from under the letterbox", [](WorldScene& s, Scene2D&) { s.box->transform().SetPosition({0, -2.5f, -4}); }},
    };
    for (const Case& c : cases) {
        WorldScene s;
        auto& canvas = engine::CreateUIObject(s.world.scene(), "Canvas");
        canvas.AddComponent<Canvas>();
        // A veil over the whole screen, as a cutscene darkens the camp, and a bar across part of it.
        auto& veilObject = engine::CreateUIObject(s.world.scene(), "Veil", &canvas);
        static_cast<RectTransform&>(veilObject.transform()).Stretch();
        Image& veil = *veilObject.AddComponent<Image>();
        veil.SetColor({0.f, 0.f, 0.f, 0.4f});
        // An opaque bar along the bottom, over whole tiles and part of one more, as a cutscene's
        // frame hides the world.
        auto& boxObject = engine::CreateUIObject(s.world.scene(), "Letterbox", &canvas);
        auto& boxRect = static_cast<RectTransform&>(boxObject.transform());
        boxRect.SetAnchors({0, 0}, {1, 0});
        boxRect.SetPivot({0.5f, 0});
        boxRect.SetSizeDelta({0, 40});
        Image& letterbox = *boxObject.AddComponent<Image>();
        letterbox.SetColor(Color::black());
        auto& barObject = engine::CreateUIObject(s.world.scene(), "Bar", &canvas);
        auto& bar = static_cast<RectTransform&>(barObject.transform());
        bar.SetAnchors({0, 0}, {0, 0});
        bar.SetPivot({0, 0});
        bar.SetSizeDelta({150, 30});
        bar.SetAnchoredPosition({100, 20});
        barObject.AddComponent<Image>()->SetColor({1.f, 0.8f, 0.2f, 0.7f});
        s.world.Step();
        Color background = Color::blue();
        Scene2D ui{veil, bar, letterbox, background};
        auto view = [&] {
            RenderView v = ViewFrom(*s.camera);
            v.background = background;
            return v;
        };

        Framebuffer kept;
        kept.Resize(kW, kH);
        Rasterizer warm(kept);
        warm.keepDepth = false;  // one view a frame, as the renderer draws the camp
        auto frame = [&] {
            warm.PlanUI(BuildUIDrawList(s.world.scene(), nullptr), nullptr);
            warm.DrawWorld(s.world.scene(), view(), nullptr);
            warm.DrawPlannedUI();
        };
        auto matchesAFreshFrame = [&] {
            Framebuffer fresh;
            fresh.Resize(kW, kH);
            Rasterizer cold(fresh);
            cold.keepDepth = false;
            cold.DrawWorld(s.world.scene(), view(), nullptr);
            // Painted by a rasteriser that keeps no tiles: every quad over every pixel.
            Rasterizer painter(fresh);
            painter.DrawUI(BuildUIDrawList(s.world.scene(), nullptr), nullptr);
            return std::equal(kept.data(), kept.data() + kW * kH * 4, fresh.data());
        };
        frame();
        frame();  // the tiles are left finished from here on
        for (int i = 0; i < c.frames; ++i) {
            c.apply(s, ui);
            s.world.Step();
            frame();
            EXPECT_TRUE(matchesAFreshFrame()) << c.change << ", frame " << i + 1;
        }
        frame();
        EXPECT_TRUE(matchesAFreshFrame()) << c.change << ", a frame later";
        frame();
        EXPECT_TRUE(matchesAFreshFrame()) << c.change << ", two frames later";
    }
}

// A veil of fog over the world, partly lifted: its cells of one colour are drawn as quads, and
// they must cover exactly the pixels their two triangles covered, edges, blends and depth tests
// alike, seen straight down and at a slant.
TEST(Rasterizer, FogCellsDrawnAsQuadsCoverWhatTheirTrianglesCovered) {
    for (Vector3 eye : {Vector3(0, 12, -0.5f), Vector3(3, 6, -9)}) {
        WorldScene s;
        s.camera->SetPosition(eye);
        s.camera->LookAt({0, 0, 0});
        auto& fogObject = s.world.Create("Fog");
        fogObject.transform().SetPosition({0.3f, 0.6f, -0.2f});
        fogObject.transform().SetEulerAngles({0, 17, 0});
        auto* fog = fogObject.AddComponent<VertexColorMesh>();
        fog->planeSize = {9, 7};
        fog->cellsX = 13;
        fog->cellsZ = 9;
        fog->BuildPlane();
        fog->SetColor({0.1f, 0.1f, 0.2f, 0.85f});
        // A clearing around one corner vertex and a lifted stripe: cells of every mix of lifted
        // corners, so quads and lone triangles lie side by side.
        std::vector<Color> colors(fog->mesh.vertices.size(), Color{0, 0, 0, 0});
        for (size_t i = 0; i < colors.size(); ++i) {
            const Vector3 v = fog->mesh.vertices[i];
            if ((v.x - 1.f) * (v.x - 1.f) + v.z * v.z < 6.f || (v.z > 2.f && v.z < 2.8f)) colors[i] = Color::white();
        }
        fog->SetColors(colors);
        auto& splitObject = s.world.Create("FogAsTriangles");
        auto* split = splitObject.AddComponent<QuadsAsTriangles>();
        split->source = fog;
        s.world.Step();

        auto draw = [&](bool fogShown, bool asQuads) {
            fog->visible = fogShown && asQuads;
            split->visible = fogShown && !asQuads;
            Framebuffer fb;
            fb.Resize(kW, kH);
            Rasterizer r(fb);
            r.DrawWorld(s.world.scene(), ViewFrom(*s.camera), nullptr);
            return std::vector<uint8_t>(fb.data(), fb.data() + kW * kH * 4);
        };
        const std::vector<uint8_t> quads = draw(true, true), triangles = draw(true, false);
        size_t differing = 0;
        for (size_t i = 0; i < quads.size(); i += 4) differing += std::memcmp(&quads[i], &triangles[i], 4) != 0;
        EXPECT_EQ(differing, 0u) << "eye at " << eye.x << ", " << eye.y << ", " << eye.z;
        EXPECT_NE(quads, draw(false, true)) << "the fog shows";
    }
}

// Seen by a camera that is only tilted, as the map's camera is, a plane of cells lies on the screen
// in level rows, and the cells of one colour side by side in a row are filled as one quad: the
// frame must be the same to the pixel as with every cell given as its two triangles, over a
// translucent veil with a clearing (the box pokes up through it, so its depth tests count) and an
// opaque floor of cells, with the camera at whole and fractional positions. A camera turned
// sideways sees no level rows: nothing is joined, and the frame is the same too.
TEST(Rasterizer, LevelRowsOfCellsFillAsTheirCellsDid) {
    struct Case {
        Vector3 eye, angles;
        bool joins;
    };
    const Case cases[] = {
        {{0, 9, -9}, {45, 0, 0}, true},
        {{0.37f, 8.2f, -7.61f}, {52, 0, 0}, true},
        {{-2.913f, 11.05f, -10.2f}, {38.5f, 0, 0}, true},
        {{1.5f, 9, -9}, {45, 21, 0}, false},
    };
    for (const Case& c : cases) {
        WorldScene s;
        s.camera->SetPosition(c.eye);
        s.camera->SetEulerAngles(c.angles);
        auto plane = [&](const char* name, float height, Vector2 size, int cellsX, int cellsZ, Color tint) {
            auto& object = s.world.Create(name);
            object.transform().SetPosition({0.25f, height, 0.1f});
            auto* mesh = object.AddComponent<VertexColorMesh>();
            mesh->planeSize = size;
            mesh->cellsX = cellsX;
            mesh->cellsZ = cellsZ;
            mesh->BuildPlane();
            mesh->SetColor(tint);
            return mesh;
        };
        VertexColorMesh* floor = plane("Floor", 0.02f, {7, 5}, 11, 7, {0.6f, 0.5f, 0.3f, 1.f});
        VertexColorMesh* fog = plane("Fog", 0.6f, {12, 10}, 24, 20, {0.1f, 0.15f, 0.2f, 0.88f});
        std::vector<Color> colors(fog->mesh.vertices.size(), Color{0, 0, 0, 0});
        for (size_t i = 0; i < colors.size(); ++i) {
            const Vector3 v = fog->mesh.vertices[i];
            if ((v.x + 1.f) * (v.x + 1.f) + (v.z - 0.5f) * (v.z - 0.5f) < 5.f) colors[i] = Color::white();
            else if (v.x > 3.f && v.z < -1.f) colors[i] = {1, 1, 1, 0.5f};  // half lifted: rows of another colour
        }
        fog->SetColors(colors);
        std::vector<RenderComponent*> cellByCell;
        for (VertexColorMesh* mesh : {floor, fog}) {
            auto* split = s.world.Create("AsTriangles").AddComponent<QuadsAsTriangles>();
            split->source = mesh;
            cellByCell.push_back(split);
        }
        s.world.Step();

        auto draw = [&](bool joined, int& polygons) {
            floor->visible = fog->visible = joined;
            for (RenderComponent* split : cellByCell) split->visible = !joined;
            Framebuffer fb;
            fb.Resize(kW, kH);
            Rasterizer r(fb);
            r.DrawWorld(s.world.scene(), ViewFrom(*s.camera), nullptr);
            polygons = r.polygonsQueued;
            return std::vector<uint8_t>(fb.data(), fb.data() + kW * kH * 4);
        };
        int joinedPolygons = 0, triangles = 0;
        const std::vector<uint8_t> joined = draw(true, joinedPolygons), reference = draw(false, triangles);
        size_t differing = 0;
        for (size_t i = 0; i < joined.size(); i += 4) differing += std::memcmp(&joined[i], &reference[i], 4) != 0;
        EXPECT_EQ(differing, 0u) << "eye at " << c.eye.x << ", " << c.eye.y << ", " << c.eye.z;
        // Each joined row stands for many cells; a turned camera leaves every cell its own quad.
        if (c.joins) EXPECT_LT(joinedPolygons * 4, triangles) << "eye at " << c.eye.x << ", " << c.eye.y << ", " << c.eye.z;
        else EXPECT_GT(joinedPolygons * 2, triangles);
    }
}
