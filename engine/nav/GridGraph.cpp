/*
 * Path finding over a flat grid of square cells on the XZ plane. Obstacle boxes are rasterised
 * into walkable flags; from those come a bit mask of allowed steps per cell, and from the masks
 * the connected regions, so the three must be rebuilt in that order. FindPath snaps the start to a
 * walkable cell, picks a goal cell in the same region and runs an A* search between them. Searches
 * share scratch arrays held in the graph, so one graph can run only one search at a time.
 */
#include "engine/nav/GridGraph.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/platform/Log.h"

namespace engine {
namespace {

// The position in these tables is the direction number used everywhere: as the bit in _moves, the
// index into _offset and the row of kGridDiagonalSides. Directions 0 to 3 must stay orthogonal and
// 4 to 7 diagonal, because RebuildMoves derives the second group from the first.
constexpr int kGridDx[8] = {1, -1, 0, 0, 1, -1, 1, -1};
constexpr int kGridDz[8] = {0, 0, 1, -1, 1, 1, -1, -1};
// The two orthogonal steps beside each diagonal (no corner cutting).
constexpr int kGridDiagonalSides[8][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 2}, {1, 2}, {0, 3}, {1, 3}};
// Edges count as inside a cell only beyond this fraction of a cell, so boxes that merely touch a
// cell (or end on a grid line after float rounding) leave it open.
constexpr double kGridEdgeSlack = 1e-4;
// The heuristic is raised by a thousandth: of many equally short routes the search then follows
// one straight at the goal instead of widening a front of ties. A path can come out at most that
// fraction longer than the shortest, which on a grid of whole and diagonal steps is nearly
// always none at all.
constexpr float kHeuristicNudge = 1.f + 1.f / 1024.f;

// Height is ignored, so slopes and steps add nothing to a distance.
float GridGroundDistance(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// A cell coordinate from a coordinate in cells, kept inside [-1, limit] so huge or odd inputs
// cannot overflow an int.
int ClampGridCell(double v, int limit) {
    // Written as a negated comparison so that NaN also ends up at -1. Callers pass whole numbers
    // from floor or ceil, so the cast at the end loses nothing.
    if (!(v > -1.0)) return -1;
    if (v > limit) return limit;
    return static_cast<int>(v);
}

} // namespace

GridGraph::GridGraph(const GridGraphConfig& config) : _config(config) {
    int w = config.width, d = config.depth;
    if (w < 1 || d < 1) {
        Log::Error("A grid graph needs at least one cell each way (got " + std::to_string(w) + " x " +
                   std::to_string(d) + "); using 1 x 1");
        w = std::max(w, 1);
        d = std::max(d, 1);
    }
    // Multiplied in 64 bits, since two large int sizes could overflow before the limit is tested.
    if (static_cast<int64_t>(w) * d > kMaxNodes) {
        Log::Error("A grid graph of " + std::to_string(w) + " x " + std::to_string(d) +
                   " cells is too big; clamped to 2048 x 2048");
        w = std::min(w, 2048);
        d = std::min(d, 2048);
    }
    float cell = config.cellSize;
    // The negated test also catches NaN, which every ordinary comparison would let through.
    if (!(cell > 0.f) || !std::isfinite(cell)) {
        Log::Error("A grid graph's cell size must be positive; using 1");
        cell = 1.f;
    }
    _width = w;
    _depth = d;
    _cell = cell;
    _config.width = w;
    _config.depth = d;
    _config.cellSize = cell;
    // Turns a step into a change of node index. With a width of 10, direction 4 (+1, +1) is +11
    // and direction 7 is -11.
    for (int dir = 0; dir < 8; ++dir) _offset[dir] = kGridDz[dir] * _width + kGridDx[dir];
    const size_t n = static_cast<size_t>(nodeCount());
    _walkable.assign(n, 1);
    _moves.assign(n, 0);
    _region.assign(n, 0);
    _search.assign(n, SearchCell{});
    // Every cell starts walkable, so even before the first scan the graph has valid moves and one
    // region.
    RebuildConnectivity();
}

// --- layout -------------------------------------------------------------------------------

Vector2Int GridGraph::CellOf(Vector3 p) const {
    const double u = (static_cast<double>(p.x) - _config.origin.x) / _cell;
    const double v = (static_cast<double>(p.z) - _config.origin.z) / _cell;
    auto toCell = [](double c) {
        // Casting a non-finite or huge double to int is undefined, hence this value and the clamp
        // below; both lie outside any grid. Floor, not truncation, puts -0.5 in cell -1 and not in
        // cell 0.
        if (!std::isfinite(c)) return std::numeric_limits<int>::min();
        c = std::floor(c);
        return static_cast<int>(std::clamp(c, -1e9, 1e9));
    };
    return {toCell(u), toCell(v)};
}

int GridGraph::NodeUnder(Vector3 p) const {
    const Vector2Int c = CellOf(p);
    return InBounds(c.x, c.y) ? NodeAt(c.x, c.y) : -1;
}

Vector3 GridGraph::NodePosition(int node) const {
    // The half cell moves from the corner to the centre: with origin 0 and cells of 2, column 3 is
    // centred at x = 7.
    return {_config.origin.x + (static_cast<float>(NodeX(node)) + 0.5f) * _cell, _config.origin.y,
            _config.origin.z + (static_cast<float>(NodeZ(node)) + 0.5f) * _cell};
}

Bounds GridGraph::bounds() const {
    const Vector3 size{_width * _cell, 0.f, _depth * _cell};
    return Bounds(_config.origin + Vector3{size.x * 0.5f, 0.f, size.z * 0.5f}, size);
}

CellRect GridGraph::CellsCovered(const Bounds& box) const {
    const Vector3 lo = box.min(), hi = box.max();
    if (!std::isfinite(lo.x) || !std::isfinite(lo.z) || !std::isfinite(hi.x) || !std::isfinite(hi.z)) return {};
    const double u0 = (static_cast<double>(lo.x) - _config.origin.x) / _cell;
    const double u1 = (static_cast<double>(hi.x) - _config.origin.x) / _cell;
    const double v0 = (static_cast<double>(lo.z) - _config.origin.z) / _cell;
    const double v1 = (static_cast<double>(hi.z) - _config.origin.z) / _cell;
    // Cell i is covered when i < u1 - slack and i + 1 > u0 + slack.
    CellRect r;
    // With cells of 1 and origin 0, a box from 2 to 4 gives floor(2.0001) = 2 and ceil(3.9999) - 1
    // = 3, so cell 4 stays open. A box wholly outside the grid comes out with its first index
    // above its last, which means empty.
    r.x0 = std::max(0, ClampGridCell(std::floor(u0 + kGridEdgeSlack), _width));
    r.x1 = std::min(_width - 1, ClampGridCell(std::ceil(u1 - kGridEdgeSlack), _width) - 1);
    r.z0 = std::max(0, ClampGridCell(std::floor(v0 + kGridEdgeSlack), _depth));
    r.z1 = std::min(_depth - 1, ClampGridCell(std::ceil(v1 - kGridEdgeSlack), _depth) - 1);
    return r;
}

CellRect GridGraph::CellsTouched(const Bounds& box) const {
    const Vector3 lo = box.min(), hi = box.max();
    if (!std::isfinite(lo.x) || !std::isfinite(lo.z) || !std::isfinite(hi.x) || !std::isfinite(hi.z)) return {};
    CellRect r;
    // No slack here, unlike CellsCovered: a box from 2 to 4 also touches cell 4, because its edge
    // lies on that cell's boundary.
    r.x0 = std::max(0, ClampGridCell(std::floor((static_cast<double>(lo.x) - _config.origin.x) / _cell), _width));
    r.x1 = std::min(_width - 1, ClampGridCell(std::floor((static_cast<double>(hi.x) - _config.origin.x) / _cell), _width));
    r.z0 = std::max(0, ClampGridCell(std::floor((static_cast<double>(lo.z) - _config.origin.z) / _cell), _depth));
    r.z1 = std::min(_depth - 1, ClampGridCell(std::floor((static_cast<double>(hi.z) - _config.origin.z) / _cell), _depth));
    return r;
}

// --- scanning -----------------------------------------------------------------------------

bool GridGraph::RasteriseAll(const std::vector<Bounds>& obstacles) {
    return Rasterise(obstacles, CellRect{0, 0, _width - 1, _depth - 1});
}

bool GridGraph::Rasterise(const std::vector<Bounds>& obstacles, CellRect area) {
    area.x0 = std::max(area.x0, 0);
    area.z0 = std::max(area.z0, 0);
    area.x1 = std::min(area.x1, _width - 1);
    area.z1 = std::min(area.z1, _depth - 1);
    const bool first = !_scanned;
    _scanned = true;
    if (area.empty()) {
        // The first scan counts as a change even when it alters nothing, so that a version change
        // marks the graph as scanned.
        if (first) ++_version;
        return first;
    }
    const int aw = area.width();
    // The area is drawn from scratch, open until a box covers it. The list must therefore hold
    // every obstacle that reaches into the area, not just the moved ones, or cells under the
    // others would open up.
    _rasterScratch.assign(static_cast<size_t>(aw) * static_cast<size_t>(area.depth()), 1);
    for (const Bounds& b : obstacles) {
        CellRect r = CellsCovered(b);
        r.x0 = std::max(r.x0, area.x0);
        r.z0 = std::max(r.z0, area.z0);
        r.x1 = std::min(r.x1, area.x1);
        r.z1 = std::min(r.z1, area.z1);
        if (r.empty()) continue;
        for (int z = r.z0; z <= r.z1; ++z) {
            uint8_t* row = &_rasterScratch[static_cast<size_t>(z - area.z0) * static_cast<size_t>(aw)];
            std::fill(row + (r.x0 - area.x0), row + (r.x1 - area.x0) + 1, uint8_t{0});
        }
    }
    bool changed = first;
    for (int z = area.z0; z <= area.z1; ++z) {
        for (int x = area.x0; x <= area.x1; ++x) {
            uint8_t& cell = _walkable[static_cast<size_t>(NodeAt(x, z))];
            const uint8_t now = _rasterScratch[static_cast<size_t>(z - area.z0) * static_cast<size_t>(aw) +
                                               static_cast<size_t>(x - area.x0)];
            // Comparing with the old flags lets a scan that alters nothing skip the rebuild and
            // keep the version.
            if (cell != now) {
                cell = now;
                changed = true;
            }
        }
    }
    if (changed) {
        RebuildMoves(area);
        // Regions are flooded over the whole grid even for a small area, since one cell can join
        // or split regions far beyond it.
        FloodRegions();
        ++_version;
    }
    return changed;
}

void GridGraph::RebuildConnectivity() {
    RebuildMoves(CellRect{0, 0, _width - 1, _depth - 1});
    FloodRegions();
    ++_version;
}

void GridGraph::RebuildMoves(CellRect area) {
    // A cell's moves depend on its neighbours, so the ring around the area is redone too.
    const int x0 = std::max(area.x0 - 1, 0), x1 = std::min(area.x1 + 1, _width - 1);
    const int z0 = std::max(area.z0 - 1, 0), z1 = std::min(area.z1 + 1, _depth - 1);
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const int node = NodeAt(x, z);
            uint8_t moves = 0;
            if (IsWalkable(node)) {
                for (int dir = 0; dir < 4; ++dir) {
                    if (IsWalkable(x + kGridDx[dir], z + kGridDz[dir])) moves |= static_cast<uint8_t>(1u << dir);
                }
                for (int dir = 4; dir < 8; ++dir) {
                    const int a = kGridDiagonalSides[dir][0], b = kGridDiagonalSides[dir][1];
                    // A diagonal needs both cells beside it open: direction 4 requires bits 0 (+x)
                    // and 2 (+z), so a path never clips a blocked corner. The orthogonal bits must
                    // already be set when this runs.
                    if ((moves >> a & 1u) && (moves >> b & 1u) && IsWalkable(x + kGridDx[dir], z + kGridDz[dir])) {
                        moves |= static_cast<uint8_t>(1u << dir);
                    }
                }
            }
            _moves[static_cast<size_t>(node)] = moves;
        }
    }
}

