// The placement grid: the cells buildings stand on, the search for a free spot, and the ghost of a
// building being moved over free, taken, outside and turned footprints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BuildingFixture.h"
#include "engine/render/MeshRenderer.h"
#include "location/PlaceableCell.h"
#include "location/PlaceableObject.h"

using namespace game;
using namespace buildingtest;

namespace {

using Cells = std::vector<engine::Vector2Int>;

// The rectangle of sx by sz cells whose lowest corner is (x, z); the y of a Vector2Int carries z
// here. Block(-7, 5, 2, 2) gives (-7,5), (-7,6), (-6,5) and (-6,6), and a zero side gives no
// cells.
Cells Block(int x, int z, int sx, int sz) {
    Cells cells;
    for (int i = 0; i < sx; ++i) {
        for (int j = 0; j < sz; ++j) cells.push_back({x + i, z + j});
    }
    return cells;
}

Cells Sorted(Cells cells) {
    std::sort(cells.begin(), cells.end(), [](auto a, auto b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return cells;
}

// Cells are compared as sorted text, so the order they were gathered in does not matter and a
// failed check prints both lists. Sorting removes no duplicates, so a cell listed twice still
// makes a difference.
std::string Text(const Cells& cells) {
    std::string text;
    for (auto c : Sorted(cells)) text += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
    return text;
}

// The cells the tile map paints in that colour.
Cells TilesOf(const engine::TileMap& tiles, engine::Color color) {
    Cells cells;
    // The scan reaches at least three cells past the grid, which runs from -13 to 12, so red tiles
    // laid outside it are found too; a tile beyond 16 would go unnoticed.
    for (int x = -16; x <= 16; ++x) {
        for (int z = -16; z <= 16; ++z) {
            const engine::TileMap::Tile* tile = tiles.GetTile({x, z});
            if (tile && tile->color == color) cells.push_back({x, z});
        }
    }
    return cells;
}

} // namespace

TEST(BuildingSystem, StandingBuildingsTakeTheCellsUnderThemTurnedOrNot) {
    struct Case {
        const char* what;
        const char* profile;
        int sx, sz;
        engine::Vector3 at;
        float turn;
        Cells expected;
    };
    // An odd side centres on the middle of a cell, an even one on a corner between cells. The hut
    // at (-6, 6) spans -8 to -4 by 4 to 8; without its outer ring that leaves cells -7 and -6 by 5
    // and 6. A 2 x 2 has nothing left once its ring is taken off.
    const Case cases[] = {
        {"the storage takes its whole 3 x 3", kStorage, 3, 3, {0.5f, 0, 0.5f}, 0, Block(-1, -1, 3, 3)},
        {"the storage turned half round takes the same cells", kStorage, 3, 3, {0.5f, 0, 0.5f}, 180, Block(-1, -1, 3, 3)},
        {"another 3 x 3 leaves its outer ring free", kKiosk, 3, 3, {4.5f, 0, 4.5f}, 0, Block(4, 4, 1, 1)},
        {"a 4 x 4 on a corner takes its inner 2 x 2", kHut, 4, 4, {-6, 0, 6}, 0, Block(-7, 5, 2, 2)},
        {"the workbench takes its whole 2 x 2", kBench, 2, 2, {8, 0, -8}, 0, Block(7, -9, 2, 2)},
        {"a 2 x 2 that leaves its ring takes nothing", kTent, 2, 2, {-8, 0, -8}, 0, {}},
        // 3 wide, 4 deep: its inner 1 x 2 lies 2 wide and 1 deep once turned a quarter.
        {"a 3 x 4 turned a quarter", kShed, 3, 4, {0, 0, -5.5f}, 90, Block(-1, -6, 2, 1)},
        {"a 3 x 4 unturned", kShed, 3, 4, {0.5f, 0, 10}, 0, Block(0, 9, 1, 2)},
    };
    CampWorld w;
    std::vector<BuildingView*> views;
    for (const Case& c : cases) views.push_back(w.camp->Make("B", c.profile, c.sx, c.sz, c.at, c.turn));
    // Three frames are too few and six are enough, so the two steps bracket the five-frame delay.
    w.world.Step(3);
    EXPECT_TRUE(w.camp->Occupied(*views[0]).empty()) << "cells register five frames after the building starts";
    w.world.Step(3);
    for (size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(Text(w.camp->Occupied(*views[i])), Text(cases[i].expected));
        // Occupied lists what one building holds, while IsCellOccupied asks about the cell whoever
        // holds it. The first two buildings stand on the same cells, and each must list them all.
        for (auto cell : cases[i].expected) EXPECT_TRUE(w.camp->grid->IsCellOccupied(cell));
    }
}

TEST(BuildingSystem, OutsideTheGridIsTakenAndEachOwnerFreesOnlyWhatItHolds) {
    CampWorld w;
    BuildingSystem& grid = *w.camp->grid;
    struct Probe {
        engine::Vector2Int cell;
        bool occupied;
    };
    // The grid runs from -13 to 12 on both axes, 26 cells a side. Cells just past an edge count as
    // taken, yet the outside is not taken without end: (29, 29) still is, (-31, 0) no longer.
    const Probe border[] = {{{-13, -13}, false}, {{12, 12}, false}, {{-14, 0}, true}, {{13, 5}, true},
                            {{0, -14}, true},    {{29, 29}, true},  {{-31, 0}, false}};
    for (const Probe& p : border) EXPECT_EQ(grid.IsCellOccupied(p.cell), p.occupied) << p.cell.x << "," << p.cell.y;
    EXPECT_TRUE(grid.IsAreaFree({{-13, -13}, 26, 26}));
    EXPECT_FALSE(grid.IsAreaFree({{11, 0}, 3, 1})) << "one column past the edge";

    // Two storages overlapping by a column: moving one away leaves the other's cells taken.
    BuildingView* left = w.camp->Make("Left", kStorage, 3, 3, {0.5f, 0, 0.5f});
    // The left one covers columns -1 to 1 and the right one 1 to 3, so column 1 has two owners.
    // Freeing must go by owner: when the left one lets go, only columns -1 and 0 become free.
    BuildingView* right = w.camp->Make("Right", kStorage, 3, 3, {2.5f, 0, 0.5f});
    w.world.Step(6);
    grid.ClearOccupiedCellsForBuilding(*left);
    EXPECT_TRUE(w.camp->Occupied(*left).empty());
    for (auto cell : Block(1, -1, 3, 3)) EXPECT_TRUE(grid.IsCellOccupied(cell)) << "the right one's";
    for (auto cell : Block(-1, -1, 2, 3)) EXPECT_FALSE(grid.IsCellOccupied(cell)) << "the left one's alone";

    // A building taken down lets go of its cells; one taken down before its cells register
    // registers none.
    w.world.scene().Destroy(right->gameObject());
    BuildingView* brief = w.camp->Make("Brief", kStorage, 3, 3, {-8.5f, 0, -8.5f});
    w.world.Step();
    w.world.scene().Destroy(brief->gameObject());
    // Eight more frames run well past the five-frame delay, so a registration left pending by the
    // destroyed building would show in the check of the whole grid.
    w.world.Step(8);
    EXPECT_TRUE(grid.IsAreaFree({{-13, -13}, 26, 26}));
}

TEST(BuildingSystem, FreeSpaceSearchStartsUnderTheGhostAndStepsDiagonallyOrBackIntoTheGrid) {
    struct Case {
        const char* what;
        const char* profile;
        int sx, sz;
        engine::Vector3 ghostAt;
        engine::Vector3 expected;   // the world corner the ghost is dragged to
        Cells expectedFootprint;    // where the ghost then stands
    };
    // The expected corner is the footprint's first cell plus half the side, rounded down: 3 x 3
    // from -1 gives 0, 4 x 4 from -7 gives -5, 1 x 1 from -2 gives -2. In the taken row the ghost
    // starts over (-3, 7), the bench holds -3 and -2 by 7 and 8, and one step of +1 in x and -1 in
    // z reaches the free (-2, 6).
    const Case cases[] = {
        {"a free start is the spot", kKiosk, 3, 3, {0.5f, 0, 0.5f}, {0, 0, 0}, Block(-1, -1, 3, 3)},
        {"a 4 x 4 starts a cell further in", kHut, 4, 4, {-6, 0, 6}, {-5, 0, 7}, Block(-7, 5, 4, 4)},
        {"left of and below the middle it lands exactly on the free cells", kKiosk, 3, 3, {-5.5f, 0, -5.5f}, {-6, 0, -6},
         Block(-7, -7, 3, 3)},
        {"a taken start steps diagonally past what is taken", kTent, 1, 1, {-2.5f, 0, 7.5f}, {-2, 0, 6}, Block(-2, 6, 1, 1)},
        {"above the grid it steps two rows back", kTent, 1, 1, {0.5f, 0, 13.5f}, {0, 0, 11}, Block(0, 11, 1, 1)},
        {"below the grid it steps one row in", kTent, 1, 1, {0.5f, 0, -14.5f}, {0, 0, -13}, Block(0, -13, 1, 1)},
        {"free ground far outside the grid sends it to the middle", kTent, 1, 1, {-40.5f, 0, 0.5f}, {-5, 0, -5},
         Block(-5, -5, 1, 1)},
    };
    GameDataTables tables = Tables();
    tables.buildings.push_back(Profile("id-building-tiny", {1, 1, 1}, 1));
    CampWorld w(std::move(tables));
    // The workbench holds the cell under the third ghost's start.
    w.camp->Make("Bench", kBench, 2, 2, {-2, 0, 8});
    w.world.Step(6);
    ASSERT_TRUE(w.camp->grid->IsCellOccupied({-3, 7}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows one cell wide take the profile added to the tables above, whatever their own entry
        // names.
        const std::string profile = c.sx == 1 ? "id-building-tiny" : c.profile;
        BuildingView* view = w.camp->Make("Ghost", profile, c.sx, c.sz, c.ghostAt);
        PlaceableObject* ghost = view->CreatePlaceable();
        ghost->SetSize(view->BuildingProfile()->Size());
        const engine::Vector3 spot = w.camp->grid->FindFreeSpaceForPlaceable(*ghost);
        EXPECT_EQ(spot, c.expected);
        ghost->OnDrag(spot);
        const BuildingSystem::CellArea standing = w.camp->grid->AreaUnder(view->transform(), {}, c.sx, c.sz);
        EXPECT_EQ(Text(Block(standing.start.x, standing.start.y, standing.sizeX, standing.sizeZ)), Text(c.expectedFootprint));
        // No frame passes inside the loop, so no ghost lives long enough to register cells, and
        // removing it at once leaves the bench as the only obstacle for the next row.
        w.world.scene().DestroyNow(view->gameObject());
    }
}

TEST(BuildingSystem, AMovedGhostIsGreenOverFreeCellsAndRedOverTakenOrOutsideOnes) {
    struct Case {
        const char* what;
        const char* profile;
        int sx, sz;
        float turn;
        engine::Vector3 dragTo;
        bool placeable;
        Cells green, red;
    };
    // A ghost paints its whole footprint, outer ring included, where a standing building may take
    // only the inner cells. At (13, 3) the 2 x 2 covers columns 12 and 13, and only 12 is inside
    // the grid. The tree at (-6.5, 5.5) stands in cell (-7, 5); that one red cell is enough to
    // forbid the spot.
    const Case cases[] = {
        {"free ground", kBench, 2, 2, 0, {6, 0, 6}, true, Block(5, 5, 2, 2), {}},
        {"on the storage", kBench, 2, 2, 0, {1, 0, 1}, false, {}, Block(0, 0, 2, 2)},
        {"half out of the grid", kBench, 2, 2, 0, {13, 0, 3}, false, Block(12, 2, 1, 2), Block(13, 2, 1, 2)},
        {"a tree on one cell", kBench, 2, 2, 0, {-6, 0, 6}, false, {{-6, 5}, {-6, 6}, {-7, 6}}, {{-7, 5}}},
        {"over a bush that may be cleared", kBench, 2, 2, 0, {9, 0, -7}, true, Block(8, -8, 2, 2), {}},
        {"turned a quarter: 4 wide, 3 deep", kShed, 3, 4, 90, {-8, 0, -8.5f}, true, Block(-10, -10, 4, 3), {}},
    };
    CampWorld w;
    w.camp->Make("Storage", kStorage, 3, 3, {0.5f, 0, 0.5f});
    w.camp->Resource("Tree", {-6.5f, 0, 5.5f}, false);
    engine::Ref<ResourceView> bush = w.camp->Resource("Bush", {8.5f, 0, -7.5f}, true);
    w.world.Step(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildingView* view = w.camp->Make("Moved", c.profile, c.sx, c.sz, {-10, 0, 10}, c.turn);
        w.world.Step(6);
        // Starts as true, so a forbidden spot passes only if the ghost really announces false.
        bool lastAnnounced = true;
        w.camp->grid->MoveBuilding(view, nullptr, nullptr);
        auto* ghost = dynamic_cast<PlaceableObject*>(w.camp->grid->ObjectToPlace());
        ASSERT_NE(ghost, nullptr);
        auto token = ghost->OnBecamePlaceable().Subscribe([&](bool placeable) { lastAnnounced = placeable; });
        ghost->OnStartDrag(view->transform().position());
        ghost->OnDrag(c.dragTo);
        w.world.Step(3);
        EXPECT_EQ(ghost->CanBePlaced(), c.placeable);
        EXPECT_EQ(lastAnnounced, c.placeable);
        EXPECT_EQ(Text(TilesOf(*w.camp->tiles, w.camp->grid->GreenTile())), Text(c.green));
        EXPECT_EQ(Text(TilesOf(*w.camp->tiles, w.camp->grid->RedTile())), Text(c.red));
        auto* body = view->CurrentLevelVisual()->Find("Renderers/Body")->GetComponent<engine::MeshRenderer>();
        EXPECT_EQ(body->color(), c.placeable ? w.camp->grid->CorrectColor() : w.camp->grid->IncorrectColor());
        w.camp->grid->CancelMoveBuilding();
        EXPECT_EQ(w.camp->tiles->tileCount(), 0u) << "the tiles go with the ghost";
        w.world.scene().DestroyNow(view->gameObject());
    }
    // The reference turns false once its object is destroyed, so this stops the test before the
    // next line would use a bush that is gone.
    ASSERT_TRUE(bush) << "a ghost only hides what it may clear";
    EXPECT_TRUE(bush->gameObject().Find("Visual")->activeSelf()) << "and shows it again when the move is given up";
}
