/*
 * Converts between world points and cells laid out on the grid's local xz plane, where a cell's y
 * counts along local z.
 */
#include "engine/render/Grid.h"

#include <cmath>

#include "engine/reflect/Fields.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
// In cells: far below any placement's precision, far above a rotation's rounding.
constexpr float kEdgeTolerance = 1e-3f;

// Floor puts negative positions in negative cells: -0.5 at size 1 is cell -1. The tolerance lifts
// 2.9995 into cell 3. A size of zero counts as 1.
int CellIndex(float local, float size) {
    const float s = size != 0.f ? size : 1.f;
    return static_cast<int>(std::floor(local / s + kEdgeTolerance));
}
} // namespace

Vector2Int Grid::WorldToCell(Vector3 world) const {
    const Vector3 local = transform().InverseTransformPoint(world);
    return {CellIndex(local.x, cellSize.x), CellIndex(local.z, cellSize.y)};
}

Vector3 Grid::CellToWorld(Vector2Int cell) const {
    return transform().TransformPoint({static_cast<float>(cell.x) * cellSize.x, 0.f, static_cast<float>(cell.y) * cellSize.y});
}

Vector3 Grid::GetCellCenterWorld(Vector2Int cell) const {
    return transform().TransformPoint(
        {(static_cast<float>(cell.x) + 0.5f) * cellSize.x, 0.f, (static_cast<float>(cell.y) + 0.5f) * cellSize.y});
}

void Grid::Reflect(Fields& f) { f("cellSize", cellSize); }

} // namespace engine
