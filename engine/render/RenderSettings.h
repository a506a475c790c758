#pragma once
#include "engine/core/Engine.h"
#include "engine/math/Color.h"
#include "engine/rx/Event.h"

namespace engine {

class Camera;

// The scene-wide look the cameras render with: fog on or off and the ambient light. Each camera
// announces itself as the frame's views are gathered, before anything is drawn, so a component
// can give one camera a look of its own.
class RenderSettings final : public EngineSystem {
public:
    // The settings of the current engine (made on first use).
    static RenderSettings& Current();

    bool fog = false;
    Color ambientLight{0.45f, 0.45f, 0.45f, 1.f};
    // How far from the camera shadows are drawn: the quality level's distance and the render
    // pipeline's; the nearer one wins.
    float shadowDistance = 40.f;
    float pipelineShadowDistance = 40.f;

    // Raised with each camera, in drawing order, before the frame is drawn.
    Event<Camera*> beginCameraRendering;
    void BeginCameraRendering(Camera& camera) { beginCameraRendering.Invoke(&camera); }
};

} // namespace engine