void GridGraph::FloodRegions() {
    // Region 0 marks blocked cells; real regions count from 1.
    std::fill(_region.begin(), _region.end(), 0);
    _regionCount = 0;
    _floodQueue.resize(static_cast<size_t>(nodeCount()));
    for (int seed = 0; seed < nodeCount(); ++seed) {
        if (!IsWalkable(seed) || _region[static_cast<size_t>(seed)] != 0) continue;
        const int id = ++_regionCount;
        size_t head = 0, tail = 0;
        _floodQueue[tail++] = seed;
        // Marked when queued, not when taken out, so a node enters the queue at most once and
        // nodeCount() slots are enough. Moves are symmetric, so whichever cell seeds a region, the
        // flood finds the same set.
        _region[static_cast<size_t>(seed)] = id;
        while (head < tail) {
            const int n = _floodQueue[head++];
            const unsigned moves = _moves[static_cast<size_t>(n)];
            for (int dir = 0; dir < 8; ++dir) {
                if (!(moves >> dir & 1u)) continue;
                const int next = n + _offset[dir];
                int32_t& r = _region[static_cast<size_t>(next)];
                if (r == 0) {
                    r = id;
                    _floodQueue[tail++] = next;
                }
            }
        }
    }
}

// --- nearest nodes ------------------------------------------------------------------------

