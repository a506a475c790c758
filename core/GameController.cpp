#include "core/GameController.h"

#include "core/GameContextRoot.h"
#include "core/GameFader.h"
#include "core/GameLoadingOperation.h"
#include "core/IDLCSystem.h"
#include "core/IGameFactory.h"
#include "core/IGameStage.h"
#include "core/IUISystem.h"
#include "core/LoadingManager.h"
#include "core/PermissionsRoot.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/nav/PathfindingSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

namespace game {

void GameController::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    _gameFactory = services.Resolve<IGameFactory>();
    _playerData = services.Resolve<IPlayerData>();
    _playerLogic = services.Resolve<IPlayerLogic>();
    _uiSystem = services.Resolve<IUISystem>();
    _dlcSystem = services.Resolve<IDLCSystem>();
}

void GameController::OnCreate() {
    engine::Application::SetTargetFrameRate(engine::Screen::currentRefreshRate());
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
}

void GameController::OnStart() { StartRoutine(StartUp()); }

void GameController::ChangeState(GameState state) {
    _prevState = _currentState;
    _currentState = state;
}

engine::Task<> GameController::StartUp() {
    Inject();
    PermissionsRoot::RequestNotificationsPermission();  // the game runs the same either way
    if (!_loadingManager || !_playerLogic) {
        engine::Log::Error("The game cannot start: the game controller has no loading screen or player service");
        co_return;
    }
    std::shared_ptr<GameLoadingOperation> operation = _loadingManager->LoadProcess(0.5f);
    engine::Result<void> setup = co_await _playerLogic->Setup(operation);
    if (!setup) {
        // The set-up fails only when the game cannot run at all (design data that cannot be
        // read): stop with the loading screen up, before anything builds or saves a profile.
        engine::Log::Error("The game cannot start: the player service's set-up failed: " + setup.error);
        co_return;
    }

    engine::PathfindingSystem::Current().RescanAllGraphs();  // the camp's walkable area, as the profile left it

    OnChangeStage(_initStageName);
    if (!_curStage) {
        // Nothing after this point can run without a stage: stop here with the loading screen up
        // rather than fail later and far away.
        engine::Log::Error("The game cannot start: there is no stage '" + _initStageName + "'");
        co_return;
    }

    co_await engine::Delay(kAfterStageDelayMs);
    if (GameFader* fader = _uiSystem ? _uiSystem->Fader() : nullptr) fader->Hide(kFaderHideDelay);
    operation->SetProgress(1.f);
    _onLocationOpened.Invoke(true);
    CallLater("GameIsReady", kGameIsReadyDelay, [this] { engine::InvokeMethod(gameObject(), "GameIsReady"); });
}

void GameController::OnChangeStage(std::string newStage) {
    if (IGameStage* old = _curStage.Get()) {
        old->EndStage();
        old->OnStageFinished().Remove(this, &GameController::OnChangeStage);
    }
    _curStage = _gameFactory ? _gameFactory->CreateGameStage(newStage) : nullptr;
    IGameStage* stage = _curStage.Get();
    if (!stage) {
        // The player service's scene set-up needs a stage: it is not started without one.
        engine::Log::Error("Cannot change to stage '" + newStage + "': it could not be built");
        return;
    }
    stage->OnStageFinished().Add(this, &GameController::OnChangeStage);
    stage->StartStage();
    if (_playerLogic) _playerLogic->UpdateAfterChangingStage(_curStage);
}

void GameController::GameIsReady() { engine::Log::Info("GameIsReady"); }

void GameController::Reflect(engine::Fields& f) {
    f("_initStageName", _initStageName).Required();
    f("_loadingManager", _loadingManager).Required();
    f.Method("GameIsReady", &GameController::GameIsReady);
}

} // namespace game
