#pragma once
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
}

namespace game {

// Gives the camera on its object a look of its own: while the switcher is enabled, each time that
// camera is about to render the scene's fog and ambient light are set to these. Other cameras
// render with whatever they set or find.
class CameraRenderSettingsSwitcher : public engine::Component {
public:
    void Setup(bool fogEnabled, engine::Color ambientColor) { _fogEnabled = fogEnabled; _ambientColor = ambientColor; }

    // engine
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Reflect(engine::Fields& f) override;

private:
    void OnBeginCameraRendering(engine::Camera* camera);

    bool _fogEnabled = false;
    engine::Color _ambientColor{0.45f, 0.45f, 0.45f, 1.f};
    engine::Ref<engine::Camera> _cam;
};

} // namespace game
