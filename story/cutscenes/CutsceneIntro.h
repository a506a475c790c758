#pragma once
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/async/Task.h"
#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"
#include "story/cutscenes/CutsceneTools.h"
#include "story/scenario/GameScenarioStepBase.h"

namespace engine {
class GameObject;
}

namespace game {

class CameraController2;
class CharacterView;
class CustomObjectVan;
class IGameFactory;
class IPlayerData;
class IPlayerLogic;
class IUISystem;

// When the intermediate stumps of the intro's glide step in: stump k enters on the first frame
// whose glide timer is above (R / m) x (k + 0.5), one a frame at most; one still waiting when
// the glide ends never enters.
class IntroStumpEntries {
public:
    IntroStumpEntries(int count, float glideSeconds) : _count(count), _glideSeconds(glideSeconds) {}
    // The entry time of stump k.
    float EntryTime(int k) const;
    // The stump that enters on a frame with this timer, or -1.
    int Next(float timer);
    int entered() const { return _entered; }

private:
    int _count = 0;
    float _glideSeconds = 0.f;
    int _entered = 0;
};

// The opening of the game: under a storm, hostile stumps rise with lightning and march on the
// two start characters, who take up spears; a crystal falls on the van, its wave fells the
// stumps (nearest first), the wrecked van of the opening gives way to the camp's own and the
// storm clears. The camera may move afterwards but not zoom.
class CutsceneIntro : public GameScenarioStepBase {
public:
    static constexpr const char* kAnalyticsId = "intro";
    static constexpr int COUNT_MAGIC_WARRIORS = 3;
    static constexpr engine::Vector3 TRUNKS_CENTER_POSITION{-16.17f, 0.f, 16.9f};
    static constexpr float kGlideSeconds = 3.f;
    static constexpr float kWideAspect = 1.4f;

    // Seconds from the flash's fade to the fall of a stump standing there.
    static float StumpFallDelay(engine::Vector3 glowPosition, engine::Vector3 stumpPosition);

    void ActivateNow() override;
    // Called by name every 0.1 s until both start characters are in the camp.
    void FindRizezevuCharacter();

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void Inject();
    void FindVans();
    engine::Task<> PlayCutscene();
    engine::Task<> PlayShowStumpsCutscene();
    engine::GameObject* MakeStump(int index, engine::Vector3 position, int total, float radius);
    void WalkStump(engine::GameObject* stump, engine::Ref<CharacterView> toward, bool attackOnArrival,
                   engine::Ref<CharacterView> defender);
    void DropCrystal();
    void OnCrystalLanded();
    void OnFlashShown();
    void FellStump(engine::Ref<engine::GameObject> stump);
    void SetSpears(bool on);
    engine::Vector3 VanPosition() const;

    IPlayerData* _playerData = nullptr;
    IPlayerLogic* _playerLogic = nullptr;
    IGameFactory* _gameFactory = nullptr;
    IUISystem* _uiSystem = nullptr;

    // scene settings
    std::string _fabriciaProfile = "id-character-fabricia";
    std::string _gustavProfile = "id-character-gustav";
    engine::Vector3 _fabriciaEndPos2{-0.39f, 0.f, -1.59f};
    engine::Vector3 _gustavEndPos2{-0.59f, 0.f, -3.54f};
    engine::Vector3 _vanEndPos2{1.414215f, 0.01f, 1.414213f};
    engine::Vector3 _charStartRot{0.f, -45.f, 0.f};
    std::vector<engine::Vector3> _intermediateTrunksSpawnPoses;
    cutscenes::StormScene _stormScene;
    engine::TemplateRef _vanDamageEffectTemplate;
    engine::TemplateRef _crystalTemplate;
    engine::TemplateRef _trunkHideEffect;
    engine::TemplateRef _crystalGlow;
    engine::TemplateRef _crystalBigWave;
    // the names the scene gives the hidden storage and the two vans
    std::string _storageName = "Building_Storage";
    std::string _vanName = "Building_Van";
    std::string _vanCinematicName = "Building_VanForCinematic";

    // found
    engine::Ref<CharacterView> _charFabricia;
    engine::Ref<CharacterView> _charGustav;
    engine::Ref<engine::GameObject> _van;
    engine::Ref<engine::GameObject> _vanCinematic;
    engine::Ref<CameraController2> _cameraController;
    cutscenes::CutsceneStorm _storm;

    // the timeline's own
    std::vector<engine::Ref<engine::GameObject>> _stumps;
    engine::Ref<engine::GameObject> _crystal;
    engine::Ref<engine::GameObject> _flash;
    engine::Ref<engine::GameObject> _glow;
    engine::Vector3 _glowPosition;
};

} // namespace game
