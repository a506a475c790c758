// A* on a 100 x 100 grid with 20% of its cells blocked at random (a fixed seed), beside a plain
// breadth-first search over the same grid and moves, and the answer for a goal the start cannot
// reach.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"
#include "engine/nav/GridGraph.h"

namespace {

constexpr int kNavBenchSide = 100;
constexpr uint64_t kNavBenchSeed = 20240611;

// The benchmark field: random obstacles, the typical query's ends kept open, and a goal sealed
// in a ring of blocked cells eight cells from the start.
struct NavBenchField {
    engine::GridGraph graph{Config()};
    int start = 0, typicalGoal = 0, sealedGoal = 0, farSealedGoal = 0;

    static engine::GridGraphConfig Config() {
        engine::GridGraphConfig c;
        c.width = c.depth = kNavBenchSide;
        return c;
    }

    NavBenchField() {
        engine::Random rng(kNavBenchSeed);
        for (int n = 0; n < graph.nodeCount(); ++n) graph.SetWalkable(n, !rng.Chance(0.2f));
        start = graph.NodeAt(20, 30);
        typicalGoal = graph.NodeAt(80, 70);
        sealedGoal = graph.NodeAt(28, 30);
        farSealedGoal = graph.NodeAt(85, 85);
        for (int n : {start, typicalGoal}) graph.SetWalkable(n, true);
        Seal(28, 30);
        Seal(85, 85);
        graph.RebuildConnectivity();
    }

    void Seal(int cx, int cz) {
        for (int x = cx - 2; x <= cx + 2; ++x) {
            for (int z = cz - 2; z <= cz + 2; ++z) {
                const bool ring = x == cx - 2 || x == cx + 2 || z == cz - 2 || z == cz + 2;
                graph.SetWalkable(graph.NodeAt(x, z), !ring);
            }
        }
    }
};

NavBenchField& Field() {
    static NavBenchField field;
    return field;
}

// Breadth-first search with the graph's own moves, stopping at the goal; stamps instead of
// clearing, as the A* does.
class NavBenchBfs {
public:
    explicit NavBenchBfs(const engine::GridGraph& g)
        : _g(g), _seen(static_cast<size_t>(g.nodeCount()), 0), _parent(static_cast<size_t>(g.nodeCount()), -1),
          _queue(static_cast<size_t>(g.nodeCount())) {}

    bool Search(int start, int goal, std::vector<int>& out) {
        out.clear();
        ++_stamp;
        size_t head = 0, tail = 0;
        _queue[tail++] = start;
        _seen[static_cast<size_t>(start)] = _stamp;
        _parent[static_cast<size_t>(start)] = -1;
        while (head < tail) {
            const int n = _queue[head++];
            if (n == goal) {
                for (int p = goal; p >= 0; p = _parent[static_cast<size_t>(p)]) out.push_back(p);
                std::reverse(out.begin(), out.end());
                return true;
            }
            for (unsigned moves = _g.Moves(n); moves != 0; moves &= moves - 1) {
                const int next = n + _g.NeighbourOffset(std::countr_zero(moves));
                if (_seen[static_cast<size_t>(next)] == _stamp) continue;
                _seen[static_cast<size_t>(next)] = _stamp;
                _parent[static_cast<size_t>(next)] = n;
                _queue[tail++] = next;
            }
        }
        return false;
    }

private:
    const engine::GridGraph& _g;
    std::vector<uint32_t> _seen;
    std::vector<int> _parent;
    std::vector<int> _queue;
    uint32_t _stamp = 0;
};

void BM_AStarTypical(benchmark::State& state) {
    NavBenchField& f = Field();
    const engine::Vector3 from = f.graph.NodePosition(f.start), to = f.graph.NodePosition(f.typicalGoal);
    if (!f.graph.FindPath(from, to).complete()) state.SkipWithError("the typical query has no complete path");
    for (auto _ : state) {
        engine::Path p = f.graph.FindPath(from, to);
        benchmark::DoNotOptimize(p.nodes.data());
    }
    state.counters["expanded"] = f.graph.lastSearch().expanded;
    state.counters["pushed"] = f.graph.lastSearch().pushed;
}
BENCHMARK(BM_AStarTypical);

void BM_BfsTypical(benchmark::State& state) {
    NavBenchField& f = Field();
    NavBenchBfs bfs(f.graph);
    std::vector<int> nodes;
    if (!bfs.Search(f.start, f.typicalGoal, nodes)) state.SkipWithError("the typical query has no path");
    for (auto _ : state) {
        bfs.Search(f.start, f.typicalGoal, nodes);
        benchmark::DoNotOptimize(nodes.data());
    }
}
BENCHMARK(BM_BfsTypical);

// A tap on a spot the walker cannot reach, a few steps away: known at once from the regions, and
// answered with the path to the reachable cell nearest the spot.
void BM_AStarUnreachable(benchmark::State& state) {
    NavBenchField& f = Field();
    const engine::Vector3 from = f.graph.NodePosition(f.start), to = f.graph.NodePosition(f.sealedGoal);
    if (!f.graph.FindPath(from, to).partial()) state.SkipWithError("the sealed goal is reachable");
    for (auto _ : state) {
        engine::Path p = f.graph.FindPath(from, to);
        benchmark::DoNotOptimize(p.nodes.data());
    }
    state.counters["expanded"] = f.graph.lastSearch().expanded;
}
BENCHMARK(BM_AStarUnreachable);

// The same across the field: the cost is that of the path to the nearest reachable cell.
void BM_AStarUnreachableFar(benchmark::State& state) {
    NavBenchField& f = Field();
    const engine::Vector3 from = f.graph.NodePosition(f.start), to = f.graph.NodePosition(f.farSealedGoal);
    if (!f.graph.FindPath(from, to).partial()) state.SkipWithError("the far sealed goal is reachable");
    for (auto _ : state) {
        engine::Path p = f.graph.FindPath(from, to);
        benchmark::DoNotOptimize(p.nodes.data());
    }
    state.counters["expanded"] = f.graph.lastSearch().expanded;
}
BENCHMARK(BM_AStarUnreachableFar);

} // namespace

