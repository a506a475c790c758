/*
 * Keeps the grid graphs by index and does their work per frame: the Routines phase rasterises
 * obstacle changes and then answers queued path requests, the Animation phase moves the agents.
 * Queries reach a graph through ScannedGraph, which scans it on first use. Versions come from one
 * counter shared by the graphs, and agents compare them with the version their path was found on
 * to know when to ask again. Each obstacle entry remembers the box last applied, so a move redoes
 * the old place as well as the new.
 */
#include "engine/nav/PathfindingSystem.h"

#include <algorithm>
#include <string>

#include "engine/core/SafeCall.h"
#include "engine/core/Time.h"
#include "engine/nav/DynamicObstacle.h"
#include "engine/nav/PathAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

void LogMissingGraph(int index) { Log::Error("No path-finding graph with index " + std::to_string(index)); }

// Rectangles that do not meet come out inverted, which CellRect counts as empty: x 0 to 3 with x 5
// to 8 gives x0 = 5, x1 = 3.
CellRect IntersectCells(CellRect a, const CellRect& b) {
    a.x0 = std::max(a.x0, b.x0);
    a.z0 = std::max(a.z0, b.z0);
    a.x1 = std::min(a.x1, b.x1);
    a.z1 = std::min(a.z1, b.z1);
    return a;
}

} // namespace

Path PathAwaiter::await_resume() const {
    PathfindingSystem& system = PathfindingSystem::Current();
    // Whichever comes first in a frame, this or RunPhase, applies the obstacle changes, so the
    // search below sees them.
    system.ApplyObstacleChangesForThisFrame();
    return system.FindPath(_graph, _start, _goal);
}

PathfindingSystem& PathfindingSystem::Current() { return Engine::Current().GetSystem<PathfindingSystem>(); }

// --- graphs -------------------------------------------------------------------------------

GridGraph& PathfindingSystem::SetGraph(int index, const GridGraphConfig& config) {
    GraphEntry& entry = _graphs[index];
    // Replacing a graph destroys the old one, so pointers to it from GetGraph must not be kept
    // across this call.
    entry.graph = std::make_unique<GridGraph>(config);
    entry.id = _nextGraphId++;
    // The version moves before any scan, so agents holding a path of the replaced graph ask again.
    entry.version = _nextVersion++;
    return *entry.graph;
}

void PathfindingSystem::RemoveGraph(int index, uint64_t onlyId) {
    auto it = _graphs.find(index);
    if (it != _graphs.end() && (onlyId == 0 || it->second.id == onlyId)) _graphs.erase(it);
}

PathfindingSystem::GraphEntry* PathfindingSystem::Entry(int index) {
    auto it = _graphs.find(index);
    return it == _graphs.end() ? nullptr : &it->second;
}

GridGraph* PathfindingSystem::ScannedGraph(int index, bool logMissing) {
    GraphEntry* entry = Entry(index);
    if (!entry) {
        if (logMissing) LogMissingGraph(index);
        return nullptr;
    }
    // A query may come before the first scan; the graph is then scanned whole here, with the
    // obstacles present at that moment.
    if (!entry->graph->scanned()) RasteriseGraph(*entry, nullptr);
    return entry->graph.get();
}

GridGraph* PathfindingSystem::GetGraph(int index) { return ScannedGraph(index, false); }

std::vector<int> PathfindingSystem::graphIndices() const {
    std::vector<int> out;
    for (auto& [index, entry] : _graphs) out.push_back(index);
    return out;
}

uint64_t PathfindingSystem::graphVersion(int index) const {
    auto it = _graphs.find(index);
    return it == _graphs.end() ? 0 : it->second.version;
}

uint64_t PathfindingSystem::graphId(int index) const {
    auto it = _graphs.find(index);
    return it == _graphs.end() ? 0 : it->second.id;
}

// --- scanning -----------------------------------------------------------------------------

void PathfindingSystem::CollectObstacles(const GridGraph& graph, const CellRect& area, std::vector<Bounds>& out) const {
    out.clear();
    auto keep = [&](const Bounds& b) {
        // Tests covered cells, not touched ones: a box that only meets the edge of the area blocks
        // nothing in it.
        if (!IntersectCells(graph.CellsCovered(b), area).empty()) out.push_back(b);
    };
    const LayerMask mask(graph.config().obstacleMask);
    if (mask.value != 0) {
        if (const PhysicsWorld* world = engine().FindSystem<PhysicsWorld>()) {
            for (const Collider* c : world->colliders()) {
                if (c->isTrigger() || !mask.Contains(c->layer())) continue;
                keep(c->bounds());
            }
        }
    }
    if (graph.config().dynamicObstacles) {
        for (const ObstacleEntry& e : _obstacles) {
            const DynamicObstacle* o = e.obstacle.Get();
            if (o && o->isActiveAndEnabled()) keep(o->worldBounds());
        }
    }
}

