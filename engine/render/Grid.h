#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

// A layout of equal cells lying in the object's XZ plane: cell (x, y) covers local
// [x, x + 1) by [y, y + 1) cell sizes along X and Z, so its second index follows the Z axis.
// Tile maps that show such cells are its children turned 90 degrees about X (their XY plane
// then lies on the grid).
class Grid : public Component {
public:
    Vector2 cellSize{1, 1};

    // The cell under a world point (its height is ignored). A point within a hair of a cell's
    // lower edge belongs to that cell, so a corner computed through a rotation lands in the same
    // cell every time.
    Vector2Int WorldToCell(Vector3 world) const;
    // The world position of the cell's lower corner, on the grid's plane.
    Vector3 CellToWorld(Vector2Int cell) const;
    Vector3 GetCellCenterWorld(Vector2Int cell) const;

    void Reflect(Fields& f) override;
};

} // namespace engine
