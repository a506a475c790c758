#pragma once
#include <string>
#include <vector>

#include "engine/nav/GridGraph.h"
#include "engine/scene/Component.h"

namespace engine {

// Declares one grid graph of the scene: its index, size, cell size, corner and the layers whose
// colliders block it. The graph exists while this component does and is scanned at its start.
class GridGraphSettings : public Component {
public:
    // graph
    int graphIndex() const noexcept { return _graphIndex; }
    GridGraphConfig config() const;
    // Rescans the graph whole.
    void Scan();

    // engine
    void OnCreate() override;
    void OnStart() override;
    void OnDestroyed() override;
    void Reflect(Fields& f) override;

private:
    int _graphIndex = 0;
    int _width = 50;                          // cells along x
    int _depth = 50;                          // cells along z
    float _cellSize = 1.f;
    Vector3 _origin;                          // the world corner of cell (0, 0): smallest x and z
    std::vector<std::string> _obstacleLayers; // names of the layers whose solid colliders block cells
    bool _dynamicObstacles = true;            // whether DynamicObstacle components block this graph
    bool _scanOnStart = true;
    uint64_t _registeredId = 0;               // the graph set-up this component made
};

} // namespace engine
