#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderComponent.h"

namespace engine {

// A mesh whose vertices carry colours that code may change at run time, drawn in the renderer's
// colour where the vertex colours are clear and not at all where they are opaque: a veil that
// lifts vertex by vertex. Each face takes the mean of its corners. With `cellsX` and `cellsZ` set,
// the mesh is made as a flat plane `planeSize` across in the object's XZ plane, facing up, its
// vertices row by row (x fastest), all clear.
class VertexColorMesh : public RenderComponent {
public:
    Mesh mesh;
    std::vector<Color> colors;  // one per vertex; a missing colour counts as clear
    Vector2 planeSize{10, 10};
    int cellsX = 0;
    int cellsZ = 0;

    // Makes the plane mesh (as the fields say) and clears every colour.
    void BuildPlane();
    // The colours drawn from now on; a shorter list leaves the later vertices clear.
    void SetColors(const std::vector<Color>& values) { colors = values; }

    void OnCreate() override;
    void EmitGeometry(GeometrySink& sink) const override;
    void Reflect(Fields& f) override;
};

} // namespace engine
