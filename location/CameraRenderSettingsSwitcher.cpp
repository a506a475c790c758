/*
 * Writes its own fog and ambient light into the shared render settings just before its camera
 * renders, listening from activation to deactivation. Nothing is put back afterwards, so the
 * values stay until something else sets them.
 */
#include "location/CameraRenderSettingsSwitcher.h"

#include "engine/camera/Camera.h"
#include "engine/reflect/Fields.h"
#include "engine/render/RenderSettings.h"

namespace game {

void CameraRenderSettingsSwitcher::OnCreate() { _cam = GetComponent<engine::Camera>(); }

void CameraRenderSettingsSwitcher::OnActivate() {
    engine::RenderSettings::Current().beginCameraRendering.Add(this, &CameraRenderSettingsSwitcher::OnBeginCameraRendering);
}

void CameraRenderSettingsSwitcher::OnDeactivate() {
    // The settings are looked up and checked for null here, so deactivation also works when that
    // system is no longer there.
    if (auto* settings = engine::Engine::Current().FindSystem<engine::RenderSettings>()) {
        settings->beginCameraRendering.Remove(this, &CameraRenderSettingsSwitcher::OnBeginCameraRendering);
    }
}

void CameraRenderSettingsSwitcher::OnBeginCameraRendering(engine::Camera* camera) {
    if (!camera || camera != _cam.Get()) return;
    engine::RenderSettings& settings = engine::RenderSettings::Current();
    settings.fog = _fogEnabled;
    settings.ambientLight = _ambientColor;
}

void CameraRenderSettingsSwitcher::Reflect(engine::Fields& f) {
    f("_fogEnabled", _fogEnabled);
    f("_ambientColor", _ambientColor);
}

} // namespace game
