#pragma once
#include "engine/render/RenderComponent.h"

namespace engine {

enum class PrimitiveType { Box, Cylinder, Sphere, Quad };

// A flat-shaded primitive shape in the object's local space: a box `size` across, a cylinder
// (diameter size.x, height size.y), a sphere (diameter size.x) or a quad (size.x by size.y in the
// XY plane, facing -Z; turned 90 degrees about X it lies flat facing up, as a ground does).
class MeshRenderer : public RenderComponent {
public:
    PrimitiveType mesh = PrimitiveType::Box;
    Vector3 size{1, 1, 1};
    Vector3 center;

    void EmitGeometry(GeometrySink& sink) const override;
    bool WorldBounds(Vector3& centre, float& radius) const override;
    bool Stamp(GeometryStamp& stamp) const override;
    void Reflect(Fields& f) override;
};

} // namespace engine
