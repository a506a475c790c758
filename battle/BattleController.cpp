/*
 * Runs one battle scene from set-up to the way out. Setup takes the map point, prepares shadows,
 * camera, ground and battle screen, starts the state machine and settles the seed of the fight.
 * The units and places come in through SetFirstReposInfo and are held as references that may go
 * empty, so they are read back through filtered lists. ProcessWinLose reports the outcome to the
 * point and the profile and records it, and OnBattleIsFinishedHandler later picks the next screen
 * from that record. OnDeactivate puts back the render settings the battle replaced.
 */
#include "battle/BattleController.h"

#include <algorithm>

#include "battle/BattleStates.h"
#include "battle/BattleUnitPlaceController.h"
#include "battle/IBattleUI.h"
#include "battle/UnitController.h"
#include "core/CommonEvent.h"
#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/camera/CameraController2.h"
#include "data/hints/IHintSystem.h"
#include "data/items/IGameData.h"
#include "data/records/AdventureMapData.h"
#include "data/records/BossData.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/nav/PathfindingSystem.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderSettings.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "map/MapPointOfInterestKinds.h"

namespace game {

namespace {

// A seed from the point and the battles fought so far: a battle replays the same from a save,
// and the next one at the same point plays out anew.
uint64_t BattleSeedOf(const std::string& poiId, int battlesCount) {
    // Each byte is mixed in by xor and then multiply, so the order of the characters counts.
    // Unsigned overflow simply wraps. With no battles fought the second term is 0 and the seed is
    // the hash of the id alone.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : poiId) h = (h ^ c) * 1099511628211ull;
    return h ^ (static_cast<uint64_t>(static_cast<uint32_t>(battlesCount)) * 0x9E3779B97F4A7C15ull);
}

// Keeps the order of the list and drops references whose object is gone. The raw pointers are
// meant for use at once, not for keeping.
template <class T> std::vector<T*> BattleLiveOf(const std::vector<engine::Ref<T>>& refs) {
    std::vector<T*> live;
    for (const auto& r : refs) {
        if (T* t = r.Get()) live.push_back(t);
    }
    return live;
}

} // namespace

void BattleController::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    // A service that is not registered leaves its reference empty, so users of these fields test
    // them first.
    _playerData = services.TryResolve<IPlayerData>();
    _playerLogic = services.TryResolve<IPlayerLogic>();
    _gameController = services.TryResolve<IGameController>();
    _hintSystem = services.TryResolve<IHintSystem>();
    // OnDeactivate does nothing until this is set, so an object switched off before its first
    // Setup leaves shadows and hints alone.
    _injected = true;
}

// A component that is no map point becomes null here, and the other Setup accepts null: the battle
// then has no enemy point and an empty name.
void BattleController::Setup(engine::Component* poi) { Setup(dynamic_cast<MapPointOfInterest*>(poi)); }

void BattleController::Setup(MapPointOfInterest* poi) {
    _poi = poi;
    _resultReported = false;
    CommonSetup();
    // Full health unless the profile holds a boss record with the id of this point.
    _bossHp = 1.f;
    if (MapPointOfInterestEnemy* enemy = EnemyPoi(); enemy && _playerData) {
        for (const BossData& boss : _playerData->AdventureMapsData().BossPoi()) {
            if (boss.Id() == enemy->Id()) {
                _bossHp = boss.Hp();
                break;
            }
        }
    }
    // Zero means that no seed was given. One passed to SetSeed before Setup is kept.
    if (_seed == 0) _seed = BattleSeedOf(poi ? poi->Id() : std::string(), _playerData ? _playerData->BattlesCount() : 0);
    CommonEvent::SendEvent("BattleStart", {"poi_name", poi ? poi->Name() : std::string()});
}

// Null both when the point is gone and when it is of another kind, so callers need only one test.
MapPointOfInterestEnemy* BattleController::EnemyPoi() const { return dynamic_cast<MapPointOfInterestEnemy*>(_poi.Get()); }

