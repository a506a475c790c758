/*
 * Runs a battle as four states in a row: spawn both armies, let the player move units between
 * places, step the simulation, show the result. Each state receives the battle as a Ref in its
 * first start argument and passes it on through SetState; the last one also gets the win flag. The
 * controller carries the units, places, seed and simulation from one state to the next. During the
 * fight the simulation decides what happens, and the scene units show it, matched to simulation
 * units by their index. Handlers and delayed calls set up in a state are removed again when it
 * ends.
 */
#include "battle/BattleStates.h"

#include <algorithm>
#include <any>

#include "battle/BattleController.h"
#include "battle/BattleUnitPlaceController.h"
#include "battle/IBattleUI.h"
#include "battle/UnitController.h"
#include "core/GameContextRoot.h"
#include "data/items/IGameData.h"
#include "data/items/MobProfile.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "engine/assets/Instantiate.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/PathfindingSystem.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "map/MapPointOfInterestKinds.h"

namespace game {

namespace {

// Every active transform below root (not root itself), each parent before its children.
void CollectBattlePoints(engine::Transform& root, std::vector<engine::Ref<engine::Transform>>& out) {
    // An inactive child is skipped with everything below it. The order matters: SetupEnemyUnits
    // hands out the points in the order they are collected here.
    for (size_t i = 0; i < root.childCount(); ++i) {
        engine::Transform* child = root.GetChild(i);
        if (!child || !child->gameObject().activeInHierarchy()) continue;
        out.emplace_back(child);
        CollectBattlePoints(*child, out);
    }
}

} // namespace

// --- the base -----------------------------------------------------------------------------------

void BattleBaseState::OnStartState(IStateMachine* machine, const StateArgs& args) {
    BaseStateMachineState::OnStartState(machine, args);
    // Cleared first, so a state entered again without a battle does not go on with the one from
    // its previous start.
    _battleController.Reset();
    if (!args.empty()) {
        // The pointer form of any_cast gives null on a type mismatch instead of throwing. The
        // match is exact, so callers must pass an engine::Ref<BattleController>; a raw pointer
        // would not be recognised.
        if (const auto* ref = std::any_cast<engine::Ref<BattleController>>(&args[0])) _battleController = *ref;
    }
    if (!_battleController) engine::Log::Error("Battle state " + GetName() + " was started without its battle");
}

// --- Init ---------------------------------------------------------------------------------------

void InitState::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    // Either service may be absent. Without player data no player units are made; without game
    // data the mobs have no profile, so boss and stationary units cannot be told apart.
    gameData = services.TryResolve<IGameData>();
    playerData = services.TryResolve<IPlayerData>();
}

void InitState::OnStartState(IStateMachine* machine, const StateArgs& args) {
    BattleBaseState::OnStartState(machine, args);
    Inject();
    BattleController* controller = Controller();
    if (!controller) return;
    SetupUnitPoints();
    // Without both army roots nothing is spawned and the move to the next state is not scheduled.
    if (!_ready) return;
    // a battle set up again starts from an empty field
    myUnits.clear();
    _enemyUnits.clear();
    for (UnitController* unit : controller->gameObject().GetComponentsInChildren<UnitController>(true)) {
        const bool isTemplate = &unit->gameObject() == _playerUnitTemplate.Get() || &unit->gameObject() == _mobUnitTemplate.Get() ||
                                &unit->gameObject() == _bossUnitTemplate.Get() || &unit->gameObject() == _stationaryMobUnitTemplate.Get() ||
                                std::any_of(_mobUnitTemplates.begin(), _mobUnitTemplates.end(),
                                            [&](const BattleMobUnitTemplate& t) { return t.unitTemplate.Get() == &unit->gameObject(); });
        // Units that serve as templates are spared, because CreateUnit copies them further down;
        // other units left from an earlier setup go.
        if (!isTemplate) {
            scene().DestroyNow(unit->gameObject());
        }
    }
    for (BattleUnitPlaceController* place : playerInitPoints) place->gameObject().SetActive(false);
    SetupMyUnits();
    SetupEnemyUnits();
    if (IBattleUI* ui = controller->MyUI()) ui->SetupArmiesInfo(myUnits, _enemyUnits);
    // The delayed call tests this Ref, so it does nothing if the battle is gone by the time it
    // runs.
    engine::Ref<BattleController> ref(controller);
    CallLater("_ToNextState", kToNextStateSeconds, [this, ref] {
        if (!ref) return;
        // The lists are handed over before the state change, because ReposMyArmyState asks the
        // controller for its units and places as soon as it starts.
        ref->SetFirstReposInfo(myUnits, _enemyUnits, playerInitPoints);
        ref->SetState(static_cast<int>(BattleStates::ReposMyArmy), {ref});
    });
}

