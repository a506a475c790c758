#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in a grid of equal cells, filled row by row (or column by column) from a corner.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class StartAxis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100.f, 100.f};
    Vector2 spacing;
    Corner startCorner = Corner::UpperLeft;
    StartAxis startAxis = StartAxis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }
    void Reflect(Fields& f) override;

private:
    void SetCellsAlongAxis(int axis);
};

} // namespace engine
