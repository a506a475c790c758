#pragma once
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/PathfindingSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Transform.h"

namespace navtest {

// A grid drawn as text, one row per z (the first row is z = 0), one character per x:
//   '.' open   '#' blocked   'S' start   'G' goal   'X' goal on a blocked cell
//   'E' where a partial path must end (the reachable cell closest to the goal)
struct AsciiGrid {
    engine::GridGraph graph;
    engine::Vector2Int start{-1, -1}, goal{-1, -1}, end{-1, -1};

    explicit AsciiGrid(const std::vector<std::string>& rows) : graph(ConfigFor(rows)) {
        for (int z = 0; z < static_cast<int>(rows.size()); ++z) {
            for (int x = 0; x < static_cast<int>(rows[z].size()); ++x) {
                const char c = rows[z][x];
                if (c == 'S') start = {x, z};
                if (c == 'G' || c == 'X') goal = {x, z};
                if (c == 'E') end = {x, z};
                graph.SetWalkable(graph.NodeAt(x, z), c != '#' && c != 'X');
            }
        }
        graph.RebuildConnectivity();
    }
    static engine::GridGraphConfig ConfigFor(const std::vector<std::string>& rows) {
        engine::GridGraphConfig c;
        c.width = static_cast<int>(rows.front().size());
        c.depth = static_cast<int>(rows.size());
        return c;
    }
};

inline engine::Vector3 CellCentre(engine::Vector2Int c) {
    return {static_cast<float>(c.x) + 0.5f, 0.f, static_cast<float>(c.y) + 0.5f};
}

// Every step of a node path is a legal move of the graph: to a neighbour, onto an open cell, and
// a diagonal only past two open cells. Empty when all are; else the first bad step.
inline std::string FirstIllegalStep(const engine::GridGraph& g, const std::vector<int>& nodes) {
    for (size_t i = 1; i < nodes.size(); ++i) {
        const int ax = g.NodeX(nodes[i - 1]), az = g.NodeZ(nodes[i - 1]);
        const int bx = g.NodeX(nodes[i]), bz = g.NodeZ(nodes[i]);
        const int dx = bx - ax, dz = bz - az;
        const std::string where = "(" + std::to_string(ax) + "," + std::to_string(az) + ")->(" + std::to_string(bx) +
                                  "," + std::to_string(bz) + ")";
        if (std::abs(dx) > 1 || std::abs(dz) > 1 || (dx == 0 && dz == 0)) return "not a neighbour " + where;
        if (!g.IsWalkable(bx, bz)) return "onto a blocked cell " + where;
        if (dx != 0 && dz != 0 && (!g.IsWalkable(ax + dx, az) || !g.IsWalkable(ax, az + dz))) {
            return "cuts a corner " + where;
        }
    }
    return {};
}

// A test world with a path-finding system and helpers for obstacles.
struct NavWorld : testsupport::TestWorld {
    int obstacleLayer = engine::LayerMask::AddLayer("Obstacle");

    engine::PathfindingSystem& nav() { return engine().GetSystem<engine::PathfindingSystem>(); }

    // An open graph of w x d one-metre cells from the world origin, blocked by the "Obstacle" layer.
    engine::GridGraph& OpenGraph(int index, int w, int d) {
        engine::GridGraphConfig c;
        c.width = w;
        c.depth = d;
        c.obstacleMask = 1 << obstacleLayer;
        return nav().SetGraph(index, c);
    }
    engine::BoxCollider& Wall(const std::string& name, engine::Vector3 centre, engine::Vector3 size, int layer = -1,
                              bool trigger = false) {
        auto& o = Create(name);
        o.SetLayer(layer < 0 ? obstacleLayer : layer);
        o.transform().SetPosition(centre);
        auto* box = o.AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return *box;
    }
    // The blocked cells of a graph as text rows (z = 0 first), for readable comparisons.
    static std::vector<std::string> Draw(const engine::GridGraph& g) {
        std::vector<std::string> rows;
        for (int z = 0; z < g.depth(); ++z) {
            std::string row;
            for (int x = 0; x < g.width(); ++x) row += g.IsWalkable(x, z) ? '.' : '#';
            rows.push_back(row);
        }
        return rows;
    }
};

} // namespace navtest
