#pragma once
#include <vector>

#include "engine/render/RenderComponent.h"

namespace engine {

// A polyline through its positions (world space, or the object's local space), with a width and
// colour blended from start to end.
class LineRenderer : public RenderComponent {
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();

    void SetPositions(std::vector<Vector3> p) { positions = std::move(p); }
    void SetPosition(size_t index, Vector3 p) {
        if (index < positions.size()) positions[index] = p;
    }
    size_t positionCount() const { return positions.size(); }
    void EmitGeometry(GeometrySink& sink) const override;
    void Reflect(Fields& f) override;
};

} // namespace engine