void BattleController::CommonSetup() {
    Inject();
    if (!_myUI) _myUI = gameObject().GetComponentInChildren<IBattleUI>(true);
    SetupShadows(true);
    SetupCamera();
    SetupEnvironment();
    // the walk graph sees only the environment just chosen once its objects have settled
    CallAfterFrames("RescanBattleGround", 5, [] {
        engine::PathfindingSystem& paths = engine::PathfindingSystem::Current();
        if (paths.HasGraph(kBattleGraphIndex)) paths.Scan(kBattleGraphIndex);
    });
    if (_hintSystem) _hintSystem->ClearAllHintPointers();
    if (IBattleUI* ui = _myUI.Get()) {
        ui->SetShown(true);
        ui->Setup(this, _cameraController.Get());
        // Removing first keeps a single subscription when the battle is set up again; otherwise
        // closing the results would run the handler twice.
        ui->OnBattleIsFinished().Remove(this, &BattleController::OnBattleIsFinishedHandler);
        ui->OnBattleIsFinished().Add(this, &BattleController::OnBattleIsFinishedHandler);
    } else {
        engine::Log::Error("The battle has no battle screen");
    }
    SetState(static_cast<int>(BattleStates::Init), {engine::Ref<BattleController>(this)});
}

void BattleController::SetupCamera() {
    CameraController2* rig = _cameraController.Get();
    if (!rig) return;
    // For example, 1920 by 1080 gives 1.78 and takes the wide view, 1080 by 1920 gives 0.56 and
    // takes the tall one, and exactly 1.25 still counts as tall. The max avoids a division by
    // zero.
    const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(std::max(1, engine::Screen::height()));
    // a wide screen looks along the lines of both armies, a tall one across them; the rig keeps
    // the downward tilt its template gives it
    if (_cameraPitch < -360.f) _cameraPitch = rig->transform().localEulerAngles().x;
    if (aspect > 1.25f) {
        rig->transform().SetEulerAngles({_cameraPitch, -90.f, 0.f});
        // Equal limits fix the zoom at one value.
        rig->SetMinMaxZoom(50.f, 50.f);
    } else {
        rig->transform().SetEulerAngles({_cameraPitch, 0.f, 0.f});
        rig->SetMinMaxZoom(60.f, 60.f);
    }
    rig->SetCurrentZoom(CameraController2::CameraZoom::Min, true);
    if (engine::Transform* point = startCameraPos.Get()) {
        engine::Ref<CameraController2> camera(rig);
        const engine::Vector3 target = point->position();
        // The call runs later, so it holds a reference to the rig and its own copy of the
        // position; a rig gone by then is skipped.
        CallLater("SetupCamera", 1.0, [camera, target] {
            if (camera) camera->SetCameraPosition(target, false);
        });
    }
}

void BattleController::SetupEnvironment() {
    const int n = static_cast<int>(envSchemes.size());
    MapPointOfInterestEnemy* enemy = EnemyPoi();
    int k = enemy ? enemy->BattleEnvSchemeIndex() : 0;
    // an index outside the schemes (negative ones too) shows the first, so the ground is never missing
    if (k < 0 || k >= n) k = 0;
    for (int i = 0; i < n; ++i) {
        // Every scheme is switched, not just the chosen one, so one left on by an earlier battle
        // goes off. With three schemes, index 5 falls back to 0.
        if (engine::GameObject* scheme = envSchemes[static_cast<size_t>(i)].Get()) scheme->SetActive(i == k);
    }
}

void BattleController::SetFirstReposInfo(std::vector<UnitController*> units, std::vector<UnitController*> enemyUnits,
                                         std::vector<BattleUnitPlaceController*> unitPlaces) {
    // Stored as references, so a unit destroyed later drops out of MyUnits and EnemyUnits instead
    // of leaving a dangling pointer.
    myUnits.assign(units.begin(), units.end());
    _enemyUnits.assign(enemyUnits.begin(), enemyUnits.end());
    myUnitPlaces.assign(unitPlaces.begin(), unitPlaces.end());
}

std::vector<UnitController*> BattleController::MyUnits() const { return BattleLiveOf(myUnits); }
std::vector<UnitController*> BattleController::EnemyUnits() const { return BattleLiveOf(_enemyUnits); }
std::vector<BattleUnitPlaceController*> BattleController::MyPlaces() const { return BattleLiveOf(myUnitPlaces); }

void BattleController::ProcessWinLose(bool win) {
    float bossHealth = -1.f;
    // The share of health the boss has left: 30 of 120 gives 0.25. It stays -1 when the battle has
    // no boss unit.
    if (UnitController* boss = _bossUnit.Get()) bossHealth = boss->MaxHP() > 0.f ? boss->HP() / boss->MaxHP() : 0.f;
    MapPointOfInterestEnemy* enemy = EnemyPoi();
    // Taken before DoVisit, because a visited point may no longer be there to list its rewards
    // when the results are shown.
    _rewards = GetRewards();
    _rewardsTaken = true;
    if (enemy) {
        enemy->DoBattle(bossHealth);
        if (win || enemy->IfLoseDoVisitToo()) enemy->DoVisit();
    }
    ProcessWinLoseCommon(win);
    CommonEvent::SendEvent("BattleFinish", {"poi_name", _poi ? _poi->Name() : std::string(), "win", win ? "True" : "False"});
}

