#pragma once
#include "engine/render/RenderComponent.h"

namespace engine {

// A soft dark disc on the ground under its object, `diameter` across, drawn while the object is
// within the shadow distance of the render settings from the main camera: the placeholder art's
// cast shadow.
class BlobShadow : public RenderComponent {
public:
    float diameter = 1.f;
    float lift = 0.02f;   // above the object's feet, so the ground does not hide it

    // Whether the shadow is drawn this frame (the distance to the main camera).
    bool InShadowDistance() const;
    void EmitGeometry(GeometrySink& sink) const override;
    void Reflect(Fields& f) override;
};

} // namespace engine