template <class Pred>
int GridGraph::RingSearch(Vector3 p, float maxDistance, Pred accept) const {
    if (!std::isfinite(p.x) || !std::isfinite(p.z)) return -1;
    Vector2Int c = CellOf(p);
    // A point outside the grid starts from the nearest border cell; its extra distance is carried
    // by offset below.
    c.x = std::clamp(c.x, 0, _width - 1);
    c.y = std::clamp(c.y, 0, _depth - 1);
    // Every cell of ring r has its centre at least r cells from c's centre, so at least
    // r * cell - offset from p: once that passes the best distance, no farther ring can win.
    const float offset = GridGroundDistance(p, NodePosition(NodeAt(c.x, c.y)));
    const float limit = maxDistance;
    int best = -1;
    float bestSq = std::isfinite(limit) ? limit * limit : std::numeric_limits<float>::infinity();
    auto consider = [&](int x, int z) {
        const int node = NodeAt(x, z);
        if (!accept(node)) return;
        const Vector3 q = NodePosition(node);
        const float dx = q.x - p.x, dz = q.z - p.z;
        const float sq = dx * dx + dz * dz;
        // Before anything is found, a cell exactly at the distance limit still counts. After that
        // only a strictly nearer cell wins, so ties go to the one met first.
        if (sq < bestSq || (best < 0 && sq <= bestSq)) {
            bestSq = sq;
            best = node;
        }
    };
    const int maxRing = std::max({c.x, c.y, _width - 1 - c.x, _depth - 1 - c.y});
    for (int r = 0; r <= maxRing; ++r) {
        // Example: with cells of 1, p 0.3 from its centre and a best distance of 1, ring 2 has a
        // reach of 1.7 and the search stops. Ring 1 reaches only 0.7 and must still be scanned.
        const float reach = static_cast<float>(r) * _cell - offset;
        if (reach > 0.f && reach * reach > bestSq) break;
        if (r == 0) {
            consider(c.x, c.y);
            continue;
        }
        const int xa = std::max(c.x - r, 0), xb = std::min(c.x + r, _width - 1);
        if (c.y - r >= 0) for (int x = xa; x <= xb; ++x) consider(x, c.y - r);
        if (c.y + r < _depth) for (int x = xa; x <= xb; ++x) consider(x, c.y + r);
        // The rows above already took the corners, so the columns leave them out and no cell is
        // considered twice.
        const int za = std::max(c.y - r + 1, 0), zb = std::min(c.y + r - 1, _depth - 1);
        if (c.x - r >= 0) for (int z = za; z <= zb; ++z) consider(c.x - r, z);
        if (c.x + r < _width) for (int z = za; z <= zb; ++z) consider(c.x + r, z);
    }
    return best;
}