void InitState::OnEndState() {
    // The pending call captures this state and would force the battle into ReposMyArmy even after
    // it had moved elsewhere.
    CancelCalls("_ToNextState");
    BattleBaseState::OnEndState();
}

void InitState::SetupUnitPoints() {
    // Set back first, so that an early return below leaves it false; it turns true once both roots
    // are found.
    _ready = false;
    BattleController* controller = Controller();
    engine::GameObject* players = controller->gameObject().Find("PlayerArmyRoot/StayPoints");
    if (!players || !players->activeInHierarchy()) {
        engine::Log::Error("Cannot find BATTLE_PLAYER_ARMY_ROOT game object!");
        return;
    }
    playerArmyRoot = &players->transform();
    playerInitPoints = players->GetComponentsInChildren<BattleUnitPlaceController>(false);
    engine::GameObject* enemies = controller->gameObject().Find("EnemyArmyRoot/StayPoints");
    if (!enemies || !enemies->activeInHierarchy()) {
        engine::Log::Error("Cannot find BATTLE_ENEMY_ARMY_ROOT game object!");
        return;
    }
    enemyArmyRoot = &enemies->transform();
    // CollectBattlePoints appends, so points from an earlier setup have to go first.
    enemyInitPoints.clear();
    CollectBattlePoints(enemies->transform(), enemyInitPoints);
    _ready = true;
}

