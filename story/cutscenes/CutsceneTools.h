#pragma once
#include <string>
#include <string_view>

#include "engine/assets/AssetRef.h"
#include "engine/async/Task.h"
#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"

namespace engine {
class Fields;
class GameObject;
class Scene;
class Transform;
} // namespace engine

namespace game {

class CameraController2;
class CharacterView;
class ColorLookup;
class CustomObjectVan;
class StormMaterial;

// What the story's cutscenes share: the camera glide, the lightning strike, the lookups of what
// they show, their analytics and the storm.
namespace cutscenes {

inline constexpr const char* kCommonUi = "CommonUI";
inline constexpr float kGlideSeconds = 1.f;

// analytics: the first and the last thing a cutscene's timeline does
void SendCinematicStart(std::string_view id);
void SendCinematicFinish(std::string_view id);

// Places the rig at once on every frame, from `start` toward `end`, until `duration` seconds have
// gone by; the frame that reaches the duration places nothing. A rig that goes away ends it.
engine::Task<> GlideCamera(engine::Ref<CameraController2> rig, engine::Vector3 start, engine::Vector3 end, float duration);

// A full-screen flash under the "CommonUI" object for a tenth of a second, and the bolt at the
// target (beside it, under its parent) for a second. Either template may be missing (no flash or
// no bolt); a target that is gone gets nothing.
void StrikeLightning(engine::Scene& scene, const engine::TemplateRef& flashTemplate, const engine::TemplateRef& boltTemplate,
                     engine::GameObject* target);

// lookups
// The first active camp character of that profile id.
CharacterView* FindCampCharacter(engine::Scene& scene, std::string_view profileId);
// The first active object whose entity tag is `tag` (ordinal equality); null for an empty tag.
engine::GameObject* FindTaggedObject(engine::Scene& scene, std::string_view tag);
// The first active camp van (any object of the van kind).
CustomObjectVan* FindCampVan(engine::Scene& scene);
// The first object of that name, inactive ones included.
engine::GameObject* FindObjectNamed(engine::Scene& scene, std::string_view name);
// An instance of `source` (when it names one) under `parent`, else null; logged when it is broken.
engine::GameObject* Spawn(const engine::TemplateRef& source, engine::GameObject* parent);

// What a storm cutscene takes from the scene: the two materials it darkens and the templates of
// its rain, colour grading and lightning. Read under the cutscene's own field names.
struct StormScene {
    std::string terrainForestMat = "TerrainForest";
    std::string envMat = "Environment";
    engine::TemplateRef rainTemplate;
    engine::TemplateRef colorPostProcessingTemplate;
    engine::TemplateRef lightningTemplate;
    engine::TemplateRef lightningFlashTemplate;

    void Reflect(engine::Fields& f);
};

// The storm over the camp: two materials darkened, a colour grading over the world and rain.
// A cutscene keeps one while it plays; a ramp is stepped once a frame by the timeline.
class CutsceneStorm {
public:
    static constexpr float kTerrainStormLight = 1.f;
    static constexpr float kEnvStormLight = 0.75f;
    static constexpr float kEnvStormWind = 3.f;
    static constexpr float kEnvStormScale = 5.f;
    static constexpr float kStormContribution = 0.5f;
    static constexpr float kRampPerSecond = 0.5f;   // a ramp takes 2 s
    static constexpr double kRainLingerSeconds = 3.0;

    // Finds the two materials by name (a missing one is logged and left alone) and keeps their values.
    void ReadDefaults(engine::Scene& scene, std::string_view terrainForestMat, std::string_view envMat);
    // The colour grading object under `parent`; the contribution starts at 0.
    void CreatePostProcessing(const engine::TemplateRef& source, engine::GameObject* parent);
    // The rain, at the transform's origin with no turn of its own.
    void AttachRain(const engine::TemplateRef& source, engine::Transform* parent);

    // Strength k in 0..1: every value lies that far from its default toward the storm's.
    void Apply(float k);
    // One frame of the rising ramp; false once k has reached 1.
    bool StepRampIn(float dt);
    // The rain stops (and goes a little later) and the falling ramp starts from the storm.
    void BeginEnd();
    // One frame of the falling ramp: every value that far back from the storm to its default;
    // false once it is over, when the colour grading object is destroyed.
    bool StepRampOut(float dt);

    float strength() const { return _k; }
    engine::GameObject* rain() const { return _rain.Get(); }
    engine::GameObject* postProcessing() const { return _postProcessing.Get(); }

private:
    void Set(float terrainLight, float envLight, float wind, float scale, engine::Vector4 direction, float contribution);

    engine::Ref<StormMaterial> _terrain;
    engine::Ref<StormMaterial> _env;
    float _terrainLight = 0.f;
    float _envLight = 0.f;
    float _envWind = 0.f;
    float _envScale = 0.f;
    engine::Vector4 _envDirection;
    engine::Ref<engine::GameObject> _postProcessing;
    engine::Ref<ColorLookup> _lookup;
    engine::Ref<engine::GameObject> _rain;
    float _k = 0.f;
    float _back = 0.f;
};

} // namespace cutscenes
} // namespace game
