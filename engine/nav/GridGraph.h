#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/nav/Path.h"

namespace engine {

// The shape of one grid graph: cells on the ground plane (x and z) at the graph's height.
struct GridGraphConfig {
    int width = 50;               // cells along x
    int depth = 50;               // cells along z
    float cellSize = 1.f;
    Vector3 origin;               // the corner of cell (0, 0) at the smallest x and z; y is the graph's height
    int obstacleMask = 0;         // layers whose solid colliders block cells
    bool dynamicObstacles = true; // whether DynamicObstacle components block cells of this graph
};

// An inclusive rectangle of cells; empty when x1 < x0 or z1 < z0.
struct CellRect {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    bool empty() const noexcept { return x1 < x0 || z1 < z0; }
    int width() const noexcept { return empty() ? 0 : x1 - x0 + 1; }
    int depth() const noexcept { return empty() ? 0 : z1 - z0 + 1; }
};

// What the last search did, for tests and benchmarks.
struct SearchStats {
    int expanded = 0;   // nodes taken from the open list
    int pushed = 0;     // entries put on it (a node again when a shorter way to it turns up)
};

// A grid of walkable and blocked cells with 8-neighbour moves. A diagonal step needs both cells
// beside it walkable, so paths never cut a blocked corner. Connected regions are flood-filled
// whenever walkability changes, so a goal the start cannot reach is known at once and the search
// goes straight to the reachable cell closest to it instead of flooding the start's region.
// A* runs with the octile heuristic and a binary heap; searches use per-node generation stamps,
// so nothing is cleared between queries.
class GridGraph {
public:
    // A graph bigger than this is clamped (logged): 2048 x 2048 cells.
    static constexpr int kMaxNodes = 1 << 22;
    static constexpr float kSqrt2 = 1.41421356237f;

    explicit GridGraph(const GridGraphConfig& config);

    // layout
    const GridGraphConfig& config() const noexcept { return _config; }
    int width() const noexcept { return _width; }
    int depth() const noexcept { return _depth; }
    int nodeCount() const noexcept { return _width * _depth; }
    float cellSize() const noexcept { return _cell; }
    bool InBounds(int x, int z) const noexcept { return x >= 0 && z >= 0 && x < _width && z < _depth; }
    int NodeAt(int x, int z) const noexcept { return z * _width + x; }
    int NodeX(int node) const noexcept { return node % _width; }
    int NodeZ(int node) const noexcept { return node / _width; }
    // The cell under a world point; it may lie outside the grid.
    Vector2Int CellOf(Vector3 p) const;
    // The node under a world point, or -1 outside the grid.
    int NodeUnder(Vector3 p) const;
    // The centre of a cell at the graph's height.
    Vector3 NodePosition(int node) const;
    Bounds bounds() const;
    // The cells whose inside a box covers on the ground plane (clamped to the grid); touching
    // an edge is not covering, so a 1 x 1 box on a cell blocks that cell only.
    CellRect CellsCovered(const Bounds& box) const;
    // Every cell a box reaches, edges included (clamped): the area a rescan of the box redoes.
    CellRect CellsTouched(const Bounds& box) const;

    // walkability
    bool IsWalkable(int node) const noexcept { return _walkable[static_cast<size_t>(node)] != 0; }
    bool IsWalkable(int x, int z) const noexcept { return InBounds(x, z) && IsWalkable(NodeAt(x, z)); }
    // Clears `area` to walkable, blocks the cells each obstacle box covers inside it, then
    // rebuilds moves and regions. True when a cell changed (and on the first scan).
    bool Rasterise(const std::vector<Bounds>& obstacles, CellRect area);
    bool RasteriseAll(const std::vector<Bounds>& obstacles);
    // Sets cells directly (tools, tests, benchmarks); call RebuildConnectivity afterwards.
    void SetWalkable(int node, bool walkable) { _walkable[static_cast<size_t>(node)] = walkable ? 1 : 0; }
    void RebuildConnectivity();
    bool scanned() const noexcept { return _scanned; }
    // Bumped whenever walkability changes.
    uint64_t version() const noexcept { return _version; }

    // moves: bit d is set when a step in direction d is allowed (0 +x, 1 -x, 2 +z, 3 -z, then the
    // diagonals 4 +x+z, 5 -x+z, 6 +x-z, 7 -x-z)
    uint8_t Moves(int node) const noexcept { return _moves[static_cast<size_t>(node)]; }
    int NeighbourOffset(int direction) const noexcept { return _offset[direction]; }
    static float StepCost(int direction) noexcept { return direction < 4 ? 1.f : kSqrt2; }

    // regions: walkable cells that can reach each other share an id (1 and up); blocked cells are 0
    int RegionOf(int node) const noexcept { return _region[static_cast<size_t>(node)]; }
    int regionCount() const noexcept { return _regionCount; }

    // queries
    // The walkable node nearest to a point (by cell centre), or -1 when none lies within maxDistance.
    int NearestWalkable(Vector3 p, float maxDistance = std::numeric_limits<float>::infinity()) const;
    // The node of `region` nearest to a point, or -1 when the region has none.
    int ClosestInRegion(Vector3 p, int region) const;
    // A path from one world point to another; see Path for what partial and failed mean.
    Path FindPath(Vector3 start, Vector3 goal);
    // A* between two nodes; fills `out` start first. False when the goal cannot be reached.
    bool Search(int start, int goal, std::vector<int>& out);
    const SearchStats& lastSearch() const noexcept { return _stats; }

private:
    struct SearchCell {
        float g = 0.f;
        int32_t parent = -1;
        uint32_t seen = 0;     // generation that set g
        uint32_t closed = 0;   // generation that expanded it
    };
    // One entry of the open list: f in the high half (a non-negative float's bits sort like its
    // value) and the node in the low half, so the heap moves plain integers and one compare
    // orders them. Ties of f are rare: the nudged heuristic already prefers the deeper node.

    template <class Pred> int RingSearch(Vector3 p, float maxDistance, Pred accept) const;
    void RebuildMoves(CellRect area);
    void FloodRegions();
    static float Heuristic(int x, int z, int goalX, int goalZ) noexcept;
    void PushOpen(float f, int node);
    int PopOpen();
    uint32_t NextGeneration();

    GridGraphConfig _config;
    int _width = 1;
    int _depth = 1;
    float _cell = 1.f;
    int _offset[8] = {};
    std::vector<uint8_t> _walkable;
    std::vector<uint8_t> _moves;
    std::vector<int32_t> _region;
    int _regionCount = 0;
    bool _scanned = false;
    uint64_t _version = 1;

    // search scratch
    std::vector<SearchCell> _search;
    std::vector<uint64_t> _open;
    uint32_t _generation = 0;
    SearchStats _stats;
    std::vector<uint8_t> _rasterScratch;
    mutable std::vector<int32_t> _floodQueue;
};

} // namespace engine