int GridGraph::NearestWalkable(Vector3 p, float maxDistance) const {
    return RingSearch(p, maxDistance, [this](int node) { return IsWalkable(node); });
}

int GridGraph::ClosestInRegion(Vector3 p, int region) const {
    // Region 0 would otherwise match blocked cells.
    if (region <= 0) return -1;
    return RingSearch(p, std::numeric_limits<float>::infinity(),
                      [this, region](int node) { return _region[static_cast<size_t>(node)] == region; });
}

// --- search -------------------------------------------------------------------------------

uint32_t GridGraph::NextGeneration() {
    // A stamp counts only when it equals the current generation, so a new search discards the old
    // results without clearing the array.
    if (++_generation == 0) {
        // After four billion searches the stamps wrap: start them over once.
        std::fill(_search.begin(), _search.end(), SearchCell{});
        _generation = 1;
    }
    return _generation;
}

float GridGraph::Heuristic(int x, int z, int goalX, int goalZ) noexcept {
    // Octile distance: the exact cost on an open grid with unit and sqrt(2) steps (nudged).
    const int dx = std::abs(x - goalX);
    const int dz = std::abs(z - goalZ);
    // The diagonal steps cover the shorter axis and straight steps the rest: for 5 by 2 cells that
    // is 3 + 2 * 1.414, about 5.83 before the nudge.
    const int lo = std::min(dx, dz), hi = std::max(dx, dz);
    return (static_cast<float>(hi - lo) + kSqrt2 * static_cast<float>(lo)) * kHeuristicNudge;
}

