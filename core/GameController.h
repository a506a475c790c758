#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/IGameController.h"
#include "engine/async/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class AssetBundle;
}

namespace game {

class IAdventureMapController;
class IDLCSystem;
class IGameFactory;
class IPlayerSession;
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
    // A switch uncovers the new state this long after it is ready.
    static constexpr float kSwitchHideDelay = 0.5f;
    // The player parameter that keeps the camp's location.
    static constexpr std::string_view kLocationIndexParameter = "location_index";
    // Shown when a battle cannot be had (no connection, no such bundle) and the map comes back.
    static constexpr std::string_view kBattleUnavailableTextId = "text-id-info-battle-cannot-load";

    // events and state
    engine::Event<bool>& OnAdventureMapOpened() override { return _onAdventureMapOpened; }
    engine::Event<bool>& OnBattleOpened() override { return _onBattleOpened; }
    engine::Event<bool>& OnLocationOpened() override { return _onLocationOpened; }
    IGameStage* CurStage() const override { return _curStage.Get(); }
    GameState CurrentState() const override { return _currentState; }
    GameState PrevState() const override { return _prevState; }
    LocationStartParamT LocationStartParam() const override { return _locationStartParam; }
    void SetLocationStartParam(LocationStartParamT value) override { _locationStartParam = value; }
    engine::GameObject* AdventureMapController() const override { return _adventureMapController.Get(); }
    void ChangeState(GameState state);

    // switching
    void OpenLocation(int locationIndex, std::vector<std::shared_ptr<TileMapData>> tilesInRadius) override;
    void OpenAdventureMap() override;
    void OpenBattle(engine::Component* poi) override;
    IBattleController* Battle() const override;
    void OpenBattleMob(engine::Component* enemyPoi);
    engine::Disposable AddInteractedWithPoiListener(PoiListener listener) override;
    engine::Disposable AddVisitedPoiListener(PoiListener listener) override;
    void EnableSelection(bool enableSelection) override;
    void SetUiVisible(bool visible, bool enableSelection) override;
    void OpenBattlePvP(engine::Component* pvpPoi);
    // Closes the current state: hides the camp stage, or closes the map.
    void CloseCurrentState();
    void CloseLocation();
    void CloseAdventureMap();
    void CloseBattle();
    void CloseBattlePvP();
    bool IsSwitching() const { return _switching; }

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
    // Start-up stops for good: logged, shown on the loading screen, and the app exits with 1.
    void StartUpFailed(const std::string& reason);
    // False (and a warning) while another switch runs: its fader steps would be cut short.
    bool BeginSwitch(const char* what);
    // Through the fader when there is one, else at once.
    void Fade(bool show, float delay, std::function<void()> callback);
    void AdventureMapReady();
    IAdventureMapController* MapController() const;

    // One kind of battle: its object from the bundle, and the switch into it.
    struct BattleSlot {
        BattleSlot(const char* n, GameState s) : name(n), state(s) {}
        const char* name;  // the bundle's main object and the object's name
        GameState state;
        engine::Ref<engine::GameObject> object;
        IBattleController* controller = nullptr;  // on `object`
        engine::Ref<engine::Component> poi;
        int request = 0;       // the bundle request the slot waits for (0: none)
        bool covered = false;  // the fader covers the screen and the previous state is closed
        bool failed = false;   // the bundle could not be had
    };
    BattleSlot& Slot(GameState state) { return state == GameState::Battle ? _battle : _battlePvP; }
    void OpenBattleOf(GameState state, engine::Component* poi);
    void LoadBattle(GameState state);
    void BattleLoaded(GameState state, int request, bool ok, std::shared_ptr<const engine::AssetBundle> bundle);
    void EnterBattleIfReady(GameState state);
    void CloseBattleOf(GameState state);

    engine::Ref<IGameFactory> _gameFactory;
    engine::Ref<IPlayerSession> _playerLogic;
    engine::Ref<IUISystem> _uiSystem;
    engine::Ref<IDLCSystem> _dlcSystem;
    std::string _initStageName;
    engine::Ref<LoadingManager> _loadingManager;

    engine::Event<bool> _onAdventureMapOpened;
    engine::Event<bool> _onBattleOpened;
    engine::Event<bool> _onLocationOpened;
    LocationStartParamT _locationStartParam = LocationStartParamT::None;
    engine::Ref<engine::GameObject> _adventureMapController;
    engine::Ref<engine::GameObject> root3D;  // parent of the battle objects
    engine::Ref<IGameStage> _curStage;
    GameState _currentState = GameState::Location;
    GameState _prevState = GameState::Location;
    bool _switching = false;
    BattleSlot _battle{"Battle", GameState::Battle};
    BattleSlot _battlePvP{"BattlePvP", GameState::BattlePvP};
    int _lastBattleRequest = 0;
};

} // namespace game
