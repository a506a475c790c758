// The cell layout that placement grids and their tile maps share.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/render/Grid.h"
#include "engine/scene/Transform.h"

using namespace engine;

TEST(Grid, CellsLieInTheObjectsGroundPlaneAndCornersBelongToTheCellTheyStart) {
    testsupport::TestWorld world;
    auto& object = world.Create("Grid");
    Grid* grid = object.AddComponent<Grid>();
    struct Case {
        const char* what;
        Vector3 world;
        Vector2Int cell;
    };
    // Indices round down, not toward zero: -0.5 gives -1 and -2.5 gives -3. The last row expects
    // some tolerance at corners: 2 - 1e-5 and -3 - 1e-5 still give {2, -3}, where a bare floor
    // would give {1, -4}.
    const Case cases[] = {
        {"inside the first cell", {0.5f, 7.f, 0.5f}, {0, 0}},   // height is ignored
        {"the second index follows z", {0.2f, 0.f, 3.9f}, {0, 3}},
        {"left of and below the middle", {-0.5f, 0.f, -2.5f}, {-1, -3}},
        {"on a corner", {2.f, 0.f, -3.f}, {2, -3}},
        {"a hair short of a corner", {2.f - 1e-5f, 0.f, -3.f - 1e-5f}, {2, -3}},
    };
    for (const Case& c : cases) EXPECT_EQ(grid->WorldToCell(c.world), c.cell) << c.what;
    EXPECT_EQ(grid->CellToWorld({2, -3}), (Vector3{2.f, 0.f, -3.f}));
    EXPECT_EQ(grid->GetCellCenterWorld({2, -3}), (Vector3{2.5f, 0.f, -2.5f}));

    // Moved, turned and with bigger cells, the grid carries its cells with it.
    object.transform().SetPosition({10.f, 0.f, 0.f});
    object.transform().SetEulerAngles({0.f, 90.f, 0.f});
    // The size changes after the component has already answered with unit cells, so no layout from
    // those earlier calls may linger.
    grid->cellSize = {2.f, 2.f};
    const Vector3 centre = grid->GetCellCenterWorld({1, 0});
    EXPECT_EQ(grid->WorldToCell(centre), (Vector2Int{1, 0}));
    // In the grid's own space the centre of cell {1, 0} is ((1 + 0.5) * 2, 0, (0 + 0.5) * 2) = (3,
    // 0, 1); the transform then moves and turns it.
    EXPECT_EQ(centre, object.transform().TransformPoint({3.f, 0.f, 1.f}));
}
