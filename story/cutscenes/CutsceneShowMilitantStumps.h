#pragma once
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
class IGameController;
class IGameFactory;
class IPlayerLogic;

// A storm rises over the camp and three hostile stumps appear in it with lightning, blinking;
// they stay when it clears, and the profile says so ("show_militant_stumps" = 3), so the camp
// stands them up again after a restart.
class CutsceneShowMilitantStumps : public GameScenarioStepBase {
public:
    static constexpr const char* kAnalyticsId = "show_militant_stumps";
    static constexpr int COUNT_MAGIC_WARRIORS = 3;
    static constexpr const char* PARAMETER_NAME_TRUNKS_LAST = "show_militant_stumps";
    static constexpr engine::Vector3 TRUNKS_CENTER_POSITION{-12.6f, 0.f, 11.575f};
    static constexpr float kStumpsRadius = 2.5f;

    void ActivateNow() override;

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void Inject();
    engine::Task<> PlayCutscene();
    engine::Task<> RampStormIn();
    // The stumps already standing from an earlier run of this step, up to the count.
    std::vector<engine::GameObject*> StandingStumps() const;

    IPlayerLogic* _playerLogic = nullptr;
    IGameController* _gameController = nullptr;
    IGameFactory* _gameFactory = nullptr;

    cutscenes::StormScene _stormScene;

    cutscenes::CutsceneStorm _storm;
};

} // namespace game