// Copies a template under the given root and switches the copy on. Returns null when there is no
// template, the copy fails or it has no UnitController; in the last case the copy is destroyed so
// that no stray object stays on the field.
UnitController* InitState::CreateUnit(engine::GameObject* unitTemplate, engine::Transform* root) {
    if (!unitTemplate) {
        engine::Log::Error("The battle has no unit template");
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(*unitTemplate, engine::Placement{root ? &root->gameObject() : nullptr});
    if (!copy) return nullptr;
    copy->SetActive(true);
    auto* unit = copy->GetComponent<UnitController>();
    if (!unit) {
        engine::Log::Error("The unit template " + unitTemplate->GetName() + " has no UnitController");
        scene().DestroyNow(*copy);
    }
    return unit;
}

// Places each character who is fit to fight, in the order of the player's list. A character takes
// the free place that names it as default, else the first free one, so an earlier character can
// occupy a later one's default place.
void InitState::SetupMyUnits() {
    myUnits.clear();
    if (!playerData) return;
    // A working copy that shrinks as places are taken; playerInitPoints must stay whole for
    // SetFirstReposInfo.
    std::vector<BattleUnitPlaceController*> freePlaces = playerInitPoints;
    for (CharacterData* character : playerData->Characters()) {
        // Characters assigned to a healing building or without hit points stay out of the battle.
        if (!character || !character->HealingBuildingId().Value().empty() || character->Hp().Value() <= 0.f) continue;
        if (freePlaces.empty()) {
            // more fighters than places: the rest stay out rather than share a place
            engine::Log::Warning("No battle place left for " + character->Id());
            continue;
        }
        auto place = std::find_if(freePlaces.begin(), freePlaces.end(),
                                  [&](BattleUnitPlaceController* p) { return p->UnitStayByDefault() == character->Id(); });
        if (place == freePlaces.end()) place = freePlaces.begin();
        UnitController* unit = CreateUnit(_playerUnitTemplate.Get(), playerArmyRoot.Get());
        if (!unit) return;
        // The pointer is read before the erase, which invalidates the iterator.
        BattleUnitPlaceController* chosen = *place;
        freePlaces.erase(place);
        unit->transform().SetPosition(chosen->transform().position());
        unit->gameObject().SetName("Unit_" + character->Id());
        chosen->SetPlaceUnit(unit);
        unit->Setup(0, character);
        myUnits.push_back(unit);
    }
}

void InitState::SetupEnemyUnits() {
    _enemyUnits.clear();
    BattleController* controller = Controller();
    MapPointOfInterestEnemy* poi = controller->EnemyPoi();
    if (!poi) return;
    // Counts across all groups. With 4 points and groups of 2 and 3, the first group takes points
    // 0 and 1, the second takes 2 and 3, and its third mob is dropped with a warning.
    size_t next = 0;
    for (const MapPOIInfo& group : poi->Enemies()) {
        const MobProfile* mob = gameData ? gameData->GetMob(group.MobInfo) : nullptr;
        for (int i = 0; i < group.Amount; ++i) {
            if (next >= enemyInitPoints.size()) {
                engine::Log::Warning("No battle point left for a mob of " + group.MobInfo);
                break;
            }
            // The choice goes from specific to general: a set template listed for this mob id,
            // then the boss one, then the stationary one for a speed of 0 or less, else the common
            // one. A boss with speed 0 gets the boss template, but falls to the stationary one if
            // no boss template is set.
            engine::GameObject* tpl = _mobUnitTemplate.Get();
            const auto own = std::find_if(_mobUnitTemplates.begin(), _mobUnitTemplates.end(),
                                          [&](const BattleMobUnitTemplate& t) { return t.mobId == group.MobInfo && t.unitTemplate; });
            if (own != _mobUnitTemplates.end()) tpl = own->unitTemplate.Get();
            else if (mob && mob->IsBoss() && _bossUnitTemplate) tpl = _bossUnitTemplate.Get();
            else if (mob && mob->MovingSpeed() <= 0.f && _stationaryMobUnitTemplate) tpl = _stationaryMobUnitTemplate.Get();
            UnitController* unit = CreateUnit(tpl, enemyArmyRoot.Get());
            if (!unit) return;
            // Uses the index before it is advanced below, so the third mob placed ends in _2 and
            // names stay distinct across groups.
            unit->gameObject().SetName("Unit_" + group.MobInfo + "_" + std::to_string(next));
            engine::Transform* point = enemyInitPoints[next++].Get();
            if (point) unit->transform().SetPosition(point->position());
            // Half a turn about the vertical axis, whatever the rotation of the point itself.
            unit->transform().SetEulerAngles({0.f, 180.f, 0.f});
            unit->Setup(0, group);
            if (mob && mob->IsBoss()) {
                controller->SetBossUnit(unit);
                if (IBattleUI* ui = controller->MyUI()) unit->SetHealthLine(controller->BossHp(), ui->BossHealthLine());
            }
            _enemyUnits.push_back(unit);
        }
    }
}

void InitState::Reflect(engine::Fields& f) {
    BattleBaseState::Reflect(f);
    // Just the templates are listed besides the base's fields; the points and unit lists are
    // rebuilt at each start.
    f("_playerUnitTemplate", _playerUnitTemplate);
    f("_mobUnitTemplate", _mobUnitTemplate);
    f("_bossUnitTemplate", _bossUnitTemplate);
    f("_stationaryMobUnitTemplate", _stationaryMobUnitTemplate);
    f("_mobUnitTemplates", _mobUnitTemplates);
}

// --- ReposMyArmy --------------------------------------------------------------------------------

void ReposMyArmyState::OnStartState(IStateMachine* machine, const StateArgs& args) {
    BattleBaseState::OnStartState(machine, args);
    BattleController* controller = Controller();
    if (!controller) return;
    // A selection from an earlier visit to this state must not carry over, since OnPlaceSelected
    // would act on it.
    selectedUnit.Reset();
    selectedPlace.Reset();
    if (IBattleUI* ui = controller->MyUI()) {
        ui->SetMode(BattleButtonsMode::ReposMyUnits, true);
        ui->OnBattleStart().Add(this, &ReposMyArmyState::OnBattleStart);
    }
    const std::vector<BattleUnitPlaceController*> places = controller->MyPlaces();
    for (BattleUnitPlaceController* place : places) {
        place->SetMode(PlaceMode::EasyLight);
        place->OnSelected.Add(this, &ReposMyArmyState::OnPlaceSelected);
    }
    const std::vector<UnitController*> units = controller->MyUnits();
    for (size_t i = 0; i < units.size(); ++i) {
        if (i < places.size()) places[i]->SetMode(PlaceMode::Lighted);
        units[i]->OnSelected.Add(this, &ReposMyArmyState::OnUnitSelected);
    }
}

// First half of a move: marks the free places green and remembers the unit and the place it stands
// on. Own colliders go off here and come back on when OnPlaceSelected completes the move or the
// state ends.
void ReposMyArmyState::OnUnitSelected(UnitController* unit, bool /*selected*/) {
    BattleController* controller = Controller();
    if (!controller) return;
    selectedPlace.Reset();
    for (BattleUnitPlaceController* place : controller->MyPlaces()) {
        if (!place->UnitStayHere()) place->SetMode(PlaceMode::Green);
        else if (place->UnitStayHere() == unit) selectedPlace = place;
    }
    for (UnitController* own : controller->MyUnits()) own->SetColliderEnabled(false);
    selectedUnit = unit;
}

// Second half of a move. An occupied place is ignored, so units cannot swap. The selection is kept
// afterwards with the new place as the old one, so choosing another free place moves the same unit
// again.
void ReposMyArmyState::OnPlaceSelected(BattleUnitPlaceController* place, bool /*selected*/) {
    BattleController* controller = Controller();
    if (!controller || !place || place->UnitStayHere()) return;
    // The old place is emptied before the new one is filled, so the unit is never listed on two
    // places.
    if (BattleUnitPlaceController* previous = selectedPlace.Get()) previous->SetPlaceUnit(nullptr);
    selectedPlace = place;
    place->SetPlaceUnit(selectedUnit.Get());
    for (BattleUnitPlaceController* p : controller->MyPlaces()) p->SetMode(p->UnitStayHere() ? PlaceMode::Lighted : PlaceMode::EasyLight);
    for (UnitController* own : controller->MyUnits()) own->SetColliderEnabled(true);
}

void ReposMyArmyState::OnBattleStart() {
    // Held as a Ref because it also becomes the first argument of the next state, which accepts
    // exactly that type.
    engine::Ref<BattleController> controller(Controller());
    if (controller) controller->SetState(static_cast<int>(BattleStates::BattleProcess), {controller});
}

// Undoes what OnStartState and the selection handlers left behind: place lighting, subscriptions
// and disabled colliders.
void ReposMyArmyState::OnEndState() {
    if (BattleController* controller = Controller()) {
        for (BattleUnitPlaceController* place : controller->MyPlaces()) {
            place->SetMode(PlaceMode::Nothing);
            place->OnSelected.Remove(this, &ReposMyArmyState::OnPlaceSelected);
        }
        for (UnitController* unit : controller->MyUnits()) {
            unit->OnSelected.Remove(this, &ReposMyArmyState::OnUnitSelected);
            unit->SetColliderEnabled(true);
        }
        if (IBattleUI* ui = controller->MyUI()) ui->OnBattleStart().Remove(this, &ReposMyArmyState::OnBattleStart);
    }
    BattleBaseState::OnEndState();
}

// --- BattleProcess ------------------------------------------------------------------------------

void BattleProcessState::OnStartState(IStateMachine* machine, const StateArgs& args) {
    BattleBaseState::OnStartState(machine, args);
    BattleController* controller = Controller();
    if (!controller) return;
    _decided = false;
    youWin = false;
    if (IBattleUI* ui = controller->MyUI()) ui->SetMode(BattleButtonsMode::BattleProcess, true);
    // every unit of the field, the player's first, each side in the order it stands
    std::vector<UnitController*> players, enemies;
    // Splitting by side keeps the scene order within each side and gives the simulation its layout
    // of player units first, then enemies.
    for (UnitController* unit : controller->gameObject().GetComponentsInChildren<UnitController>(false)) {
        (unit->IsPlayerSide() ? players : enemies).push_back(unit);
    }
    BattleArmy playerArmy, enemyArmy;
    auto describe = [](UnitController* unit) {
        BattleUnitDesc desc = unit->Desc();
        // Hit points and pose are read from the live unit, so the simulation starts from where the
        // units stand when the battle begins.
        desc.hp = unit->HP();
        desc.position = unit->transform().position();
        desc.yaw = unit->transform().eulerAngles().y;
        return desc;
    };
    bothSideUnits.clear();
    // Each unit goes into its army and into bothSideUnits in the same step, players before
    // enemies. That makes an index here equal to the simulation's unit index: with 3 players, the
    // first enemy is unit 3 in both.
    for (UnitController* unit : players) {
        playerArmy.push_back(describe(unit));
        bothSideUnits.emplace_back(unit);
    }
    for (UnitController* unit : enemies) {
        enemyArmy.push_back(describe(unit));
        bothSideUnits.emplace_back(unit);
    }
    auto simulation = std::make_unique<BattleSimulation>(playerArmy, enemyArmy, controller->Seed());
    // the walkers find their ways on the ground as the scene's walk graph holds it now
    if (const engine::GridGraph* ground = engine::PathfindingSystem::Current().GetGraph(BattleController::kBattleGraphIndex)) {
        simulation->SetGround(*ground);
    }
    // The units keep no ownership of the simulation. Moving the unique_ptr into the controller
    // below does not change the object's address, so a pointer bound here stays valid for as long
    // as the controller keeps it.
    for (size_t i = 0; i < bothSideUnits.size(); ++i) bothSideUnits[i]->Bind(simulation.get(), static_cast<int>(i));
    simulation->StartBattle();
    controller->SetSimulation(std::move(simulation));
}

void BattleProcessState::OnFixedUpdate() {
    BattleController* controller = Controller();
    BattleSimulation* simulation = controller ? controller->Simulation() : nullptr;
    if (!simulation) return;
    // One step per fixed update, each worth 0.02 s of battle time. The events must be read
    // straight after it, as the list holds those of the last step alone.
    simulation->Step();
    // Gives null for an index out of range, such as the -1 an event holds by default, and for a
    // unit that no longer exists.
    auto unitAt = [this](int index) -> UnitController* {
        return index >= 0 && index < static_cast<int>(bothSideUnits.size()) ? bothSideUnits[static_cast<size_t>(index)].Get() : nullptr;
    };
    for (const BattleEvent& e : simulation->Events()) {
        UnitController* unit = unitAt(e.unit);
        if (!unit) continue;
        // Died events pass through without a call from here.
        if (e.type == BattleEvent::Type::Hit) unit->ShowHit();
        else if (e.type == BattleEvent::Type::Shot) unit->ShowShot(unitAt(e.other), controller, e.projectile);
    }
    // Steps and their events go on after the decision; the flag makes sure the result is processed
    // and the results screen scheduled just once.
    if (_decided || !simulation->Finished()) return;
    _decided = true;
    youWin = simulation->PlayerWon();
    controller->ProcessWinLose(youWin);
    engine::Ref<BattleController> ref(controller);
    // Copied so that the delayed call depends on neither this state nor its members. It must stay
    // a plain bool, the type ShowResultsState looks for in its second argument.
    const bool win = youWin;
    CallLater("ShowResultsAfterPause", kShowResultsAfterSeconds, [ref, win] {
        if (ref) ref->SetState(static_cast<int>(BattleStates::ShowResults), {ref, win});
    });
}

void BattleProcessState::OnEndState() {
    // Leaving early must not let the pending call switch the battle to ShowResults later.
    CancelCalls("ShowResultsAfterPause");
    for (auto& unit : bothSideUnits) {
        if (UnitController* u = unit.Get()) {
            // Unbound before being destroyed, so the unit no longer refers to a simulation owned
            // by the controller.
            u->Bind(nullptr, -1);
            scene().Destroy(u->gameObject());
        }
    }
    bothSideUnits.clear();
    BattleBaseState::OnEndState();
}

// --- ShowResults --------------------------------------------------------------------------------

void ShowResultsState::OnStartState(IStateMachine* machine, const StateArgs& args) {
    BattleBaseState::OnStartState(machine, args);
    // A missing flag, or one of another type, counts as a loss.
    bool win = false;
    if (args.size() > 1) {
        if (const bool* flag = std::any_cast<bool>(&args[1])) win = *flag;
    }
    if (BattleController* controller = Controller()) {
        if (IBattleUI* ui = controller->MyUI()) ui->SetMode(BattleButtonsMode::ShowResults, win);
    }
}

} // namespace game
