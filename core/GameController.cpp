#include "core/GameController.h"

#include "core/GameContextRoot.h"
#include "core/GameFader.h"
#include "core/GameLoadingOperation.h"
#include "core/IAdventureMapController.h"
#include "core/IBattleScene.h"
#include "core/IDLCSystem.h"
#include "core/IGameFactory.h"
#include "core/IGameStage.h"
#include "core/IPlayerSession.h"
#include "core/IUISystem.h"
#include "core/LoadingManager.h"
#include "core/LocalizationManager.h"
#include "core/PermissionsRoot.h"
#include "core/SceneObjectHelper.h"
#include "core/popups/ICampUi.h"
#include "engine/assets/Instantiate.h"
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
    _playerLogic = services.Resolve<IPlayerSession>();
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
        StartUpFailed("the game controller has no loading screen or player service");
        co_return;
    }
    // A stage that cannot be built stops the start before the profile is read: the time away
    // is not replayed on it and nothing is saved (a save would rotate the backup for nothing).
    if (!_gameFactory || !_gameFactory->CanCreateGameStage(_initStageName)) {
        StartUpFailed("there is no stage '" + _initStageName + "'");
        co_return;
    }
    std::shared_ptr<GameLoadingOperation> operation = _loadingManager->LoadProcess(0.5f);
    engine::Result<void> setup = co_await _playerLogic->Setup(operation);
    if (!setup) {
        // The set-up fails only when the game cannot run at all (design data that cannot be
        // read): stop with the loading screen up, before anything builds or saves a profile.
        StartUpFailed("the player service's set-up failed: " + setup.error);
        co_return;
    }

    engine::PathfindingSystem::Current().RescanAllGraphs();  // the camp's walkable area, as the profile left it

    OnChangeStage(_initStageName);
    if (!_curStage) {
        // Nothing after this point can run without a stage: stop here with the loading screen up
        // rather than fail later and far away.
        StartUpFailed("there is no stage '" + _initStageName + "'");
        co_return;
    }

    co_await engine::Delay(kAfterStageDelayMs);
    if (GameFader* fader = _uiSystem ? _uiSystem->Fader() : nullptr) fader->Hide(kFaderHideDelay);
    operation->SetProgress(1.f);
    _onLocationOpened.Invoke(true);
    CallLater("GameIsReady", kGameIsReadyDelay, [this] { engine::InvokeMethod(gameObject(), "GameIsReady"); });
}