// A null area means the whole grid. The version moves only when Rasterise reports a change, so a
// rescan that finds the same cells does not send agents searching again.
bool PathfindingSystem::RasteriseGraph(GraphEntry& entry, const CellRect* area) {
    GridGraph& g = *entry.graph;
    // The rectangle is inclusive: a width of 50 gives x 0 to 49.
    const CellRect whole{0, 0, g.width() - 1, g.depth() - 1};
    const CellRect target = area ? *area : whole;
    CollectObstacles(g, target, _scratch);
    const bool changed = g.Rasterise(_scratch, target);
    if (changed) entry.version = _nextVersion++;
    return changed;
}

bool PathfindingSystem::Scan(int index) {
    GraphEntry* entry = Entry(index);
    if (!entry) {
        LogMissingGraph(index);
        return false;
    }
    RasteriseGraph(*entry, nullptr);
    return true;
}

void PathfindingSystem::RescanAllGraphs() {
    for (auto& [index, entry] : _graphs) RasteriseGraph(entry, nullptr);
    // Every graph now shows the obstacles as they are.
    for (ObstacleEntry& e : _obstacles) {
        if (const DynamicObstacle* o = e.obstacle.Get()) {
            e.applied = o->worldBounds();
            e.hasApplied = true;
        }
    }
    // The full scans took in these areas already, so redoing them would be wasted work.
    _dirtyAreas.clear();
}

void PathfindingSystem::Rescan(const Bounds& area) {
    for (auto& [index, entry] : _graphs) {
        const CellRect cells = entry.graph->CellsTouched(area);
        if (!cells.empty()) RasteriseGraph(entry, &cells);
    }
}

bool PathfindingSystem::Rescan(int index, const Bounds& area) {
    GraphEntry* entry = Entry(index);
    if (!entry) {
        LogMissingGraph(index);
        return false;
    }
    const CellRect cells = entry->graph->CellsTouched(area);
    if (!cells.empty()) RasteriseGraph(*entry, &cells);
    return true;
}

void PathfindingSystem::ApplyObstacleChanges() {
    std::vector<Bounds> areas;
    // Takes over the boxes left behind by removed obstacles and leaves the member list empty for
    // the next round.
    areas.swap(_dirtyAreas);
    for (ObstacleEntry& e : _obstacles) {
        const DynamicObstacle* o = e.obstacle.Get();
        if (!o) continue;
        const Bounds now = o->worldBounds();
        if (e.hasApplied && now == e.applied) continue;
        // The old box is redone to free its cells, the new one to block them. A small box moved
        // from x = 2 to x = 20 adds two small areas, not the span between.
        if (e.hasApplied) areas.push_back(e.applied);
        areas.push_back(now);
        e.applied = now;
        e.hasApplied = true;
    }
    if (areas.empty()) return;
    for (auto& [index, entry] : _graphs) {
        // An unscanned graph can wait, since its first scan collects the obstacles itself.
        if (!entry.graph->config().dynamicObstacles || !entry.graph->scanned()) continue;
        for (const Bounds& area : areas) {
            const CellRect cells = entry.graph->CellsTouched(area);
            // The area is rebuilt from all obstacles in it, so a cell one obstacle leaves stays
            // blocked if another still covers it.
            if (!cells.empty()) RasteriseGraph(entry, &cells);
        }
    }
}

// --- queries ------------------------------------------------------------------------------

Path PathfindingSystem::FindPath(int graph, Vector3 start, Vector3 goal) {
    GridGraph* g = ScannedGraph(graph, true);
    if (!g) {
        Path failed;
        failed.graphIndex = graph;
        // A new Path starts out as Failed, so only the index and the reason need filling in.
        failed.error = "no graph with index " + std::to_string(graph);
        return failed;
    }
    Path path = g->FindPath(start, goal);
    path.graphIndex = graph;
    return path;
}

std::optional<Vector3> PathfindingSystem::GetNearest(int graph, Vector3 point) {
    GridGraph* g = ScannedGraph(graph, true);
    if (!g) return std::nullopt;
    const int node = g->NearestWalkable(point);
    if (node < 0) return std::nullopt;
    return g->NodePosition(node);
}

bool PathfindingSystem::IsPathPossible(int graph, Vector3 from, Vector3 to) {
    GridGraph* g = ScannedGraph(graph, true);
    if (!g) return false;
    // Both points snap to their nearest walkable cell, then region ids are compared without a
    // search. True therefore says that those cells connect, not that the points themselves are
    // walkable.
    const int a = g->NearestWalkable(from), b = g->NearestWalkable(to);
    return a >= 0 && b >= 0 && g->RegionOf(a) == g->RegionOf(b);
}

// --- requests -----------------------------------------------------------------------------