// The open list is a binary min-heap of those keys. Its compares follow no pattern the branch
// predictor can guess, so the pop goes down the smaller children to a leaf without comparing the
// moved entry on the way (a conditional move per level), then lifts it the few levels it needs.
void GridGraph::PushOpen(float f, int node) {
    ++_stats.pushed;
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    // The cost's bits sit above the node index, so one integer comparison orders by cost and then
    // by node. This works because non-negative IEEE floats sort like their bit patterns: 1.0 is
    // 0x3F800000 and 2.0 is 0x40000000. A negative cost would break the order.
    const uint64_t item = (static_cast<uint64_t>(bits) << 32) | static_cast<uint32_t>(node);
    _open.push_back(item);
    size_t i = _open.size() - 1;
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (_open[parent] <= item) break;
        _open[i] = _open[parent];
        i = parent;
    }
    _open[i] = item;
}

int GridGraph::PopOpen() {
    // The cast keeps the low 32 bits, which hold the node. The heap must not be empty on entry.
    const int top = static_cast<int>(static_cast<uint32_t>(_open.front()));
    const uint64_t last = _open.back();
    _open.pop_back();
    const size_t n = _open.size();
    if (n == 0) return top;
    size_t hole = 0;
    for (size_t child = 1; child < n; child = 2 * hole + 1) {
        const size_t right = child + 1;
        if (right < n) child += _open[right] < _open[child] ? 1 : 0;
        _open[hole] = _open[child];
        hole = child;
    }
    while (hole > 0) {
        const size_t parent = (hole - 1) / 2;
        if (_open[parent] <= last) break;
        _open[hole] = _open[parent];
        hole = parent;
    }
    _open[hole] = last;
    return top;
}

