#pragma once
#include <string>

#include "core/IGameController.h"
#include "engine/async/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class IDLCSystem;
class IGameFactory;
class IPlayerData;
class IPlayerLogic;
class IUISystem;
class LoadingManager;

// Starts the game: keeps the screen awake at the display's rate, shows the loading screen while
// the player service sets up, builds the first stage and uncovers the game behind the fader.
class GameController : public engine::Component, public IGameController {
public:
    // Start-up waits this long after the stage is built before it uncovers the game.
    static constexpr int kAfterStageDelayMs = 500;
    static constexpr float kFaderHideDelay = 2.f;
    static constexpr double kGameIsReadyDelay = 2.0;

    // events and state
    engine::Event<bool>& OnAdventureMapOpened() override { return _onAdventureMapOpened; }
    engine::Event<bool>& OnBattleOpened() override { return _onBattleOpened; }
    engine::Event<bool>& OnLocationOpened() override { return _onLocationOpened; }
    IGameStage* CurStage() const override { return _curStage.Get(); }
    GameState CurrentState() const override { return _currentState; }
    GameState PrevState() const override { return _prevState; }
    LocationStartParamT LocationStartParam() const override { return _locationStartParam; }
    void SetLocationStartParam(LocationStartParamT value) override { _locationStartParam = value; }
    void ChangeState(GameState state);

    // start-up
    // Ends the current stage and builds and starts the one named; also the handler of a stage's
    // OnStageFinished. Without templates for the name there is no stage (logged).
    void OnChangeStage(std::string newStage);
    // Called by name when start-up is over; it marks the moment in the log.
    void GameIsReady();
    const std::string& InitStageName() const noexcept { return _initStageName; }

    // services
    void Inject();

    // engine
    void OnCreate() override;
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Task<> StartUp();

    engine::Ref<IGameFactory> _gameFactory;
    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IPlayerLogic> _playerLogic;
    engine::Ref<IUISystem> _uiSystem;
    engine::Ref<IDLCSystem> _dlcSystem;
    std::string _initStageName;
    engine::Ref<LoadingManager> _loadingManager;

    engine::Event<bool> _onAdventureMapOpened;
    engine::Event<bool> _onBattleOpened;
    engine::Event<bool> _onLocationOpened;
    LocationStartParamT _locationStartParam = LocationStartParamT::None;
    engine::Ref<IGameStage> _curStage;
    GameState _currentState = GameState::Location;
    GameState _prevState = GameState::Location;
};

} // namespace game
