/*
 * Holds the values a storm ramps and turns the light value into colours on renderers, a camera
 * background and a full-screen image. StormMaterial records the original colours once, and each
 * light change blends from that record, so going back to 0 restores them exactly. ColorLookup does
 * the like for the grading image, through its alpha alone.
 */
#include "story/cutscenes/StormMaterial.h"

#include "engine/camera/Camera.h"
#include "engine/reflect/Fields.h"
#include "engine/render/RenderComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"

namespace game {

float StormMaterial::GetFloat(std::string_view name) const {
    if (name == kFakeLightValue) return _fakeLightValue;
    if (name == kWind) return _wind;
    if (name == kScale) return _scale;
    return 0.f;
}

void StormMaterial::SetFloat(std::string_view name, float value) {
    if (name == kFakeLightValue) {
        // Only the light value repaints; wind and scale are merely stored for whoever reads them
        // back.
        _fakeLightValue = value;
        ApplyLight();
    } else if (name == kWind) {
        _wind = value;
    } else if (name == kScale) {
        _scale = value;
    }
}

engine::Vector4 StormMaterial::GetVector(std::string_view name) const {
    return name == kFakeLightDirection ? _fakeLightDirection : engine::Vector4{};
}

void StormMaterial::SetVector(std::string_view name, engine::Vector4 value) {
    if (name == kFakeLightDirection) _fakeLightDirection = value;
}

// If several share the name, the first one found wins and the others stay untouched.
StormMaterial* StormMaterial::Find(engine::Scene& scene, std::string_view materialName) {
    for (StormMaterial* material : scene.FindAll<StormMaterial>(true)) {
        if (material->MaterialName() == materialName) return material;
    }
    return nullptr;
}

void StormMaterial::OnCreate() {
    CaptureBaseColours();
    ApplyLight();
}

void StormMaterial::CaptureBaseColours() {
    // Captured only once, since a later reading would take darkened colours for the originals: a
    // red of 1 would go to 0.32, then to about 0.1. Renderers added below the object afterwards
    // are not in the list and keep their colour.
    if (_captured) return;
    _captured = true;
    for (engine::RenderComponent* renderer : gameObject().GetComponentsInChildren<engine::RenderComponent>(true)) {
        _tinted.push_back({engine::Ref<engine::RenderComponent>(renderer), renderer->color()});
    }
    if (engine::Camera* camera = GetComponent<engine::Camera>()) {
        _camera = camera;
        _cameraBase = camera->backgroundColor();
    }
}

void StormMaterial::ApplyLight() {
    // Lets a SetFloat that comes before OnCreate still find the original colours.
    CaptureBaseColours();
    const float k = engine::Mathf::Clamp01(_fakeLightValue);
    for (Tinted& t : _tinted) {
        if (!t.renderer) continue;
        // With a base red of 0.5 and a storm red of 0.32 the far end is 0.16, so k = 0.5 gives
        // 0.33. The renderer's alpha is kept; the camera's below moves toward 1.
        t.renderer->SetColor(engine::Color::Lerp(t.base, {t.base.r * _stormColor.r, t.base.g * _stormColor.g,
                                                          t.base.b * _stormColor.b, t.base.a}, k));
    }
    if (_camera) {
        _camera->SetBackgroundColor(engine::Color::Lerp(
            _cameraBase, {_cameraBase.r * _stormColor.r, _cameraBase.g * _stormColor.g, _cameraBase.b * _stormColor.b, 1.f},
            k));
    }
}

void StormMaterial::Reflect(engine::Fields& f) {
    f("materialName", _materialName);
    f("_FakeLightValue", _fakeLightValue);
    f("_Wind", _wind);
    f("_Scale", _scale);
    f("_FakeLightDirection", _fakeLightDirection);
    f("_stormColor", _stormColor);
}

// --- colour grading -----------------------------------------------------------------------------

void ColorLookup::SetContribution(float value) {
    _contribution = value;
    if (engine::Image* image = GetComponent<engine::Image>()) {
        engine::Color c = image->color();
        // The clamp touches only the alpha: contribution() still returns the value as it was set.
        // Without an Image the value is just stored.
        c.a = engine::Mathf::Clamp01(_contribution * _alphaPerContribution);
        image->SetColor(c);
    }
}

// Brings the image in line with the stored contribution, which until now was only a number.
void ColorLookup::OnCreate() { SetContribution(_contribution); }

void ColorLookup::Reflect(engine::Fields& f) {
    f("contribution", _contribution);
    f("_alphaPerContribution", _alphaPerContribution);
}

} // namespace game
