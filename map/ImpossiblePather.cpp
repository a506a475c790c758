/*
 * Asks the pathfinder for a route that ignores obstacles and splits it, node by node, into the
 * stretch reachable on the travel graph and the rest, each drawn by its own line renderer.
 * CalculateImpossiblePath moves this object to the start and files the request; the callback
 * passes the result to ShowPath, which reads the start back from the transform. The renderers'
 * position lists are the only store of the result: CorrectPoints and IncorrectPoints read them and
 * HidePath empties them.
 */
#include "map/ImpossiblePather.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/GridGraph.h"
#include "engine/nav/PathfindingSystem.h"
#include "engine/reflect/Fields.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {
// Returned by reference when a renderer is missing, so it has to outlive the call.
const std::vector<engine::Vector3> kNone;
}

bool ImpossiblePather::IsReachable(engine::Vector3 from, engine::Vector3 to) {
    engine::PathfindingSystem& paths = engine::PathfindingSystem::Current();
    if (!paths.HasGraph(kTravelGraph)) return false;
    engine::GridGraph* graph = paths.GetGraph(kTravelGraph);
    if (!graph || !graph->scanned()) return false;
    // Only the start snaps to the nearest walkable cell, so a van standing on a blocked cell still
    // gets an answer. A negative index means no cell was found.
    int a = graph->NodeUnder(from);
    if (a < 0 || !graph->IsWalkable(a)) a = graph->NearestWalkable(from);
    const int b = graph->NodeUnder(to);
    return a >= 0 && b >= 0 && graph->IsWalkable(b) && graph->RegionOf(a) == graph->RegionOf(b);
}

void ImpossiblePather::CalculateImpossiblePath(engine::Vector3 start, engine::Vector3 end) {
    transform().SetPosition(start);
    _endPoint = end;
    engine::PathfindingSystem& paths = engine::PathfindingSystem::Current();
    // Dropping the pending request keeps an older route from being drawn over the newer one; 0
    // means none is pending.
    if (_request) paths.CancelRequest(_request);
    _request = paths.RequestPath(kImpossibleGraph, start, end, [this](const engine::Path& path) {
        _request = 0;
        ShowPath(path);
    }, this);
}

void ImpossiblePather::ShowPath(const engine::Path& path) {
    const engine::Vector3 from = transform().position();
    std::vector<engine::Vector3> correct, incorrect;
    float length = 0.f;
    bool reachable = true;
    for (engine::Vector3 node : path.points) {
        node.y += kLinePosY;
        // The first node that fails ends the reachable part for good: open, open, blocked, open
        // gives two correct and two incorrect nodes, even though the last could be reached.
        if (reachable && IsReachable(from, node)) {
            node.y += 0.001f;
            if (!correct.empty()) length += engine::Vector3::Distance(correct.back(), node);
            correct.push_back(node);
        } else {
            reachable = false;
            incorrect.push_back(node);
        }
    }
    if (correct.empty()) return;
    // The two lines meet where the van would have to stop.
    incorrect.insert(incorrect.begin(), correct.back());
    // Reversed only now, because the joint above is taken from the last reachable node while the
    // order still runs from the start.
    std::reverse(correct.begin(), correct.end());
    std::reverse(incorrect.begin(), incorrect.end());
    if (engine::LineRenderer* wrong = _lineRendererIncorrect.Get()) {
        wrong->SetPositions(std::move(incorrect));
        float whole = 0.f;
        // The texture shift follows the reachable length and keeps only the fraction: a length of
        // 3 gives 7.5, so the offset is -0.5.
        const float offset = -std::modf(2.5f * length, &whole);
        wrong->propertyBlock().SetVector(engine::MaterialPropertyBlock::kMainTexST, {1, 1, offset, 0});
    }
    if (engine::LineRenderer* right = _lineRendererCorrect.Get()) right->SetPositions(std::move(correct));
}

void ImpossiblePather::HidePath() {
    if (engine::LineRenderer* line = _lineRendererCorrect.Get()) line->SetPositions({});
    if (engine::LineRenderer* line = _lineRendererIncorrect.Get()) line->SetPositions({});
}

const std::vector<engine::Vector3>& ImpossiblePather::CorrectPoints() const {
    engine::LineRenderer* line = _lineRendererCorrect.Get();
    return line ? line->positions : kNone;
}

const std::vector<engine::Vector3>& ImpossiblePather::IncorrectPoints() const {
    engine::LineRenderer* line = _lineRendererIncorrect.Get();
    return line ? line->positions : kNone;
}

void ImpossiblePather::Reflect(engine::Fields& f) {
    f("_lineRendererCorrect", _lineRendererCorrect);
    f("_lineRendererIncorrect", _lineRendererIncorrect);
}

} // namespace game
