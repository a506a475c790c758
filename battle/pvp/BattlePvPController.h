#pragma once
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "battle/BattleStates.h"
#include "engine/async/Task.h"
#include "engine/scene/Ref.h"

namespace engine {
class BoxCollider;
class GameObject;
class Transform;
} // namespace engine

namespace game {

class IUISystem;
class MapPointOfInterestPvPOpponent;
class PvPCampBuilding;
class PvPDataOpponent;
class PvPDataReward;

// A raid on a generated rival: the mob battle's flow in a copy of the player's own camp (its
// ground and its buildings, turned and shuffled), with the rival's fighters at work at the
// buildings until the fight starts. The rating changes and the rival leaves the list the moment
// the fight is decided, in the same save as the battle; after a win the camera flies to the
// rival's storage, a tap on it opens the loot, and the group carries what it chose home.
class BattlePvPController : public BattleController {
public:
    static constexpr const char* kStorageProfileId = "id-building-storage";
    static constexpr const char* kTentProfileId = "id-building-tent";
    static constexpr int kSwaps = 10;
    static constexpr float kPanSeconds = 1.f;

    void Setup(MapPointOfInterest* poi) override;
    void SetFirstReposInfo(std::vector<UnitController*> units, std::vector<UnitController*> enemyUnits,
                           std::vector<BattleUnitPlaceController*> unitPlaces) override;
    void ProcessWinLose(bool win) override;
    // The rival's storage, as the results list it.
    std::vector<MapPointOfInterestRewardInfo> GetRewards() override;
    void OnBattleIsFinishedHandler() override;

    MapPointOfInterestPvPOpponent* POIInfo() const { return _poiInfo.Get(); }
    // The rival as it was when the raid began (it leaves the list once the fight is decided).
    const std::shared_ptr<PvPDataOpponent>& Opponent() const { return _opponent; }
    std::vector<PvPCampBuilding*> Buildings() const;
    PvPCampBuilding* Storage() const;
    bool WaitsForStorageTap() const { return _waitingForStorage; }
    // The tap of the loot step: true when it hit the rival's storage (the loot opens).
    bool OnStorageTapped(engine::GameObject* hit);

    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

protected:
    void SetupEnvironment() override;
    void SetupCamera() override;
    void _OnChangeState(int prevState, int newState) override;

private:
    void CopyCamp();
    void ShuffleBuildings();
    static void ClearResourcesAround(engine::Transform& root, engine::Vector3 centre, float radius);
    static engine::Task<void> ShowOpponentStorageAndWaitForTap(engine::Ref<BattlePvPController> self);
    void OpenLoot();
    void OnLootClosed(BasePopup* popup);

    engine::Ref<IUISystem> _uiSystem;
    engine::Ref<MapPointOfInterestPvPOpponent> _poiInfo;
    std::shared_ptr<PvPDataOpponent> _opponent;
    engine::Ref<engine::Transform> envRoot;
    std::vector<engine::Ref<PvPCampBuilding>> _buildings;
    bool winResult = false;
    bool _waitingForStorage = false;
    engine::Ref<engine::GameObject> _storagePointer;
};

// The raid's first state: the places and the player's units as in a mob battle; the rival's
// fighters made from its record, each at the craft point of one of the copied buildings.
class InitStatePvP : public InitState {
protected:
    void SetupEnemyUnits() override;
};

// Clears the copied camp's trees and stones that stand where units are placed, a second after
// it wakes (a box over the places).
class BattleUnitPlacesCleaner : public engine::Component {
public:
    static constexpr double kClearAfterSeconds = 1.0;
    void OnActivate() override;
    void Clear();
};

} // namespace game
