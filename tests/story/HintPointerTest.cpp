#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "core/camera/CameraController2.h"
#include "core/worldui/HintPointer.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/platform/Screen.h"
#include "engine/render/SdlTextures.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include <utility>

using game::CameraController2;
using game::HintPointer;
using testsupport::TestWorld;

namespace {

// A camera rig zoomable from 5 to 25, and a hint pointer whose arrow starts with its pivot at
// (0.25, 0.9).
struct PointerScene {
    TestWorld world;
    CameraController2* rig = nullptr;

    PointerScene() {
        engine::Screen::SetSize(800, 600);
        auto rigAsset = engine::TemplateAsset::Parse(R"({
            "name": "Rig", "components": {"CameraController2": {"myCamera": "#cam", "minMaxZoom": [5, 25]}},
            "children": [{"name": "Camera", "id": "cam", "transform": {"position": [0, 0, -10]},
                          "components": {"Camera": {}}}]
        })", "Test/Rig", "Rig.json");
        rig = engine::Instantiate(*rigAsset)->GetComponent<CameraController2>();
        world.Step();
    }

    // Straight to that zoom, and kept there.
    void Zoom(float value) {
        rig->SetCurrentZoomAlt(value);
        rig->SetCurrentZoom(value, false);
    }
    HintPointer* MakePointer(bool arrowActive) {
        const std::string text = R"({
            "name": "HintPointer", "rect": {}, "components": {"HintPointer": {"pointerArrow": "#arrow"}},
            "children": [{"name": "Arrow", "id": "arrow", "active": )" +
                                 std::string(arrowActive ? "true" : "false") +
                                 R"(, "rect": {"pivot": [0.25, 0.9]}}]
        })";
        auto asset = engine::TemplateAsset::Parse(text, "Test/HintPointer", "HintPointer.json");
        return engine::Instantiate(*asset)->GetComponent<HintPointer>();
    }
    static engine::RectTransform& Arrow(HintPointer& pointer) {
        return static_cast<engine::RectTransform&>(pointer.gameObject().GetChild(0)->transform());
    }
};

} // namespace

TEST(HintPointer, TheArrowPivotFollowsTheZoomUpToThreeTenthsAndKeepsItsX) {
    struct Case {
        float zoom;
        float pivotY;
    };
    for (Case c : {Case{5.f, 0.f}, Case{15.f, 0.15f}, Case{25.f, 0.3f}}) {
        PointerScene s;
        s.Zoom(c.zoom);
        HintPointer* pointer = s.MakePointer(true);
        s.world.Step(2);
        EXPECT_FLOAT_EQ(PointerScene::Arrow(*pointer).pivot().y, c.pivotY) << "zoom " << c.zoom;
        EXPECT_FLOAT_EQ(PointerScene::Arrow(*pointer).pivot().x, 0.25f);
    }
}

TEST(HintPointer, AnArrowHiddenWhenThePointerWakesIsNeverMoved) {
    PointerScene s;
    s.Zoom(25.f);
    HintPointer* pointer = s.MakePointer(false);
    s.world.Step(3);
    EXPECT_FLOAT_EQ(PointerScene::Arrow(*pointer).pivot().y, 0.9f);
}

TEST(HintPointer, CloseTellsItsListenersThenDestroysThePointer) {
    PointerScene s;
    HintPointer* pointer = s.MakePointer(true);
    engine::Ref<HintPointer> ref(pointer);
    HintPointer* closed = nullptr;
    auto token = pointer->OnClosed.Subscribe([&](HintPointer* p) {
        closed = p;
        EXPECT_TRUE(ref) << "listeners hear of the close while the pointer is still there";
    });
    pointer->Close();
    EXPECT_EQ(closed, pointer);
    s.world.Step();
    EXPECT_FALSE(ref);

    // Nobody listening: the pointer still goes, quietly.
    HintPointer* lonely = s.MakePointer(true);
    engine::Ref<HintPointer> lonelyRef(lonely);
    lonely->Close();
    s.world.Step(2);
    EXPECT_FALSE(lonelyRef);
}

// The arrows are painted at run time: the renderer's sprite source draws them by their paths, the
// pointer's pointing down at its target and the screen-edge one pointing right (the screen
// pointer turns it towards its target), opaque inside and clear around.
TEST(HintPointerArrows, ThePointersArrowPointsDownAndTheScreenEdgeArrowPointsRight) {
    HintPointer::RegisterArrowSprites();
    engine::SdlTextures textures("");  // no asset folder: nothing but the painted sprites
    const engine::Texture* down = textures.Sprite(HintPointer::kArrowSprite);
    const engine::Texture* right = textures.Sprite(HintPointer::kScreenArrowSprite);
    ASSERT_NE(down, nullptr);
    ASSERT_NE(right, nullptr);
    engine::Vector2 size;
    ASSERT_TRUE(textures.SpriteSize(HintPointer::kArrowSprite, size)) << "a painted sprite is not a missing one";
    ASSERT_EQ(down->width, 64);
    ASSERT_EQ(down->height, 64);
    auto alpha = [](const engine::Texture& t, int x, int y) { return t.rgba[(static_cast<size_t>(y) * t.width + x) * 4 + 3]; };
    // Row 0 is the top: the shaft starts near it, the head is widest below the middle and ends in
    // a point at the bottom.
    EXPECT_EQ(alpha(*down, 32, 6), 255);
    EXPECT_EQ(alpha(*down, 12, 6), 0) << "the shaft is narrow";
    EXPECT_EQ(alpha(*down, 10, 34), 255) << "the head is wide";
    EXPECT_EQ(alpha(*down, 32, 58), 255) << "the tip";
    EXPECT_EQ(alpha(*down, 20, 58), 0) << "the tip is a point";
    for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 63}, std::pair{63, 63}}) {
        EXPECT_EQ(alpha(*down, x, y), 0) << x << "," << y;
    }
    // The rim is dark so the yellow tint keeps an outline; the inside is white.
    EXPECT_LT(down->rgba[(6 * 64 + 22) * 4], 128);
    EXPECT_EQ(down->rgba[(6 * 64 + 32) * 4], 255);
    // The screen-edge arrow is the same arrow turned to point right.
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) ASSERT_EQ(alpha(*right, x, y), alpha(*down, y, x)) << x << "," << y;
    }
}
