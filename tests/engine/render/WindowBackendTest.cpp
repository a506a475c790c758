#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/platform/Screen.h"
#include "engine/render/Display.h"
#include "engine/render/Framebuffer.h"
#include "engine/render/WindowRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

// These run for real under a virtual display (tests/engine/render/run_under_xvfb.sh); without a
// display they skip.
TEST(WindowBackend, OpensDrawsAFrameAndCloses) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display";
    testsupport::TestWorld world;
    auto& canvas = CreateUIObject(world.scene(), "Canvas");
    canvas.AddComponent<Canvas>();
    auto& panel = CreateUIObject(world.scene(), "Panel", &canvas);
    static_cast<RectTransform&>(panel.transform()).Stretch();
    panel.AddComponent<Image>()->SetColor(Color::green());
    {
        WindowRenderer window("window test", 320, 200);
        ASSERT_TRUE(window.isOpen());
        EXPECT_EQ(Screen::width(), 320);
        EXPECT_EQ(Screen::height(), 200);
        EXPECT_GT(Screen::currentRefreshRate(), 0);
        EXPECT_TRUE(window.PumpEvents());
        world.Step();
        window.Render(world.scene());
        ASSERT_NE(window.framebuffer(), nullptr);
        EXPECT_EQ(window.framebuffer()->GetPixel(10, 10), Color32::From(Color::green()));
        EXPECT_TRUE(window.PumpEvents());
    }
}

TEST(WindowBackend, RunLoopShowsFramesInAWindow) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display";
    testsupport::TestWorld world;
    DisplayOptions o;
    o.mode = DisplayMode::Window;
    o.width = 200;
    o.height = 150;
    o.frames = 3;
    o.screenshotPath = world.TempDir() + "/window.png";
    EXPECT_EQ(RunWithDisplay(world.engine(), o), 0);
    EXPECT_EQ(world.engine().time().frameCount, 3u);
}

// The window shows the frame the right way up and in its own colours: the game's rows run
// bottom-up and its bytes R, G, B, A, the window's usually neither. The odd width leaves a tail
// after the copy's groups of pixels.
TEST(WindowBackend, ShowsTheFrameUprightInItsColours) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display";
    testsupport::TestWorld world;
    auto& canvas = CreateUIObject(world.scene(), "Canvas");
    canvas.AddComponent<Canvas>();
    auto& below = CreateUIObject(world.scene(), "Below", &canvas);
    static_cast<RectTransform&>(below.transform()).Stretch();
    const Color blue{0.1f, 0.2f, 0.9f, 1.f}, red{0.9f, 0.3f, 0.05f, 1.f};
    below.AddComponent<Image>()->SetColor(blue);
    auto& top = CreateUIObject(world.scene(), "TopHalf", &canvas);
    auto& rt = static_cast<RectTransform&>(top.transform());
    rt.SetAnchors({0.f, 0.5f}, {1.f, 1.f});
    rt.SetSizeDelta({0.f, 0.f});
    rt.SetAnchoredPosition({0.f, 0.f});
    top.AddComponent<Image>()->SetColor(red);

    WindowRenderer window("window test", 203, 120);
    ASSERT_TRUE(window.isOpen());
    world.Step();
    for (int frame = 0; frame < 2; ++frame) {  // the second reuses what the first set up
        window.Render(world.scene());
        struct Case {
            int x, y;
            Color expected;
        };
        for (const Case& c : {Case{0, 0, red}, Case{202, 0, red}, Case{101, 59, red}, Case{0, 119, blue}, Case{202, 119, blue},
                              Case{101, 60, blue}}) {
            const Color32 shown = window.ShownPixel(c.x, c.y), want = Color32::From(c.expected);
            EXPECT_EQ(shown.r, want.r) << c.x << "," << c.y;
            EXPECT_EQ(shown.g, want.g) << c.x << "," << c.y;
            EXPECT_EQ(shown.b, want.b) << c.x << "," << c.y;
        }
    }
}
