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
