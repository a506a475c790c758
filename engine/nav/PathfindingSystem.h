#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Engine.h"
#include "engine/nav/GridGraph.h"
#include "engine/scene/Ref.h"

namespace engine {

class DynamicObstacle;
class PathAgent;

// `Path p = co_await PathfindingSystem::Current().FindPathAsync(0, from, to);` resumes in the next
// frame's routines phase with the path found then.
class [[nodiscard]] PathAwaiter {
public:
    PathAwaiter(int graph, Vector3 start, Vector3 goal) noexcept : _graph(graph), _start(start), _goal(goal) {}
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        _wait.await_suspend(h);
    }
    Path await_resume() const;

private:
    WaitAwaiter _wait{detail::WaitKind::Frames, 0.0, 1};
    int _graph;
    Vector3 _start;
    Vector3 _goal;
};

// The grid graphs of one engine, by index, and everything that reads them: scans, path queries,
// path requests answered on the next frame, the path agents (moved in the animation phase) and the
// dynamic obstacles (applied to the graphs at the start of the routines phase after they change).
//
// A scan rasterises into cells the world bounds of the solid colliders on the graph's obstacle
// layers and of the active dynamic obstacles; a rescan of a bounds redoes only the cells it covers.
class PathfindingSystem final : public EngineSystem {
public:
    using PathCallback = std::function<void(const Path&)>;

    // The system of the current engine (made on first use).
    static PathfindingSystem& Current();

    // graphs
    // Sets up (or replaces) graph `index`; it is scanned on Scan or at its first query.
    GridGraph& SetGraph(int index, const GridGraphConfig& config);
    // With `onlyId`, only while the graph is still the set-up that graphId gave.
    void RemoveGraph(int index, uint64_t onlyId = 0);
    // The graph, scanned, or null (without a log) when there is none.
    GridGraph* GetGraph(int index);
    bool HasGraph(int index) const { return _graphs.count(index) != 0; }
    std::vector<int> graphIndices() const;
    // Changes whenever the graph's walkability changes or it is replaced; 0 when there is none.
    uint64_t graphVersion(int index) const;
    // Names one set-up of a graph: changes only when SetGraph replaces it; 0 when there is none.
    uint64_t graphId(int index) const;

    // scanning
    // Rescans one graph whole; false (logged) when there is no such graph.
    bool Scan(int index);
    void RescanAllGraphs();
    // Redoes the cells a box covers in every graph, or in one.
    void Rescan(const Bounds& area);
    bool Rescan(int index, const Bounds& area);

    // queries answered now
    // A missing graph gives a failed path (logged).
    Path FindPath(int graph, Vector3 start, Vector3 goal);
    // The centre of the walkable cell nearest to a point, or none.
    std::optional<Vector3> GetNearest(int graph, Vector3 point);
    // Whether a walker at `from` can reach `to` (both taken to their nearest walkable cells).
    bool IsPathPossible(int graph, Vector3 from, Vector3 to);

    // requests answered in the next frame's routines phase
    // Calls `done` with the path then; never when `owner` was given and has died, or when the
    // request was cancelled. Returns the request's id.
    uint64_t RequestPath(int graph, Vector3 start, Vector3 goal, PathCallback done, const Object* owner = nullptr);
    void CancelRequest(uint64_t id);
    bool IsRequestPending(uint64_t id) const;
    PathAwaiter FindPathAsync(int graph, Vector3 start, Vector3 goal) { return PathAwaiter(graph, start, goal); }

    // members (components register themselves while active and enabled)
    void AddAgent(PathAgent& agent);
    void RemoveAgent(PathAgent& agent);
    void AddObstacle(DynamicObstacle& obstacle);
    void RemoveObstacle(DynamicObstacle& obstacle);

    // EngineSystem
    void RunPhase(FramePhase phase) override;

private:
    friend class PathAwaiter;

    struct GraphEntry {
        std::unique_ptr<GridGraph> graph;
        uint64_t id = 0;
        uint64_t version = 0;
    };
    struct Request {
        uint64_t id = 0;
        int graph = 0;
        Vector3 start, goal;
        PathCallback done;
        Ref<Object> owner;
        bool hasOwner = false;
        uint64_t frame = 0;   // the frame it was made in: answered in a later one
        bool cancelled = false;
    };
    struct ObstacleEntry {
        Ref<DynamicObstacle> obstacle;
        Bounds applied;       // what the graphs last saw of it
        bool hasApplied = false;
    };

    GraphEntry* Entry(int index);
    GridGraph* ScannedGraph(int index, bool logMissing);
    void CollectObstacles(const GridGraph& graph, const CellRect& area, std::vector<Bounds>& out) const;
    bool RasteriseGraph(GraphEntry& entry, const CellRect* area);
    void ApplyObstacleChanges();
    // Once a frame, from the routines phase: by the system's own pass or by the first awaited
    // path answer, whichever runs first, so both kinds of answer see the same obstacles.
    void ApplyObstacleChangesForThisFrame();
    void AnswerRequests();
    void MoveAgents();

    std::map<int, GraphEntry> _graphs;
    uint64_t _nextVersion = 1;
    uint64_t _nextGraphId = 1;
    std::vector<Request> _requests;
    uint64_t _nextRequest = 1;
    std::vector<Ref<PathAgent>> _agents;
    std::vector<ObstacleEntry> _obstacles;
    std::vector<Bounds> _dirtyAreas;      // where obstacles were before they went or moved
    uint64_t _obstaclesAppliedFrame = UINT64_MAX;
    mutable std::vector<Bounds> _scratch;
};

} // namespace engine