void BattleController::ProcessWinLoseCommon(bool win) {
    _won = win;
    _resultReported = true;
    _enemySummaries.clear();
    // Copied as plain values while the units still exist, since the results are shown after they
    // are gone.
    for (UnitController* unit : EnemyUnits()) _enemySummaries.push_back({unit->InteractionSprite(), unit->HP(), unit->MaxHP()});
    if (!_playerLogic) return;
    for (UnitController* unit : MyUnits()) {
        // The hit points are written before OnBattleEnd, so the profile already holds them when it
        // handles the end of the battle.
        if (CharacterData* character = _playerLogic->GetCharacter(unit->Id())) character->SetAfterBattleHP(unit->HP());
    }
    _playerLogic->OnBattleEnd(win);
}

std::vector<MapPointOfInterestRewardInfo> BattleController::GetRewards() {
    std::vector<MapPointOfInterestRewardInfo> rewards;
    MapPointOfInterestEnemy* enemy = EnemyPoi();
    if (!enemy) return rewards;
    const IGameData* gameData = GameContextRoot::Services().TryResolve<IGameData>();
    for (MapPointReward& reward : enemy->Rewards()) {
        MapPointOfInterestRewardInfo info;
        info.HardCoins = reward.HardCoins();
        if (!reward.ItemProfileId().empty()) {
            info.ItemProfile = gameData ? gameData->GetItemProfile(reward.ItemProfileId()) : nullptr;
            info.Amount = reward.GetAmount();
            // A reward naming an item without a known profile is left out of the list altogether;
            // one with no item id is listed for its hard coins.
            if (!info.ItemProfile) continue;
        }
        rewards.push_back(info);
    }
    return rewards;
}

void BattleController::OnBattleIsFinishedHandler() {
    if (IBattleUI* ui = _myUI.Get()) ui->SetShown(false);
    // Only a reported loss leads home. Closing the screen before any outcome is recorded opens the
    // map, as a win does.
    if (_resultReported && !_won) {
        CarryTheWoundedHome();
    } else if (_gameController) {
        _gameController->OpenAdventureMap();
    }
}

void BattleController::CarryTheWoundedHome() {
    if (!_gameController) return;
    // Set before the location opens, so that the start parameter is already in place for it.
    _gameController->SetLocationStartParam(LocationStartParamT::FocusOnWounded);
    _gameController->OpenLocation(kHomeLocationIndex, {});
}

void BattleController::SetupShadows(bool start) {
    engine::RenderSettings& settings = engine::RenderSettings::Current();
    if (start) {
        // a battle set up again keeps the distances it found the first time
        if (!_shadowsSet) {
            shadowDistance1 = settings.shadowDistance;
            shadowDistance2 = settings.pipelineShadowDistance;
            _shadowsSet = true;
        }
        settings.shadowDistance = settings.pipelineShadowDistance = kBattleShadowDistance;
    } else if (_shadowsSet) {
        settings.shadowDistance = shadowDistance1;
        settings.pipelineShadowDistance = shadowDistance2;
        // Clearing the flag makes a second restore harmless and lets the next battle read fresh
        // distances.
        _shadowsSet = false;
    }
}

void BattleController::OnDeactivate() {
    if (!_injected) return;
    SetupShadows(false);
    for (BattleUnitPlaceController* place : MyPlaces()) place->SetMode(PlaceMode::EasyLight);
    if (_hintSystem) _hintSystem->ClearAllHintPointers();
    if (IBattleUI* ui = _myUI.Get()) ui->OnBattleIsFinished().Remove(this, &BattleController::OnBattleIsFinishedHandler);
}

void BattleController::Reflect(engine::Fields& f) {
    // The base class adds its own fields first. The order of envSchemes matters, as the enemy
    // point picks a scheme by index.
    BaseStateMachine::Reflect(f);
    f("_myUI", _myUI);
    f("_cameraController", _cameraController);
    f("startCameraPos", startCameraPos);
    f("envSchemes", envSchemes);
}

} // namespace game
