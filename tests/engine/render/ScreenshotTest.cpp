/*
 * Builds a small 3D scene with a button over it and checks it from both ends: the pixels the
 * software renderer draws and saves, and the clicks that injected pointer events cause. SmallScene
 * assembles camera, meshes and canvas in its constructor, and each test makes its own. World
 * sample points come from the camera's projection and world colours from the rasterizer's shading,
 * while UI positions are plain pixels counted from the bottom left. The last test runs the same
 * scene through the headless display loop and looks at exit codes and the file written.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/camera/Camera.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Display.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlTextures.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;
using testsupport::TestWorld;

namespace {

const Color kGround{0.25f, 0.6f, 0.2f, 1.f};
const Color kBox{0.8f, 0.2f, 0.15f, 1.f};
const Color kButton{0.95f, 0.75f, 0.2f, 1.f};
const Color kSky{0.45f, 0.62f, 0.8f, 1.f};

// The small scene a player would see first: ground, a box on it, and a labelled button.
struct SmallScene {
    TestWorld world;
    // Borrowed pointers to components that live in world, so they are good only as long as this
    // scene is.
    Camera* camera;
    Button* button;
    int clicks = 0;

    SmallScene() {
        auto& cam = world.Create("Main Camera");
        cam.SetTag(Camera::kMainCameraTag);
        camera = cam.AddComponent<Camera>();
        camera->SetBackgroundColor(kSky);
        cam.transform().SetPosition({0, 6, -10});
        cam.transform().LookAt({0, 0, 0});

        auto& ground = world.Create("Ground");
        // Turned by 90 degrees the quad lies flat and faces up, which is why the pixel test shades
        // it with the up normal.
        ground.transform().SetLocalEulerAngles({90, 0, 0});
        auto* g = ground.AddComponent<MeshRenderer>();
        g->mesh = PrimitiveType::Quad;
        g->size = {30, 30, 1};
        g->SetColor(kGround);

        auto& box = world.Create("Box");
        // Raised by half a unit so that its top face lies at y = 1, where the pixel test samples
        // it.
        box.transform().SetPosition({0, 0.5f, 0});
        box.AddComponent<MeshRenderer>()->SetColor(kBox);

        auto& canvas = CreateUIObject(world.scene(), "Canvas");
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<GraphicRaycaster>();
        auto& b = CreateUIObject(world.scene(), "BuildButton", &canvas);
        auto& rt = static_cast<RectTransform&>(b.transform());
        // With anchors and pivot all at the lower left, the anchored position is the button's own
        // corner: it covers x 40 to 280 and y 40 to 120, the range the label count scans.
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta({240, 80});
        rt.SetAnchoredPosition({40, 40});
        b.AddComponent<Image>()->SetColor(kButton);
        button = b.AddComponent<Button>();
        // The handler captures this, so a scene must stay where it was built; a copy would leave
        // the count going to the old one.
        button->onClick.AddListener(button, [this] { ++clicks; });
        auto& label = CreateUIObject(world.scene(), "Label", &b);
        static_cast<RectTransform&>(label.transform()).Stretch();
        auto* text = label.AddComponent<Text>();
        text->SetText("Build");
        text->fontSize = 36;
        text->SetColor(Color::white());
        text->alignment = TextAnchor::MiddleCenter;
    }

    // Asks the rasterizer for the light factor instead of fixing numbers here. The factor scales
    // red, green and blue but not alpha.
    Color32 Expected(Color c, Vector3 normal) const {
        float s = Rasterizer::Shade(normal);
        return Color32::From({c.r * s, c.g * s, c.b * s, 1.f});
    }
    Vector2 Project(Vector3 world) const {
        Vector3 p = camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
};

Color32 At(const Framebuffer& fb, Vector2 p) { return fb.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)); }

} // namespace

TEST(Screenshot, SoftwareBackendDrawsTheWorldAndTheUIAsAPersonSeesThem) {
    SmallScene s;
    RenderSystem::Get().SetRenderer(std::make_unique<SoftwareRenderer>(BRAMBLEHOLT_ASSETS_DIR));
    s.world.Step(2);
    const std::string path = s.world.TempDir() + "/shot.png";
    ASSERT_TRUE(RenderSystem::Get().SaveScreenshot(path));
    const Framebuffer& fb = *RenderSystem::Get().renderer()->framebuffer();
    ASSERT_EQ(fb.width(), 1280);
    ASSERT_EQ(fb.height(), 720);

    const Vector2 groundPoint = s.Project({6, 0, 3});
    const Vector2 boxTop = s.Project({0, 1, 0.1f});
    // Rows count from the bottom, so 715 is close to the top edge of the 720 rows.
    const Vector2 sky(640, 715);
    const Vector2 buttonCorner(45, 45);  // inside the button, clear of its label
    EXPECT_EQ(At(fb, groundPoint), s.Expected(kGround, Vector3::up()));
    EXPECT_EQ(At(fb, boxTop), s.Expected(kBox, Vector3::up()));
    EXPECT_EQ(At(fb, sky), Color32::From(kSky));
    EXPECT_EQ(At(fb, buttonCorner), Color32::From(kButton));

    // The label: white glyphs in the middle of the button.
    int white = 0;
    // Only exact white counts; pixels mixed with the button colour do not. The limit is a loose
    // floor out of 19200 pixels, so it does not hang on exact glyph shapes.
    for (int y = 40; y < 120; ++y)
        for (int x = 40; x < 280; ++x) white += fb.GetPixel(x, y) == Color32{255, 255, 255, 255};
    EXPECT_GT(white, 150);

    // The file holds the same pixels, top row first.
    Texture png;
    std::string error;
    ASSERT_TRUE(ReadImage(path, png, error)) << error;
    ASSERT_EQ(png.width, 1280);
    ASSERT_EQ(png.height, 720);
    for (Vector2 p : {groundPoint, boxTop, sky, buttonCorner}) {
        int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        // The image counts rows from the top: framebuffer row 715 is image row 4, and row 45 is
        // row 674.
        EXPECT_EQ(png.At(x, 719 - y), fb.GetPixel(x, y));
    }
}

TEST(Screenshot, PressOnTheDrawnButtonReachesItThroughTheInputSystem) {
    SmallScene s;
    s.world.Step();
    auto& input = s.world.engine().GetSystem<InputSystem>();
    // Press and release each get a step of their own, so they arrive in separate frames. The point
    // lies inside the button.
    input.Inject(InputEvent::PointerDown(0, {100, 60}));
    s.world.Step();
    input.Inject(InputEvent::PointerUp(0, {100, 60}));
    s.world.Step();
    EXPECT_EQ(s.clicks, 1);
    // A press on the world beside it reaches no control.
    input.Inject(InputEvent::PointerDown(0, {700, 300}));
    s.world.Step();
    input.Inject(InputEvent::PointerUp(0, {700, 300}));
    s.world.Step();
    EXPECT_EQ(s.clicks, 1);
}

TEST(Screenshot, HeadlessRunWritesWhatTheScreenShowsAtTheEnd) {
    SmallScene s;
    DisplayOptions o;
    o.mode = DisplayMode::Headless;
    o.frames = 3;
    o.screenshotPath = s.world.TempDir() + "/end.png";
    // Steps the frame through the test world with the loop's own dt. Returning true asks to go on,
    // so it is the limit of 3 frames that ends the run.
    o.runFrame = [&](double dt) {
        s.world.Step(1, dt);
        return true;
    };
    EXPECT_EQ(RunWithDisplay(s.world.engine(), o), 0);
    EXPECT_EQ(s.world.engine().time().frameCount, 3u);
    EXPECT_TRUE(std::filesystem::exists(o.screenshotPath));

    // A place that cannot be written: a clear error and a failing exit code, no crash.
    testsupport::LogCapture::ExpectError("Cannot write");
    o.screenshotPath = s.world.TempDir() + "/no/such/folder/end.png";
    EXPECT_EQ(RunWithDisplay(s.world.engine(), o), 1);
}
