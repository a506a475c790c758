/*
 * Checks how anchors, pivot, size delta and anchored position turn into rectangles, and back again
 * when the transform is moved. The size is the anchor span times the parent's size plus the size
 * delta, and the anchored position leads from the anchor point to the pivot. Changes to a
 * rectangle or its parent are expected to show at once, so most tests read results without
 * stepping the world. The canvas test is the exception: the scaler's settings and a new screen
 * size reach the canvas through a step.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasScaler.h"

using namespace engine;
using uitest::UIScene;

namespace {

// Worked example, "top right inset": the anchor is at (1280, 720) and the offset of -5 puts the
// pivot at (1275, 715). As the pivot is the top right corner, taking off 100x40 gives (1175, 675)
// for the bottom left.
struct CornerCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Vector2 bottomLeft, topRight;  // world corners 0 and 2, worked out by hand
};

// The canvas is 1280x720 at scale 1: world units are pixels, the canvas centre is (640, 360).
const CornerCase kCornerCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {590, 335}, {690, 385}},
    {"bottom left", {0, 0}, {0, 0}, {0, 0}, {200, 100}, {10, 20}, {10, 20}, {210, 120}},
    {"top right inset", {1, 1}, {1, 1}, {1, 1}, {100, 40}, {-5, -5}, {1175, 675}, {1275, 715}},
    {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {10, 20}, {1270, 700}},
    {"top stretch bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 80}, {0, 0}, {0, 640}, {1280, 720}},
    {"off-centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {100, 100}, {0, 0}, {615, 285}, {715, 385}},
    {"right half", {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {640, 0}, {1280, 720}},
};

} // namespace

TEST(RectTransform, WorldCornersMatchHandComputedTable) {
    UIScene ui;
    for (const auto& c : kCornerCases) {
        SCOPED_TRACE(c.name);
        auto& rt = UIScene::RectOf(CreateUIObject(ui.world.scene(), c.name, ui.canvasObject));
        // All four properties are set for each case, so the table does not lean on the defaults of
        // a new element. With stretched anchors the size delta is split by the pivot: -20 at pivot
        // 0.5 leaves a margin of 10 on either side.
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetSizeDelta(c.sizeDelta);
        rt.SetAnchoredPosition(c.anchoredPosition);
        Vector3 corners[4];
        rt.GetWorldCorners(corners);
        EXPECT_EQ(Vector2(corners[0].x, corners[0].y), c.bottomLeft);
        EXPECT_EQ(Vector2(corners[2].x, corners[2].y), c.topRight);
        // 1 is top left, 3 bottom right
        EXPECT_EQ(Vector2(corners[1].x, corners[1].y), Vector2(c.bottomLeft.x, c.topRight.y));
        EXPECT_EQ(Vector2(corners[3].x, corners[3].y), Vector2(c.topRight.x, c.bottomLeft.y));
    }
}

TEST(RectTransform, OffsetsAreTheCornersDistancesFromTheirAnchors) {
    UIScene ui;
    auto& rt = UIScene::RectOf(CreateUIObject(ui.world.scene(), "Panel", ui.canvasObject));
    rt.Stretch();
    EXPECT_EQ(rt.rect().size(), Vector2(1280, 720));
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    EXPECT_EQ(rt.rect().size(), Vector2(1240, 660));
    // The size delta is offsetMax minus offsetMin: (-30 - 10, -40 - 20).
    EXPECT_EQ(rt.sizeDelta(), Vector2(-40, -60));
    EXPECT_EQ(rt.offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt.offsetMax(), Vector2(-30, -40));
    Rect world = RectTransformUtility::WorldRectOf(rt);
    EXPECT_EQ(world, Rect(10, 20, 1240, 660));
}

TEST(RectTransform, AnchorPresetsByName) {
    // In a two-part name the vertical part comes first: "top-stretch" is a bar along the top,
    // "stretch-right" a column at the right edge. "center" and "stretch" alone stand for both
    // axes.
    struct Case {
        const char* preset;
        Vector2 min, max, pivot;
    };
    const Case cases[] = {
        {"top-stretch", {0, 1}, {1, 1}, {0.5f, 1}},
        {"bottom-left", {0, 0}, {0, 0}, {0, 0}},
        {"middle-center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {"center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {"stretch-right", {1, 0}, {1, 1}, {1, 0.5f}},
        {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}},
        {"bottom-stretch", {0, 0}, {1, 0}, {0.5f, 0}},
    };
    UIScene ui;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        auto& rt = UIScene::RectOf(CreateUIObject(ui.world.scene(), c.preset, ui.canvasObject));
        // The second argument makes the pivot follow the preset as well, which the third check
        // relies on.
        ASSERT_TRUE(rt.ApplyAnchorPreset(c.preset, true));
        EXPECT_EQ(rt.anchorMin(), c.min);
        EXPECT_EQ(rt.anchorMax(), c.max);
        EXPECT_EQ(rt.pivot(), c.pivot);
    }
    auto& rt = UIScene::RectOf(CreateUIObject(ui.world.scene(), "odd", ui.canvasObject));
    EXPECT_FALSE(rt.ApplyAnchorPreset("diagonal-left"));
    // Unlike "center", an edge name alone is refused. A refused preset leaves the anchors as they
    // were, here in the centre.
    EXPECT_FALSE(rt.ApplyAnchorPreset("top"));
    EXPECT_EQ(rt.anchorMin(), Vector2(0.5f, 0.5f));
}

TEST(RectTransform, ChildrenFollowWhenTheParentRectChanges) {
    UIScene ui;
    auto& parent = ui.Element("Parent", Rect(10, 20, 200, 100));
    auto& child = UIScene::RectOf(CreateUIObject(ui.world.scene(), "Child", &parent));
    // Anchored to the parent's bottom right corner at (210, 20), with its own bottom right corner
    // as pivot, so its left edge is at 210 - 50 = 160.
    child.SetAnchors({1, 0}, {1, 0});
    child.SetPivot({1, 0});
    child.SetSizeDelta({50, 50});
    Vector3 c[4];
    child.GetWorldCorners(c);
    EXPECT_EQ(Vector2(c[0].x, c[0].y), Vector2(160, 20));

    // The child hangs from the parent's right edge: widening the parent carries it along.
    UIScene::RectOf(parent).SetSizeDelta({300, 100});
    child.GetWorldCorners(c);
    // The parent grows from its left edge at 10, so its right edge is now at 310 and the child
    // starts at 310 - 50 = 260. The anchored position is still zero, because the anchor itself
    // moved.
    EXPECT_EQ(Vector2(c[0].x, c[0].y), Vector2(260, 20));
    EXPECT_EQ(child.anchoredPosition(), Vector2(0, 0));

    // A stretched child resizes with its parent.
    auto& fill = UIScene::RectOf(CreateUIObject(ui.world.scene(), "Fill", &parent));
    fill.Stretch();
    EXPECT_EQ(fill.rect().size(), Vector2(300, 100));
    // Shrinking must work as well as growing, and again without a frame in between.
    UIScene::RectOf(parent).SetSizeDelta({120, 80});
    EXPECT_EQ(fill.rect().size(), Vector2(120, 80));
}

TEST(RectTransform, MovingTheTransformMovesTheAnchoredPosition) {
    UIScene ui;
    auto& o = ui.Element("Icon", Rect(100, 100, 40, 40));
    auto& rt = UIScene::RectOf(o);
    // A tween or a drag moves the world position; the anchored position follows.
    rt.SetPosition({300, 250, 0});
    // The element is anchored to the canvas's bottom left corner at scale 1, so world and anchored
    // positions are the same numbers.
    EXPECT_EQ(rt.anchoredPosition(), Vector2(300, 250));

    // Moving it under another parent keeps where it is on screen.
    auto& other = ui.Element("Other", Rect(500, 400, 100, 100));
    o.SetParent(&other, true);
    EXPECT_EQ(Vector2(rt.position().x, rt.position().y), Vector2(300, 250));
    // The same place seen from the new parent's corner: 300 - 500 and 250 - 400.
    EXPECT_EQ(rt.anchoredPosition(), Vector2(-200, -150));

    // Without keeping the world position, the anchored position stays and the element moves.
    o.SetParent(ui.canvasObject, false);
    EXPECT_EQ(rt.anchoredPosition(), Vector2(-200, -150));
    // The offset of (-200, -150) now counts from the canvas corner at (0, 0), which puts the
    // element off the screen.
    EXPECT_EQ(Vector2(rt.position().x, rt.position().y), Vector2(-200, -150));
}

TEST(RectTransform, ScreenPointToLocalPointInRectangle) {
    UIScene ui;
    auto& rt = UIScene::RectOf(ui.Element("Box", Rect(10, 20, 200, 100)));
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {60, 70}, nullptr, local));
    // Local points are measured from the pivot, here the bottom left corner: 60 - 10 and 70 - 20.
    EXPECT_EQ(local, Vector2(50, 50));
    // The box reaches from (10, 20) to (210, 120), so this point is one unit inside both far
    // edges, and the next is one unit past the right edge.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {209, 119}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {211, 60}));

    // Turned a quarter about its centre pivot, the local axes turn with it.
    rt.SetPivot({0.5f, 0.5f});
    // The centre of the same box, 10 + 100 and 20 + 50: the new pivot would otherwise have moved
    // it.
    rt.SetAnchoredPosition({110, 70});
    rt.SetLocalEulerAngles({0, 0, 90});
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {110, 120}, nullptr, local));
    // The point lies 50 above the pivot, and after the quarter turn the local x axis points up, so
    // it reads as (50, 0). The rotation brings rounding, hence the tolerance.
    EXPECT_NEAR(local.x, 50.f, 1e-3f);
    EXPECT_NEAR(local.y, 0.f, 1e-3f);
}

TEST(RectTransform, CanvasFitsTheScreenAndScalesByItsScaler) {
    UIScene ui;
    auto* scaler = ui.canvasObject->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {640, 360};
    // 0 matches the width alone: 1280 / 640 = 2. The canvas then measures 1280 / 2 by 720 / 2 in
    // its own units.
    scaler->matchWidthOrHeight = 0.f;
    ui.world.Step();
    EXPECT_FLOAT_EQ(ui.canvas->scaleFactor(), 2.f);
    auto& root = UIScene::RectOf(*ui.canvasObject);
    EXPECT_EQ(root.rect().size(), Vector2(640, 360));

    auto& box = UIScene::RectOf(CreateUIObject(ui.world.scene(), "Box", ui.canvasObject));
    box.SetSizeDelta({100, 50});
    Rect world = RectTransformUtility::WorldRectOf(box);
    // The box is centred on (640, 360) and drawn at twice its size: 640 - 100 = 540 and 360 - 50 =
    // 310.
    EXPECT_EQ(world, Rect(540, 310, 200, 100));

    // A taller screen matched on height: scale = 2^lerp(log2(w/rw), log2(h/rh), 1) = h/rh.
    Screen::SetSize(1000, 1080);
    scaler->matchWidthOrHeight = 1.f;
    ui.world.Step();
    EXPECT_FLOAT_EQ(ui.canvas->scaleFactor(), 3.f);
    // Height fits the reference exactly at 1080 / 3, and the width becomes whatever the screen
    // leaves at that scale.
    EXPECT_EQ(root.rect().size(), Vector2(1000.f / 3.f, 360));
    EXPECT_EQ(Vector2(root.position().x, root.position().y), Vector2(500, 540));

    // Half way between width (1000/640) and height (3) in log space.
    scaler->matchWidthOrHeight = 0.5f;
    // No step is needed, since the screen size is passed in. Averaging logarithms gives the
    // geometric mean, about 2.165, where a plain average of 1.5625 and 3 would give 2.28.
    EXPECT_NEAR(scaler->ComputeScaleFactor({1000, 1080}), std::sqrt(1000.f / 640.f * 3.f), 1e-4f);
}