void GameController::StartUpFailed(const std::string& reason) {
    const std::string message = "The game cannot start: " + reason;
    engine::Log::Error(message);
    // The player sees why on the loading screen; a run without a window exits with a failure.
    if (_loadingManager) _loadingManager->ShowError(message);
    engine::Application::SetExitCode(1);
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

// --- switching between the camp, the map and the battles ---------------------------------------

bool GameController::BeginSwitch(const char* what) {
    if (_switching) {
        // A second request (a double tap, a button racing a battle's end) would stop the fade
        // under way and lose its callback: the state would close and the next never open.
        engine::Log::Warning(std::string("Opening ") + what + " is ignored: another switch is still under way");
        return false;
    }
    _switching = true;
    return true;
}

void GameController::Fade(bool show, float delay, std::function<void()> callback) {
    GameFader* fader = _uiSystem ? _uiSystem->Fader() : nullptr;
    if (!fader) {
        if (callback) callback();
        return;
    }
    if (show) {
        fader->Show(delay, std::move(callback));
    } else {
        fader->Hide(delay, std::move(callback));
    }
}

void GameController::OpenLocation(int locationIndex, std::vector<std::shared_ptr<TileMapData>> tilesInRadius) {
    if (!BeginSwitch("the camp")) return;
    if (_playerLogic) _playerLogic->SetParameter(kLocationIndexParameter, std::to_string(locationIndex), true);
    engine::Ref<GameController> self(this);
    Fade(true, 0.f, [self, locationIndex, tiles = std::move(tilesInRadius)]() mutable {
        if (!self) return;
        self->CloseCurrentState();
        if (IGameStage* stage = self->_curStage.Get()) {
            stage->Activate(true);
            stage->SetLocation(locationIndex, std::move(tiles));
        }
        self->Fade(false, kSwitchHideDelay, [self] {
            if (!self) return;
            self->_switching = false;
            self->_onLocationOpened.Invoke(true);
        });
        self->ChangeState(GameState::Location);
    });
}

void GameController::OpenAdventureMap() {
    engine::GameObject* map = _adventureMapController.Get();
    if (!map || !map->GetComponent<IAdventureMapController>()) {
        engine::Log::Error("The adventure map cannot open: the game controller has no map controller");
        return;
    }
    if (!BeginSwitch("the adventure map")) return;
    engine::Ref<GameController> self(this);
    Fade(true, 0.f, [self] {
        if (!self) return;
        self->CloseCurrentState();
        engine::GameObject* mapObject = self->_adventureMapController.Get();
        IAdventureMapController* controller = mapObject ? mapObject->GetComponent<IAdventureMapController>() : nullptr;
        if (!controller) {
            // Gone while the fader covered the screen: back to the camp rather than a black screen.
            engine::Log::Error("The adventure map is gone; the camp opens again");
            self->_switching = false;
            self->OpenLocation(self->_playerLogic ? self->_playerLogic->GetParameterValueInt(kLocationIndexParameter) : 0, {});
            return;
        }
        mapObject->SetActive(true);
        controller->Setup([self] {
            if (self) self->AdventureMapReady();
        });
    });
}

void GameController::AdventureMapReady() {
    engine::GameObject* map = _adventureMapController.Get();
    if (IAdventureMapController* controller = map ? map->GetComponent<IAdventureMapController>() : nullptr) {
        controller->PostSetup();
    }
    _onAdventureMapOpened.Invoke(true);
    engine::Ref<GameController> self(this);
    Fade(false, kSwitchHideDelay, [self] {
        if (self) self->_switching = false;
    });
    ChangeState(GameState::AdventureMap);
}

IAdventureMapController* GameController::MapController() const {
    engine::GameObject* map = _adventureMapController.Get();
    return map ? map->GetComponent<IAdventureMapController>() : nullptr;
}

engine::Disposable GameController::AddInteractedWithPoiListener(PoiListener listener) {
    IAdventureMapController* map = MapController();
    return map ? map->OnInteractedWithPoi().Subscribe(std::move(listener)) : engine::Disposable();
}

engine::Disposable GameController::AddVisitedPoiListener(PoiListener listener) {
    IAdventureMapController* map = MapController();
    return map ? map->OnVisitedPoi().Subscribe(std::move(listener)) : engine::Disposable();
}

void GameController::EnableSelection(bool enableSelection) {
    if (_currentState == GameState::AdventureMap) {
        if (IAdventureMapController* map = MapController()) map->SetCanSelect(enableSelection);
        return;
    }
    if (_currentState != GameState::Location) return;
    if (IGameStage* stage = _curStage.Get()) stage->SetCanSelect(enableSelection);
}

void GameController::SetUiVisible(bool visible, bool enableSelection) {
    // Only the camp stage has a screen UI and a selector to switch.
    auto* camp = dynamic_cast<ICampUi*>(_curStage.Get());
    if (!camp) return;
    camp->SetUiVisible(visible);
    _curStage->SetCanSelect(enableSelection);
}

void GameController::CloseCurrentState() {
    switch (_currentState) {
        case GameState::Location: CloseLocation(); break;
        case GameState::AdventureMap: CloseAdventureMap(); break;
        case GameState::Battle: CloseBattle(); break;
        case GameState::BattlePvP: CloseBattlePvP(); break;
    }
}

void GameController::CloseBattle() { CloseBattleOf(GameState::Battle); }

void GameController::CloseBattlePvP() { CloseBattleOf(GameState::BattlePvP); }

void GameController::CloseBattleOf(GameState state) {
    BattleSlot& slot = Slot(state);
    engine::GameObject* object = slot.object.Get();
    if (!object) return;
    scene().Destroy(*object);
    slot.object = nullptr;
    slot.controller = nullptr;
    _onBattleOpened.Invoke(false);
}

IBattleController* GameController::Battle() const { return _battle.object ? _battle.controller : nullptr; }

void GameController::OpenBattle(engine::Component* poi) {
    if (dynamic_cast<IMapPointOfInterestPvPOpponent*>(poi)) {
        OpenBattlePvP(poi);
    } else if (dynamic_cast<IMapPointOfInterestEnemy*>(poi)) {
        OpenBattleMob(poi);
    }
}

void GameController::OpenBattleMob(engine::Component* enemyPoi) { OpenBattleOf(GameState::Battle, enemyPoi); }

void GameController::OpenBattlePvP(engine::Component* pvpPoi) { OpenBattleOf(GameState::BattlePvP, pvpPoi); }

void GameController::OpenBattleOf(GameState state, engine::Component* poi) {
    if (!BeginSwitch(state == GameState::Battle ? "a battle" : "a player-versus-player battle")) return;
    BattleSlot& slot = Slot(state);
    slot.poi = poi;
    slot.covered = false;
    slot.failed = false;
    // A battle object still standing is ready as it is; otherwise the download runs while the
    // fader fades in.
    if (!slot.object) LoadBattle(state);
    engine::Ref<GameController> self(this);
    Fade(true, 0.f, [self, state] {
        if (!self) return;
        self->CloseCurrentState();
        BattleSlot& covered = self->Slot(state);
        covered.covered = true;
        if (!covered.object && covered.request == 0 && !covered.failed) self->LoadBattle(state);  // closed just now
        self->EnterBattleIfReady(state);
    });
}

void GameController::LoadBattle(GameState state) {
    BattleSlot& slot = Slot(state);
    const int request = ++_lastBattleRequest;
    slot.request = request;
    if (!_dlcSystem) {
        BattleLoaded(state, request, false, nullptr);
        return;
    }
    engine::Ref<GameController> self(this);
    _dlcSystem->LoadBundleByMainSceneObjectName(
        slot.name,
        [self, state, request](bool ok, std::shared_ptr<const engine::AssetBundle> bundle) {
            if (self) self->BattleLoaded(state, request, ok, std::move(bundle));
        },
        this);
}

void GameController::BattleLoaded(GameState state, int request, bool ok, std::shared_ptr<const engine::AssetBundle> bundle) {
    BattleSlot& slot = Slot(state);
    // An answer for a request given up (a retry that succeeded after the player was sent back)
    // must not leave a battle object behind.
    if (request != slot.request) return;
    slot.request = 0;
    std::shared_ptr<const engine::TemplateAsset> tpl = ok ? SceneObjectHelper::ExtractTemplateFromAssetBundle(bundle) : nullptr;
    engine::GameObject* object = tpl ? engine::Instantiate(tpl, root3D.Get()) : nullptr;
    IBattleController* controller = object ? object->GetComponent<IBattleController>() : nullptr;
    if (!controller) {
        if (object) {
            engine::Log::Error(std::string("The bundle '") + slot.name + "' holds no battle");
            scene().DestroyNow(*object);
        }
        engine::Log::Error(std::string("The battle '") + slot.name + "' cannot be loaded");
        slot.failed = true;
        EnterBattleIfReady(state);
        return;
    }
    object->SetActive(false);
    object->transform().SetLocalPosition({});
    object->SetName(slot.name);
    slot.object = object;
    slot.controller = controller;
    EnterBattleIfReady(state);
}

void GameController::EnterBattleIfReady(GameState state) {
    BattleSlot& slot = Slot(state);
    if (!slot.covered) return;
    if (slot.failed) {
        // Rather than a black screen until a download succeeds, the player is back on the map
        // (it reopens behind the cover) and told why.
        slot.covered = false;
        slot.failed = false;
        if (_gameFactory) {
            const LocalizationManager* texts = LocalizationManager::instance();
            _gameFactory->CreateInfoPopup(texts ? texts->GetText(kBattleUnavailableTextId) : std::string(kBattleUnavailableTextId));
        }
        engine::GameObject* map = _adventureMapController.Get();
        IAdventureMapController* controller = map ? map->GetComponent<IAdventureMapController>() : nullptr;
        if (!controller) {
            _switching = false;
            OpenLocation(_playerLogic ? _playerLogic->GetParameterValueInt(kLocationIndexParameter) : 0, {});
            return;
        }
        map->SetActive(true);
        engine::Ref<GameController> self(this);
        controller->Setup([self] {
            if (self) self->AdventureMapReady();
        });
        return;
    }
    engine::GameObject* object = slot.object.Get();
    if (!object) return;  // still loading
    slot.covered = false;
    object->SetActive(true);
    slot.controller->Setup(slot.poi.Get());
    _onBattleOpened.Invoke(true);
    engine::Ref<GameController> self(this);
    Fade(false, kSwitchHideDelay, [self] {
        if (self) self->_switching = false;
    });
    ChangeState(state);
}

void GameController::CloseLocation() {
    IGameStage* stage = _curStage.Get();
    if (stage && stage->Stage3dShown()) stage->Activate(false);
}

void GameController::CloseAdventureMap() {
    engine::GameObject* map = _adventureMapController.Get();
    if (map) {
        if (IAdventureMapController* controller = map->GetComponent<IAdventureMapController>()) controller->SetUiActive(false);
        map->SetActive(false);
    }
    _onAdventureMapOpened.Invoke(false);
}

void GameController::GameIsReady() { engine::Log::Info("GameIsReady"); }

void GameController::Reflect(engine::Fields& f) {
    f("_initStageName", _initStageName).Required();
    f("_loadingManager", _loadingManager).Required();
    f("_adventureMapController", _adventureMapController);
    f("root3D", root3D);
    f.Method("GameIsReady", &GameController::GameIsReady);
}

} // namespace game