bool GridGraph::Search(int start, int goal, std::vector<int>& out) {
    out.clear();
    _stats = {};
    if (start < 0 || goal < 0 || start >= nodeCount() || goal >= nodeCount()) return false;
    if (!IsWalkable(start) || !IsWalkable(goal)) return false;
    if (RegionOf(start) != RegionOf(goal)) return false;  // known at once: no search floods the region
    const uint32_t gen = NextGeneration();
    const int gx = NodeX(goal), gz = NodeZ(goal);
    _open.clear();
    SearchCell& s = _search[static_cast<size_t>(start)];
    s.g = 0.f;
    // Ends the walk back from the goal.
    s.parent = -1;
    s.seen = gen;
    PushOpen(Heuristic(NodeX(start), NodeZ(start), gx, gz), start);
    while (!_open.empty()) {
        const int node = PopOpen();
        SearchCell& cell = _search[static_cast<size_t>(node)];
        // Finding a cheaper way to a node pushes it again instead of updating its old entry, so
        // stale entries surface later and are dropped here.
        if (cell.closed == gen) continue;
        cell.closed = gen;
        ++_stats.expanded;
        if (node == goal) {
            for (int n = goal; n >= 0; n = _search[static_cast<size_t>(n)].parent) out.push_back(n);
            std::reverse(out.begin(), out.end());
            return true;
        }
        const float g = cell.g;
        const int x = NodeX(node), z = NodeZ(node);
        // Visits just the set bits, lowest first: a mask of binary 10100 gives direction 2, then
        // 4. RebuildMoves sets bits only towards walkable cells, so next needs no further check.
        for (unsigned moves = _moves[static_cast<size_t>(node)]; moves != 0; moves &= moves - 1) {
            const int dir = std::countr_zero(moves);
            const int next = node + _offset[dir];
            SearchCell& nc = _search[static_cast<size_t>(next)];
            const float ng = g + StepCost(dir);
            // No test of `closed` here: an expanded node already has the shorter g (every step
            // costs something, so no parent chain can loop back through it).
            if (nc.seen != gen || ng < nc.g) {
                nc.seen = gen;
                nc.g = ng;
                nc.parent = node;
                PushOpen(ng + Heuristic(x + kGridDx[dir], z + kGridDz[dir], gx, gz), next);
            }
        }
    }
    return false;
}

Path GridGraph::FindPath(Vector3 start, Vector3 goal) {
    Path path;
    auto finite = [](Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    if (!finite(start) || !finite(goal)) {
        path.error = "a path needs finite start and goal points";
        return path;
    }
    const int from = NearestWalkable(start);
    if (from < 0) {
        path.error = "the graph has no walkable cell";
        return path;
    }
    const int region = RegionOf(from);
    int to = NodeUnder(goal);
    // A goal in a blocked cell has region 0 and one off the grid has no node; both differ from the
    // start's region. The path then leads to the nearest reachable cell and is Partial.
    bool complete = to >= 0 && RegionOf(to) == region;
    if (!complete) to = ClosestInRegion(goal, region);
    if (!Search(from, to, path.nodes)) {
        path.error = "no route between cells of one region";  // cannot happen while regions are current
        path.nodes.clear();
        return path;
    }
    path.status = complete ? PathStatus::Complete : PathStatus::Partial;
    path.points.reserve(path.nodes.size() + 1);
    path.points.push_back(start);
    // The first and last nodes are skipped because exact points stand in for them: nodes A, B, C,
    // D become start, B, C, goal. When start and goal share a cell, just the two end points
    // remain.
    for (size_t i = 1; i + 1 < path.nodes.size(); ++i) path.points.push_back(NodePosition(path.nodes[i]));
    path.points.push_back(complete ? goal : NodePosition(to));
    // Measured over the final points, so it can differ from the search's cost, which runs between
    // cell centres.
    for (size_t i = 1; i < path.points.size(); ++i) path.length += GridGroundDistance(path.points[i - 1], path.points[i]);
    return path;
}

} // namespace engine
