/*
 * Turns a component's reflected fields into a grid graph owned by the path-finding system.
 * OnCreate registers the graph and keeps the id it was given, OnStart scans it when asked to, and
 * OnDestroyed removes it by index and id together.
 */
#include "engine/nav/GridGraphSettings.h"

#include "engine/nav/PathfindingSystem.h"
#include "engine/physics/LayerMask.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Scene.h"

namespace engine {

GridGraphConfig GridGraphSettings::config() const {
    GridGraphConfig c;
    c.width = _width;
    c.depth = _depth;
    c.cellSize = _cellSize;
    c.origin = _origin;
    // With no layer names the mask is 0, and collecting obstacles then skips the colliders
    // altogether.
    c.obstacleMask = _obstacleLayers.empty() ? 0 : LayerMask::GetMask(_obstacleLayers);
    c.dynamicObstacles = _dynamicObstacles;
    return c;
}

void GridGraphSettings::Scan() {
    if (auto* system = scene().engine().FindSystem<PathfindingSystem>()) system->Scan(_graphIndex);
}

void GridGraphSettings::OnCreate() {
    auto& system = scene().engine().GetSystem<PathfindingSystem>();
    system.SetGraph(_graphIndex, config());
    _registeredId = system.graphId(_graphIndex);
}

void GridGraphSettings::OnStart() {
    // By now every collider of the scene has woken, so the first scan sees them all.
    if (_scanOnStart) Scan();
}

void GridGraphSettings::OnDestroyed() {
    // Only the graph this component made: another may have replaced it since.
    if (auto* system = scene().engine().FindSystem<PathfindingSystem>(); system && _registeredId != 0) {
        // RemoveGraph takes an id of 0 to mean whatever graph holds the index, so 0 must not get
        // this far.
        system->RemoveGraph(_graphIndex, _registeredId);
    }
    _registeredId = 0;
}

void GridGraphSettings::Reflect(Fields& f) {
    f("_graphIndex", _graphIndex);
    f("_width", _width);
    f("_depth", _depth);
    f("_cellSize", _cellSize);
    f("_origin", _origin);
    f("_obstacleLayers", _obstacleLayers);
    f("_dynamicObstacles", _dynamicObstacles);
    f("_scanOnStart", _scanOnStart);
    f.Method("Scan", &GridGraphSettings::Scan);
}

} // namespace engine
