#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/BattleSimulation.h"
#include "core/IBattleScene.h"
#include "core/worldui/MapPointOfInterestRewardInfo.h"
#include "core/statemachine/BaseStateMachine.h"
#include "engine/assets/AssetRef.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "map/MapPointOfInterest.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

class BattleUnitPlaceController;
class CameraController2;
class IBattleUI;
class IGameController;
class IHintSystem;
class IPlayerData;
class IPlayerLogic;
class MapPointOfInterestEnemy;
class UnitController;

// A battle against the mobs of an enemy point: a state machine over the scene's four states
// (Init builds both armies, ReposMyArmy lets the player move own units between places,
// BattleProcess fights, ShowResults shows the outcome). The fight is a BattleSimulation stepped
// at the engine's fixed step, seeded by the controller, so a battle replays the same from the same
// armies and seed. The outcome is reported to the point and saved in the profile the moment it
// is decided; closing the results only changes the screen. The player-versus-player battle
// derives from it.
class BattleController : public BaseStateMachine, public IBattleController {
public:
    // The path-finding graph of the battle ground.
    static constexpr int kBattleGraphIndex = 2;
    // How far from the camera the battle's shadows are drawn.
    static constexpr float kBattleShadowDistance = 100.f;
    // The camp a lost battle carries the group back to: the one with the medical tent.
    static constexpr int kHomeLocationIndex = 0;

    // set-up
    // IBattleController: the game controller's call once the scene object is switched on.
    void Setup(engine::Component* poi) override;
    virtual void Setup(MapPointOfInterest* poi);
    virtual void SetFirstReposInfo(std::vector<UnitController*> units, std::vector<UnitController*> enemyUnits,
                                   std::vector<BattleUnitPlaceController*> unitPlaces);
    void SetBossUnit(UnitController* bossUnit) { _bossUnit = bossUnit; }
    // The seed of the fight; by default drawn from the point's id and the battles fought so far.
    void SetSeed(uint64_t seed) { _seed = seed; }
    uint64_t Seed() const { return _seed; }

    // the fight
    // Made by the BattleProcess state from the units as they stand.
    BattleSimulation* Simulation() const { return _simulation.get(); }
    void SetSimulation(std::unique_ptr<BattleSimulation> simulation) { _simulation = std::move(simulation); }
    // The outcome: the point, the hit points left and the profile, all saved at once.
    virtual void ProcessWinLose(bool win);
    void ProcessWinLoseCommon(bool win);
    // What the results panel lists on a win: the enemy point's rewards.
    virtual std::vector<MapPointOfInterestRewardInfo> GetRewards();
    // The results closed: a won battle goes back to the map, a lost one carries the group home.
    virtual void OnBattleIsFinishedHandler();

    // what the states and the screen read
    CameraController2* CameraController() const { return _cameraController.Get(); }
    IBattleUI* MyUI() const { return _myUI.Get(); }
    // The rewards as the point held them when the battle was decided (a won point goes from the map).
    std::vector<MapPointOfInterestRewardInfo> Rewards() { return _rewardsTaken ? _rewards : GetRewards(); }
    // the units still there (they go when the fight ends) and the places
    std::vector<UnitController*> MyUnits() const;
    std::vector<UnitController*> EnemyUnits() const;
    std::vector<BattleUnitPlaceController*> MyPlaces() const;
    // The enemies as the fight left them, for the results.
    struct UnitSummary {
        engine::SpriteRef icon;
        float hp = 0.f;
        float maxHp = 0.f;
    };
    const std::vector<UnitSummary>& EnemySummaries() const { return _enemySummaries; }
    MapPointOfInterestEnemy* EnemyPoi() const;
    MapPointOfInterestEnemy* PoIInfo() const { return EnemyPoi(); }
    MapPointOfInterest* Poi() const { return _poi.Get(); }
    float BossHp() const { return _bossHp; }
    UnitController* BossUnit() const { return _bossUnit.Get(); }
    bool ResultReported() const { return _resultReported; }
    bool Won() const { return _won; }

    // engine
    void OnDeactivate() override;
    void Reflect(engine::Fields& f) override;

protected:
    void CommonSetup();
    // With start: keep the shadow distances and reach the whole field; without: put them back.
    void SetupShadows(bool start);
    virtual void SetupEnvironment();
    virtual void SetupCamera();
    void Inject();
    // Everyone who fought lies at 0 hit points after a loss, and on the map a wounded group is
    // held back from every fight, can set no camp beside the enemy that beat it, and a camp set
    // elsewhere has no tent: the group is carried to the home camp instead, its view on the
    // wounded, where the tent heals them. The van stays where it stood.
    void CarryTheWoundedHome();

    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IPlayerLogic> _playerLogic;
    engine::Ref<IGameController> _gameController;
    engine::Ref<IHintSystem> _hintSystem;
    bool _injected = false;
    engine::Ref<IBattleUI> _myUI;
    engine::Ref<CameraController2> _cameraController;
    engine::Ref<engine::Transform> startCameraPos;
    std::vector<engine::Ref<engine::GameObject>> envSchemes;
    std::vector<engine::Ref<BattleUnitPlaceController>> myUnitPlaces;
    std::vector<engine::Ref<UnitController>> myUnits;
    std::vector<engine::Ref<UnitController>> _enemyUnits;
    std::vector<UnitSummary> _enemySummaries;
    engine::Ref<MapPointOfInterest> _poi;
    float _bossHp = -1.f;
    engine::Ref<UnitController> _bossUnit;
    uint64_t _seed = 0;
    float shadowDistance1 = -1.f;   // the quality level's shadow distance before the battle
    float shadowDistance2 = -1.f;   // the render pipeline's
    bool _shadowsSet = false;
    float _cameraPitch = -1000.f;   // the rig's tilt in its template, read once
    std::unique_ptr<BattleSimulation> _simulation;
    bool _resultReported = false;
    std::vector<MapPointOfInterestRewardInfo> _rewards;
    bool _rewardsTaken = false;
    bool _won = false;
};

} // namespace game
