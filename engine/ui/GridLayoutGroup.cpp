/*
 * Lays out children as equal cells, in passes that build on one another. The input passes turn the
 * child count and constraint into a width range and a height; for a flexible grid that height
 * depends on the width the rect already has. Setting the layout then sizes the cells on axis 0 and
 * places them on axis 1, so the vertical pass has to follow the horizontal one.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEnumNames.h"

namespace engine {

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int n = static_cast<int>(rectChildren().size());
    int minColumns = 0, preferredColumns = 0;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = std::max(1, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
        // Rounds up so that a partly filled column counts: 7 children in 3 rows give (7 + 2) / 3 =
        // 3 columns.
        int rows = std::max(1, constraintCount);
        minColumns = preferredColumns = (n + rows - 1) / rows;
    } else {
        // A flexible grid can shrink to one column but prefers a near-square shape: 10 children
        // ask for ceil(3.16) = 4 columns.
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    auto width = [&](int columns) {
        return padding.horizontal() + (cellSize.x + spacing.x) * columns - (columns > 0 ? spacing.x : 0.f);
    };
    SetLayoutInputForAxis(width(minColumns), width(preferredColumns), -1.f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int n = static_cast<int>(rectChildren().size());
    int rows = 0;
    if (constraint == Constraint::FixedColumnCount) {
        int columns = std::max(1, constraintCount);
        rows = (n + columns - 1) / columns;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
    } else {
        float width = rectTransform().rect().width;
        // A row has one gap fewer than cells, hence the spacing added back: a width of 320 without
        // padding, cells of 100 and gaps of 10 give 330 / 110 = 3 columns. The 0.001 keeps such an
        // exact fit from rounding down to 2.
        int columns = std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                             (cellSize.x + spacing.x))));
        rows = (n + columns - 1) / columns;
    }
    float h = padding.vertical() + (cellSize.y + spacing.y) * rows - (rows > 0 ? spacing.y : 0.f);
    SetLayoutInputForAxis(h, h, -1.f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& children = rectChildren();
    const int n = static_cast<int>(children.size());
    // Sizes are set on the horizontal pass, positions on the vertical one, when both are known.
    if (axis == 0) {
        for (RectTransform* child : children) {
            // Both anchors sit on one point, the parent's top-left corner, so the child does not
            // stretch and its size delta is its size.
            child->SetAnchors({0.f, 1.f}, {0.f, 1.f});
            child->SetSizeDelta(cellSize);
        }
        return;
    }
    Rect r = rectTransform().rect();
    int cellsX = 1, cellsY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = std::max(1, constraintCount);
        cellsY = (n + cellsX - 1) / cellsX;
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = std::max(1, constraintCount);
        cellsX = (n + cellsY - 1) / cellsY;
    } else {
        // A step of zero or less cannot be divided by, so it counts as one column.
        cellsX = cellSize.x + spacing.x <= 0.f
                     ? 1
                     : std::max(1, static_cast<int>(std::floor((r.width - padding.horizontal() + spacing.x + 0.001f) /
                                                               (cellSize.x + spacing.x))));
        cellsY = cellSize.y + spacing.y <= 0.f
                     ? 1
                     : std::max(1, static_cast<int>(std::floor((r.height - padding.vertical() + spacing.y + 0.001f) /
                                                               (cellSize.y + spacing.y))));
    }
    // Relies on the order of Corner: odd values are the right-hand corners, 2 and 3 the lower
    // ones.
    const int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
    int perPrimary, actualX, actualY;
    if (startAxis == StartAxis::Horizontal) {
        perPrimary = std::max(1, cellsX);
        actualX = std::clamp(perPrimary, 1, std::max(1, n));
        actualY = std::clamp(cellsY, 1, (n + perPrimary - 1) / perPrimary);
        // A flexible grid takes every row its children need, even past the rect's height: 10
        // children at 3 per row use 4 rows although only 2 may fit.
        if (constraint == Constraint::Flexible) actualY = std::max(1, (n + perPrimary - 1) / perPrimary);
    } else {
        perPrimary = std::max(1, cellsY);
        actualY = std::clamp(perPrimary, 1, std::max(1, n));
        actualX = std::clamp(cellsX, 1, (n + perPrimary - 1) / perPrimary);
        if (constraint == Constraint::Flexible) actualX = std::max(1, (n + perPrimary - 1) / perPrimary);
    }
    Vector2 required(actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y);
    Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < n; ++i) {
        int px, py;
        if (startAxis == StartAxis::Horizontal) {
            px = i % perPrimary;
            py = i / perPrimary;
        } else {
            px = i / perPrimary;
            py = i % perPrimary;
        }
        // Mirrors the index within the columns in use. With 5 children at 3 per row from the upper
        // right, child 3 has px 0 and moves to 3 - 1 - 0 = 2, the right end of the second row.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChildAlongAxis(*children[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
        SetChildAlongAxis(*children[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
    }
}

void GridLayoutGroup::Reflect(Fields& f) {
    LayoutGroup::Reflect(f);
    f("cellSize", cellSize);
    f("spacing", spacing);
    f("startCorner", startCorner);
    f("startAxis", startAxis);
    f("constraint", constraint);
    f("constraintCount", constraintCount);
}

} // namespace engine
