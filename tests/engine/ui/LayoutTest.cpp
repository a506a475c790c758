/*
 * Checks where layout groups and size fitters put their children, mostly as world rectangles with
 * y pointing up. The tests build a parent with a group, add children whose own rectangles differ
 * from the expected result, and then run a layout pass, by stepping the world or by forcing a
 * rebuild. The pass has to come before the rectangles are read, since changing a setting or a
 * child is not expected to move anything by itself. Expected values are written as sums, so the
 * share of padding, spacing and earlier children can be read off.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

using namespace engine;
using uitest::UIScene;

namespace {

// Comparing in world space keeps the expected numbers free of the anchors and pivots of the
// children.
Rect WorldRect(GameObject& o) { return RectTransformUtility::WorldRectOf(UIScene::RectOf(o)); }

} // namespace

TEST(LayoutGroup, VerticalStacksChildrenFromTheTopWithPaddingAndSpacing) {
    UIScene ui;
    auto& box = ui.Element("Box", Rect(100, 100, 200, 400));  // top edge at y = 500
    auto* group = box.AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, then bottom: children start at x = 100 + 10, are 200 - 20 =
    // 180 wide, and the first hangs 20 below the top edge.
    group->padding = {10, 10, 20, 0};
    group->spacing = 5;
    // Heights stay the children's own 50 and 30, while the width is still set by the group.
    group->childControlHeight = false;
    group->childForceExpandHeight = false;
    auto& a = ui.Element("A", Rect(0, 0, 10, 50), &box);
    auto& hidden = ui.Element("Hidden", Rect(0, 0, 10, 70), &box);
    hidden.SetActive(false);
    auto& b = ui.Element("B", Rect(0, 0, 10, 30), &box);
    auto& loose = ui.Element("Loose", Rect(3, 4, 10, 10), &box);
    loose.AddComponent<LayoutElement>()->ignoreLayout = true;
    ui.world.Step();

    EXPECT_EQ(WorldRect(a), Rect(110, 500 - 20 - 50, 180, 50));
    // 75 is the top padding 20, A's 50 and one spacing of 5. The hidden child takes neither height
    // nor spacing.
    EXPECT_EQ(WorldRect(b), Rect(110, 500 - 75 - 30, 180, 30));
    EXPECT_EQ(WorldRect(loose), Rect(103, 104, 10, 10));
    EXPECT_FLOAT_EQ(group->preferredHeight(), 20 + 50 + 5 + 30);

    // Showing a child makes room for it on the next pass.
    hidden.SetActive(true);
    ui.world.Step();
    EXPECT_EQ(WorldRect(hidden), Rect(110, 500 - 75 - 70, 180, 70));
    // With the hidden child shown, B moves down by its 70 and one more spacing: 75 + 70 + 5 = 150.
    EXPECT_EQ(WorldRect(b), Rect(110, 500 - 150 - 30, 180, 30));
}

TEST(LayoutGroup, HorizontalSharesTheSpareWidthByFlexibility) {
    struct Case {
        const char* name;
        float flexA, flexB;
        float widthA, widthB, widthC;
    };
    // 300 wide, spacing 10, three children preferring 50: 300 - 150 - 20 = 130 to share.
    const Case cases[] = {
        {"none flexible: preferred widths", 0, 0, 50, 50, 50},
        {"one flexible takes it all", 1, 0, 180, 50, 50},
        {"shared one to three", 1, 3, 50 + 32.5f, 50 + 97.5f, 50},
    };
    // In the last case the spare 130 is cut into 1 + 3 = 4 shares of 32.5, so A gains 32.5 and B
    // 97.5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UIScene ui;
        auto& row = ui.Element("Row", Rect(0, 0, 300, 100));
        auto* group = row.AddComponent<HorizontalLayoutGroup>();
        group->spacing = 10;
        // If this stayed on, children with flexibility 0 could also claim spare width, and the
        // first two cases would not hold.
        group->childForceExpandWidth = false;
        GameObject* kids[3];
        float flex[3] = {c.flexA, c.flexB, 0};
        for (int i = 0; i < 3; ++i) {
            // The 1x1 start size makes sure that the widths measured later come from the
            // LayoutElement.
            kids[i] = &ui.Element("Kid", Rect(0, 0, 1, 1), &row);
            auto* le = kids[i]->AddComponent<LayoutElement>();
            le->preferredWidthValue = 50;
            le->flexibleWidthValue = flex[i];
        }
        ui.world.Step();
        EXPECT_FLOAT_EQ(WorldRect(*kids[0]).width, c.widthA);
        EXPECT_FLOAT_EQ(WorldRect(*kids[1]).width, c.widthB);
        EXPECT_FLOAT_EQ(WorldRect(*kids[2]).width, c.widthC);
        EXPECT_FLOAT_EQ(WorldRect(*kids[1]).x, c.widthA + 10);
        // Heights: forced to expand over the full row.
        EXPECT_FLOAT_EQ(WorldRect(*kids[0]).height, 100);
    }
}

TEST(LayoutGroup, ChildAlignmentPlacesContentThatDoesNotFill) {
    UIScene ui;
    auto& row = ui.Element("Row", Rect(0, 0, 300, 100));
    auto* group = row.AddComponent<HorizontalLayoutGroup>();
    group->childControlWidth = group->childControlHeight = false;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    group->childAlignment = TextAnchor::LowerRight;
    auto& a = ui.Element("A", Rect(0, 0, 40, 20), &row);
    auto& b = ui.Element("B", Rect(0, 0, 60, 30), &row);
    ui.world.Step();
    // The children need 40 + 60 = 100 of 300, so they start at x = 200. Their heights differ, yet
    // both rest on the bottom edge.
    EXPECT_EQ(WorldRect(a), Rect(200, 0, 40, 20));
    EXPECT_EQ(WorldRect(b), Rect(240, 0, 60, 30));
}

TEST(LayoutGroup, GridFillsRowsFromTheCornerAndForceRebuildAppliesAtOnce) {
    UIScene ui;
    auto& grid = ui.Element("Grid", Rect(0, 0, 200, 300));  // top at y = 300
    auto* g = grid.AddComponent<GridLayoutGroup>();
    g->cellSize = {50, 50};
    g->spacing = {10, 10};
    std::vector<GameObject*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(&ui.Element("Cell", Rect(0, 0, 1, 1), &grid));
    // No frame stepped: the forced rebuild places them now.
    LayoutRebuilder::ForceRebuildLayoutImmediate(UIScene::RectOf(grid));
    // Three cells need 3 * 50 + 2 * 10 = 170 of the 200, four would need 230, so the fourth cell
    // starts a second row, 60 lower.
    const Vector2 expected[5] = {{0, 250}, {60, 250}, {120, 250}, {0, 190}, {60, 190}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(WorldRect(*cells[i]), Rect(expected[i], {50, 50}));
    }
    EXPECT_FLOAT_EQ(g->preferredHeight(), 110);

    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 2;
    g->startCorner = GridLayoutGroup::Corner::UpperRight;
    Canvas::ForceUpdateCanvases();
    // Two columns take 110, and the block stays at the left, so the right column starts at x = 60.
    // The fifth cell opens the third row: 300 - 3 * 50 - 2 * 10 = 130.
    EXPECT_EQ(WorldRect(*cells[0]), Rect(60, 250, 50, 50));
    EXPECT_EQ(WorldRect(*cells[1]), Rect(0, 250, 50, 50));
    EXPECT_EQ(WorldRect(*cells[4]), Rect(60, 130, 50, 50));
}

TEST(ContentSizeFitter, ContentGrowsWithItsChildrenAndTextsWithTheirWords) {
    UIScene ui;
    auto& content = ui.Element("Content", Rect(0, 0, 200, 10));
    // With the pivot on the top edge, a change of height moves the bottom edge and leaves the top
    // in place.
    UIScene::RectOf(content).SetPivot({0, 1});
    auto* group = content.AddComponent<VerticalLayoutGroup>();
    group->spacing = 4;
    group->childControlHeight = false;
    group->childForceExpandHeight = false;
    // The fitter takes its height from the group on the same object, replacing the 10 given above
    // with 3 * 40 + 2 * 4 = 128.
    content.AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) ui.Element("Row", Rect(0, 0, 200, 40), &content);
    ui.world.Step();
    EXPECT_FLOAT_EQ(UIScene::RectOf(content).rect().height, 3 * 40 + 2 * 4);

    auto& label = ui.Element("Label", Rect(0, 300, 10, 30));
    auto* text = label.AddComponent<Text>();
    text->fontSize = 20;
    text->SetText("Twelve chars");
    label.AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    ui.world.Step();
    EXPECT_FLOAT_EQ(UIScene::RectOf(label).rect().width, text->preferredWidth());
    // Guards the comparison above, which would also hold if both widths were 0.
    EXPECT_GT(text->preferredWidth(), 100.f);
}
