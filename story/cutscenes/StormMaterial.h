#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class RenderComponent;
} // namespace engine

namespace game {

// A surface the storm darkens, known to the cutscenes by its name. It keeps the values a storm
// ramps ("_FakeLightValue", "_Wind", "_Scale", "_FakeLightDirection"); the light value turns the
// colours of the renderers at and below its object, and the sky of a camera on it, toward the
// storm colour (0: their own colours, 1: fully the storm's).
class StormMaterial : public engine::Component {
public:
    static constexpr const char* kFakeLightValue = "_FakeLightValue";
    static constexpr const char* kWind = "_Wind";
    static constexpr const char* kScale = "_Scale";
    static constexpr const char* kFakeLightDirection = "_FakeLightDirection";

    const std::string& MaterialName() const { return _materialName; }

    // values; an unknown name reads 0 and is not stored
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    engine::Vector4 GetVector(std::string_view name) const;
    void SetVector(std::string_view name, engine::Vector4 value);

    // The first material of that name in the scene, inactive objects included; null when none.
    static StormMaterial* Find(engine::Scene& scene, std::string_view materialName);

    // engine
    void OnCreate() override;
    void Reflect(engine::Fields& f) override;

private:
    void CaptureBaseColours();
    void ApplyLight();

    struct Tinted {
        engine::Ref<engine::RenderComponent> renderer;
        engine::Color base;
    };

    std::string _materialName;
    float _fakeLightValue = 0.f;
    float _wind = 0.f;
    float _scale = 1.f;
    engine::Vector4 _fakeLightDirection;
    engine::Color _stormColor{0.32f, 0.36f, 0.46f, 1.f};
    bool _captured = false;
    std::vector<Tinted> _tinted;
    engine::Ref<engine::Camera> _camera;
    engine::Color _cameraBase;
};

// The colour grading of a storm: a full-screen tint whose strength is the contribution (0: none).
class ColorLookup : public engine::Component {
public:
    float contribution() const { return _contribution; }
    void SetContribution(float value);

    // engine
    void OnCreate() override;
    void Reflect(engine::Fields& f) override;

private:
    float _contribution = 0.f;
    float _alphaPerContribution = 1.f;  // the tint's alpha at contribution 1
};

} // namespace game
