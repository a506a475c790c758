/*
 * Shared pieces for the cutscenes: analytics events, a camera glide, template spawning, lightning,
 * scene searches and a storm that can be raised and cleared. The storm remembers the normal look
 * of two materials, blends from it towards fixed storm values, and later blends back. Its ramp
 * steps are driven by the caller once a frame and return true while more are needed. Missing
 * objects, materials and templates are mostly passed over, so a scene lacking some of them still
 * plays the rest.
 */
#include "story/cutscenes/CutsceneTools.h"

#include "engine/reflect/Fields.h"

#include "characters/CharacterView.h"
#include "core/analytics/CommonEvent.h"
#include "core/camera/CameraController2.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "location/CustomObjectVan.h"
#include "location/IEntityTag.h"
#include "story/cutscenes/StormMaterial.h"

namespace game::cutscenes {

namespace {
constexpr double kFlashSeconds = 0.1;
constexpr double kBoltSeconds = 1.0;
constexpr float kFlashAlpha = 0.5f;
} // namespace

void SendCinematicStart(std::string_view id) { CommonEvent::SendEvent("CinematicStart", {"id", std::string(id)}); }

void SendCinematicFinish(std::string_view id) { CommonEvent::SendEvent("CinematicFinish", {"id", std::string(id)}); }

// Places the rig by elapsed share, so 1.5 s into a 3 s glide it stands midway. A duration of zero
// or less never enters the loop, which also keeps the division valid.
engine::Task<> GlideCamera(engine::Ref<CameraController2> rig, engine::Vector3 start, engine::Vector3 end, float duration) {
    float timer = 0.f;
    while (timer < duration) {
        // Checked each frame because the rig can be destroyed while the routine waits.
        if (!rig) co_return;
        rig->SetCameraPosition(start + (end - start) * (timer / duration), true);
        timer += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
}

// Null means an empty reference or a failed load, so callers test the result before using it.
engine::GameObject* Spawn(const engine::TemplateRef& source, engine::GameObject* parent) {
    if (source.empty()) return nullptr;
    std::shared_ptr<const engine::TemplateAsset> asset = source.Load();
    if (!asset) return nullptr;
    return engine::Instantiate(asset, parent);
}

// The flash and the bolt are independent: a null target still gives the flash, and a missing flash
// template or UI root still leaves the bolt.
void StrikeLightning(engine::Scene& scene, const engine::TemplateRef& flashTemplate, const engine::TemplateRef& boltTemplate,
                     engine::GameObject* target) {
    if (!flashTemplate.empty()) {
        engine::GameObject* root = scene.Find(kCommonUi, true);
        if (!root) engine::Log::Warning(std::string("No '") + kCommonUi + "' object for the lightning's flash");
        if (engine::GameObject* flash = root ? Spawn(flashTemplate, root) : nullptr) {
            flash->transform().SetLocalPosition({});
            flash->SetActive(true);
            if (auto* group = flash->GetComponent<engine::CanvasGroup>()) group->SetAlpha(1.f);
            if (auto* image = flash->GetComponent<engine::Image>()) image->SetColor({1.f, 1.f, 1.f, kFlashAlpha});
            scene.Destroy(*flash, kFlashSeconds);
        }
    }
    if (!target || boltTemplate.empty()) return;
    // The bolt becomes the target's sibling, not its child, so it stays where it struck if the
    // target moves.
    engine::GameObject* parent = target->transform().parent() ? &target->transform().parent()->gameObject() : nullptr;
    if (engine::GameObject* bolt = Spawn(boltTemplate, parent)) {
        bolt->transform().SetPosition(target->transform().position());
        scene.Destroy(*bolt, kBoltSeconds);
    }
}

CharacterView* FindCampCharacter(engine::Scene& scene, std::string_view profileId) {
    for (CharacterView* character : scene.FindAll<CharacterView>()) {
        if (character->Id() == profileId) return character;
    }
    return nullptr;
}

engine::GameObject* FindTaggedObject(engine::Scene& scene, std::string_view tag) {
    if (tag.empty()) return nullptr;
    for (IEntityTag* tagged : scene.FindAll<IEntityTag>()) {
        // The tag interface is not itself a component type, so this cast is the way to its game
        // object; a tagged thing that is no component is skipped.
        auto* component = dynamic_cast<engine::Component*>(tagged);
        if (component && tagged->EntityTag() == tag) return &component->gameObject();
    }
    return nullptr;
}

CustomObjectVan* FindCampVan(engine::Scene& scene) { return scene.FindFirst<CustomObjectVan>(); }

engine::GameObject* FindObjectNamed(engine::Scene& scene, std::string_view name) {
    if (name.empty()) return nullptr;
    for (engine::Transform* t : scene.FindAll<engine::Transform>(true)) {
        if (t->gameObject().GetName() == name) return &t->gameObject();
    }
    return nullptr;
}

// --- the storm ----------------------------------------------------------------------------------

void StormScene::Reflect(engine::Fields& f) {
    // These keys are not all the field names: the colour template is read under
    // "_rainColorPostProcessingTemplate". Changing a key would cut the field off from data stored
    // under it.
    f("terrainForestMat", terrainForestMat);
    f("envMat", envMat);
    f("_rainTemplate", rainTemplate);
    f("_rainColorPostProcessingTemplate", colorPostProcessingTemplate);
    f("_lightningTemplate", lightningTemplate);
    f("_lightningFlashTemplate", lightningFlashTemplate);
}

// Call while the materials still look normal, since both ramps use these values as their calm end.
// A material that is not found gets a warning and is left out of the later writes.
void CutsceneStorm::ReadDefaults(engine::Scene& scene, std::string_view terrainForestMat, std::string_view envMat) {
    _terrain = StormMaterial::Find(scene, terrainForestMat);
    _env = StormMaterial::Find(scene, envMat);
    if (!_terrain) engine::Log::Warning("The storm finds no material '" + std::string(terrainForestMat) + "'");
    if (!_env) engine::Log::Warning("The storm finds no material '" + std::string(envMat) + "'");
    if (StormMaterial* t = _terrain.Get()) _terrainLight = t->GetFloat(StormMaterial::kFakeLightValue);
    if (StormMaterial* e = _env.Get()) {
        _envLight = e->GetFloat(StormMaterial::kFakeLightValue);
        _envWind = e->GetFloat(StormMaterial::kWind);
        _envScale = e->GetFloat(StormMaterial::kScale);
        _envDirection = e->GetVector(StormMaterial::kFakeLightDirection);
    }
}

void CutsceneStorm::CreatePostProcessing(const engine::TemplateRef& source, engine::GameObject* parent) {
    engine::GameObject* object = Spawn(source, parent);
    _postProcessing = object;
    _lookup = object ? object->GetComponentInChildren<ColorLookup>(true) : nullptr;
    // Starts with no contribution, so creating the object does not tint the picture before the
    // first ramp step.
    if (ColorLookup* lookup = _lookup.Get()) lookup->SetContribution(0.f);
}

// Sits at the parent's origin without rotation and moves with it; a null parent leaves the rain
// without one.
void CutsceneStorm::AttachRain(const engine::TemplateRef& source, engine::Transform* parent) {
    engine::GameObject* rain = Spawn(source, parent ? &parent->gameObject() : nullptr);
    _rain = rain;
    if (!rain) return;
    rain->transform().SetLocalPosition({});
    rain->transform().SetLocalRotation(engine::Quaternion::identity());
}

// Both ramps write through here. Each target is checked on its own, so a lost material does not
// stop the other or the colour lookup.
void CutsceneStorm::Set(float terrainLight, float envLight, float wind, float scale, engine::Vector4 direction,
                        float contribution) {
    if (StormMaterial* t = _terrain.Get()) t->SetFloat(StormMaterial::kFakeLightValue, terrainLight);
    if (StormMaterial* e = _env.Get()) {
        e->SetFloat(StormMaterial::kFakeLightValue, envLight);
        e->SetFloat(StormMaterial::kWind, wind);
        e->SetFloat(StormMaterial::kScale, scale);
        e->SetVector(StormMaterial::kFakeLightDirection, direction);
    }
    if (ColorLookup* lookup = _lookup.Get()) lookup->SetContribution(contribution);
}

namespace {
float LerpStorm(float from, float to, float k) { return from + (to - from) * k; }
engine::Vector4 LerpStorm(engine::Vector4 from, engine::Vector4 to, float k) {
    return {LerpStorm(from.x, to.x, k), LerpStorm(from.y, to.y, k), LerpStorm(from.z, to.z, k), LerpStorm(from.w, to.w, k)};
}
const engine::Vector4 kStormDirection{1.f, 0.f, 0.f, 0.f};
} // namespace

// Blends from the stored defaults, not from what the materials hold now, so repeated calls do not
// add up: a default of 2 and a storm value of 4 give 3 at k = 0.5, however often it is applied.
void CutsceneStorm::Apply(float k) {
    _k = engine::Mathf::Clamp01(k);
    Set(LerpStorm(_terrainLight, kTerrainStormLight, _k), LerpStorm(_envLight, kEnvStormLight, _k),
        LerpStorm(_envWind, kEnvStormWind, _k), LerpStorm(_envScale, kEnvStormScale, _k),
        LerpStorm(_envDirection, kStormDirection, _k), LerpStorm(0.f, kStormContribution, _k));
}

bool CutsceneStorm::StepRampIn(float dt) {
    // Once full, further calls write nothing.
    if (_k >= 1.f) return false;
    // The step that reaches the end is still applied: 0.9 plus 0.2 is clamped to 1, the full storm
    // is set, and the result is false.
    Apply(_k + dt * kRampPerSecond);
    return _k < 1.f;
}

void CutsceneStorm::BeginEnd() {
    _back = 0.f;
    if (engine::GameObject* rain = _rain.Get()) {
        // Stopping the particles first lets drops already in the air finish during the linger time
        // before the object goes.
        for (engine::ParticleSystem* particles : rain->GetComponentsInChildren<engine::ParticleSystem>(true)) particles->Stop();
        rain->scene().Destroy(*rain, kRainLingerSeconds);
    }
    _rain = nullptr;
}

// Starts from the full storm values, whatever the ramp in had reached. At k = 0.25 the lookup
// keeps three quarters of its storm contribution.
bool CutsceneStorm::StepRampOut(float dt) {
    _back = engine::Mathf::Clamp01(_back + dt * kRampPerSecond);
    const float k = _back;
    Set(LerpStorm(kTerrainStormLight, _terrainLight, k), LerpStorm(kEnvStormLight, _envLight, k),
        LerpStorm(kEnvStormWind, _envWind, k), LerpStorm(kEnvStormScale, _envScale, k),
        LerpStorm(kStormDirection, _envDirection, k), LerpStorm(kStormContribution, 0.f, k));
    // Keeps the storm's strength in step with the way back, so it is 0 at the end and a new ramp
    // in can start from calm.
    _k = 1.f - k;
    if (k < 1.f) return true;
    // By now the contribution is 0 and the defaults are back, so removing the object causes no
    // visible jump.
    if (engine::GameObject* pp = _postProcessing.Get()) pp->scene().Destroy(*pp);
    _postProcessing = nullptr;
    _lookup = nullptr;
    return false;
}

} // namespace game::cutscenes
