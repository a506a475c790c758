#pragma once
#include <vector>

#include "core/statemachine/BaseStateMachineState.h"
#include "engine/reflect/Fields.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

class BattleController;
class BattleUnitPlaceController;
class CharacterData;
class IGameData;
class IPlayerData;
class UnitController;
struct MapPOIInfo;

// The base of the battle's states: the controller comes as the first argument of every start.
class BattleBaseState : public BaseStateMachineState {
public:
    void OnStartState(IStateMachine* stateMachine, const StateArgs& args) override;
    BattleController* Controller() const { return _battleController.Get(); }

protected:
    engine::Ref<BattleController> _battleController;
};

// A mob's own unit template in the scene, by the mob's id.
struct BattleMobUnitTemplate {
    std::string mobId;
    engine::Ref<engine::GameObject> unitTemplate;
    void Reflect(engine::Fields& f) {
        f("mobId", mobId);
        f("unitTemplate", unitTemplate);
    }
};

// Builds both armies: the player's healthy characters on the player places (each on its own
// default place when that is free), the point's mobs on the enemy points in order, capped at the
// number of places and points; hands over to the placement one second later.
class InitState : public BattleBaseState {
public:
    static constexpr double kToNextStateSeconds = 1.0;

    void OnStartState(IStateMachine* stateMachine, const StateArgs& args) override;
    void OnEndState() override;
    void Reflect(engine::Fields& f) override;

    const std::vector<UnitController*>& MyUnits() const { return myUnits; }
    const std::vector<UnitController*>& EnemyUnits() const { return _enemyUnits; }

protected:
    virtual void SetupUnitPoints();
    virtual void SetupEnemyUnits();
    virtual void SetupMyUnits();
    // A copy of the template for one unit under the root; null (logged) without a template.
    UnitController* CreateUnit(engine::GameObject* unitTemplate, engine::Transform* root);
    void Inject();

    engine::Ref<IGameData> gameData;
    engine::Ref<IPlayerData> playerData;
    engine::Ref<engine::Transform> playerArmyRoot;
    engine::Ref<engine::Transform> enemyArmyRoot;
    std::vector<BattleUnitPlaceController*> playerInitPoints;
    std::vector<engine::Ref<engine::Transform>> enemyInitPoints;
    std::vector<UnitController*> myUnits;
    std::vector<UnitController*> _enemyUnits;
    // unit templates of the scene (inactive objects), used when a profile names none
    engine::Ref<engine::GameObject> _playerUnitTemplate;
    engine::Ref<engine::GameObject> _mobUnitTemplate;
    engine::Ref<engine::GameObject> _bossUnitTemplate;
    engine::Ref<engine::GameObject> _stationaryMobUnitTemplate;
    std::vector<BattleMobUnitTemplate> _mobUnitTemplates;   // before the kinds' templates above
    bool _ready = false;   // set-up found both armies' roots
};

// The player moves own units between places: a tap on a unit, then on a free (green) place.
class ReposMyArmyState : public BattleBaseState {
public:
    void OnStartState(IStateMachine* stateMachine, const StateArgs& args) override;
    void OnEndState() override;

    UnitController* SelectedUnit() const { return selectedUnit.Get(); }

private:
    void OnUnitSelected(UnitController* unit, bool selected);
    void OnPlaceSelected(BattleUnitPlaceController* place, bool selected);
    void OnBattleStart();

    engine::Ref<UnitController> selectedUnit;
    engine::Ref<BattleUnitPlaceController> selectedPlace;
};

// The fight: the simulation of every unit, one step per fixed step of the engine, its events
// shown by the units; the decision is reported at once and the results follow 3 s later.
class BattleProcessState : public BattleBaseState {
public:
    static constexpr double kShowResultsAfterSeconds = 3.0;

    void OnStartState(IStateMachine* stateMachine, const StateArgs& args) override;
    void OnEndState() override;
    void OnFixedUpdate() override;

    bool YouWin() const { return youWin; }

private:
    std::vector<engine::Ref<UnitController>> bothSideUnits;
    bool youWin = false;
    bool _decided = false;
};

// The results panel: victory or defeat, the units and, on a win, the rewards.
class ShowResultsState : public BattleBaseState {
public:
    void OnStartState(IStateMachine* stateMachine, const StateArgs& args) override;
};

} // namespace game