uint64_t PathfindingSystem::RequestPath(int graph, Vector3 start, Vector3 goal, PathCallback done,
                                        const Object* owner) {
    Request r;
    r.id = _nextRequest++;
    r.graph = graph;
    r.start = start;
    r.goal = goal;
    r.done = std::move(done);
    r.owner = Ref<Object>(const_cast<Object*>(owner));
    // Kept apart because an empty Ref alone cannot tell a request made without an owner from one
    // whose owner is gone.
    r.hasOwner = owner != nullptr;
    // AnswerRequests skips requests stamped with the current frame: one made in frame 10 is
    // answered in frame 11 at the earliest.
    r.frame = engine().time().frameCount;
    _requests.push_back(std::move(r));
    return _requests.back().id;
}

void PathfindingSystem::CancelRequest(uint64_t id) {
    for (Request& r : _requests) {
        // Only marked, not erased: a callback may cancel while AnswerRequests is walking the queue
        // by index.
        if (r.id == id) r.cancelled = true;
    }
}

bool PathfindingSystem::IsRequestPending(uint64_t id) const {
    for (const Request& r : _requests) {
        if (r.id == id) return !r.cancelled;
    }
    return false;
}

void PathfindingSystem::AnswerRequests() {
    const uint64_t frame = engine().time().frameCount;
    // Requests made from here on (by the callbacks too) wait for the next frame.
    const size_t count = _requests.size();
    // Entries are reached by index each time, since a callback may add requests and so move the
    // elements.
    for (size_t i = 0; i < count; ++i) {
        if (_requests[i].cancelled || _requests[i].frame >= frame) continue;
        _requests[i].cancelled = true;  // answered: also guards against a cancel from the callback
        // The owner died while waiting, and the callback may have captured it, so neither search
        // nor call is made.
        if (_requests[i].hasOwner && !_requests[i].owner) continue;
        const Path path = FindPath(_requests[i].graph, _requests[i].start, _requests[i].goal);
        // Moved out first, so the running callback does not live in a queue that may grow under
        // it.
        PathCallback done = std::move(_requests[i].done);
        if (done) SafeCall(_requests[i].owner.Get(), "path callback", [&] { done(path); });
    }
    std::erase_if(_requests, [](const Request& r) { return r.cancelled; });
}

// --- members ------------------------------------------------------------------------------

void PathfindingSystem::AddAgent(PathAgent& agent) {
    for (auto& a : _agents) {
        // A second entry would step the agent twice a frame.
        if (a.Get() == &agent) return;
    }
    _agents.emplace_back(&agent);
}

void PathfindingSystem::RemoveAgent(PathAgent& agent) {
    // Refs to agents that no longer exist are swept out along the way.
    std::erase_if(_agents, [&](const Ref<PathAgent>& a) { return !a || a.Get() == &agent; });
}

void PathfindingSystem::AddObstacle(DynamicObstacle& obstacle) {
    for (auto& e : _obstacles) {
        if (e.obstacle.Get() == &obstacle) return;
    }
    // Without an applied box, the next round treats the obstacle's place as new and rasterises it.
    _obstacles.push_back({Ref<DynamicObstacle>(&obstacle), {}, false});
}

void PathfindingSystem::RemoveObstacle(DynamicObstacle& obstacle) {
    for (auto it = _obstacles.begin(); it != _obstacles.end(); ++it) {
        if (it->obstacle.Get() != &obstacle) continue;
        // The entry is about to go, so its last box is handed on; otherwise its cells would stay
        // blocked until some other rescan.
        if (it->hasApplied) _dirtyAreas.push_back(it->applied);
        _obstacles.erase(it);
        return;
    }
}

// --- frame --------------------------------------------------------------------------------

void PathfindingSystem::MoveAgents() {
    const float dt = Time::deltaTime();
    // Copied: an agent's step may start or stop others.
    std::vector<Ref<PathAgent>> agents = _agents;
    for (const Ref<PathAgent>& ref : agents) {
        PathAgent* agent = ref.Get();
        // An earlier step in this loop may have destroyed or disabled the agent, so the copied
        // list is checked at each turn.
        if (!agent || !agent->isActiveAndEnabled()) continue;
        SafeCall(agent, "PathAgent step", [&] { agent->Step(dt); });
    }
}

void PathfindingSystem::ApplyObstacleChangesForThisFrame() {
    const uint64_t frame = engine().time().frameCount;
    // Runs once a frame; obstacles that move after the first call are picked up in the next frame.
    if (_obstaclesAppliedFrame == frame) return;
    _obstaclesAppliedFrame = frame;
    std::erase_if(_obstacles, [this](const ObstacleEntry& e) {
        if (e.obstacle) return false;
        // An obstacle that vanished without RemoveObstacle still leaves its last box to be
        // cleared.
        if (e.hasApplied) _dirtyAreas.push_back(e.applied);
        return true;
    });
    ApplyObstacleChanges();
}

void PathfindingSystem::RunPhase(FramePhase phase) {
    if (phase == FramePhase::Routines) {
        // Obstacles go before answers, so the paths handed out are searched on the updated cells.
        ApplyObstacleChangesForThisFrame();
        AnswerRequests();
    } else if (phase == FramePhase::Animation) {
        MoveAgents();
    }
}

} // namespace engine
