// The camp's buildings, the castle's repair and the van, as the profile keeps them; and the
// player's progress over the adventure map.
#include <algorithm>

#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/items/Storage.h"
#include "data/records/CastleDataProfile.h"
#include "data/records/RepairPhaseInfo.h"
#include "data/saves/PlayerLogic.h"
#include "core/MessageBase.h"
#include "engine/platform/Log.h"
#include "engine/rx/MessageBroker.h"

namespace game {

// --- buildings -----------------------------------------------------------------------------------

void PlayerLogic::AddCreatedBuilding(std::shared_ptr<BuildingData> bData) {
    if (bData) _buildings.push_back(std::move(bData));
}

void PlayerLogic::UpgradeBuilding(const BuildingData& bData) {
    auto it = std::find_if(_buildings.begin(), _buildings.end(),
                           [&](const std::shared_ptr<BuildingData>& b) { return b->Id() == bData.Id(); });
    if (it == _buildings.end()) {
        engine::Log::Error("There is no building " + bData.Id() + " to upgrade");
        return;
    }
    (*it)->LevelUpNow();
    // A bigger storage holds bigger stacks.
    UpdateItemsAndRegroup();
}

// --- castle ------------------------------------------------------------------------------------

PlayerLogic::CastleButtonState PlayerLogic::GetCastleButtonState() const {
    const std::vector<std::string>& visited = _adventureMapsData->VisitedEnemyPoi();
    auto seen = [&](std::string_view id) { return std::find(visited.begin(), visited.end(), id) != visited.end(); };
    if (seen("AdvMap_01_Boss")) return CastleButtonState::Enabled;
    for (std::string_view stump : {"AdvMap_01_StumpAttackingCastle1", "AdvMap_01_StumpAttackingCastle2",
                                   "AdvMap_01_StumpAttackingCastle3"}) {
        if (seen(stump)) return CastleButtonState::Disabled;
    }
    return CastleButtonState::Hided;
}

bool PlayerLogic::RepairCastleByOneItem(int resIndex, int amount) {
    if (!_gameData || amount < 1) return false;
    const int phase = _castleData->ActivePhaseIndex();
    const std::vector<CastleRepairPhase>& phases = _gameData->CastleDataProfile().RepairPhases;
    const std::vector<RepairPhaseInfo>& progress = _castleData->RepairPhasesInfo();
    if (phase < 0 || phase >= static_cast<int>(phases.size()) || phase >= static_cast<int>(progress.size())) return false;
    const DesignItems& need = phases[phase].NeedResources;
    const auto& applied = progress[phase].AppliedItems();
    if (resIndex < 0 || resIndex >= static_cast<int>(need.size()) || resIndex >= static_cast<int>(applied.size()) ||
        !need[resIndex] || !applied[resIndex]) {
        return false;
    }
    const Item& needed = *need[resIndex];
    Item& given = *applied[resIndex];
    if (given.Amount() >= needed.Amount()) return false;
    const std::string& resourceId = needed.ItemProfile() ? needed.ItemProfile()->Id() : needed.UniqId();
    if (_inventory->GetItemAmount(resourceId) < amount) return false;

    if (Storage* storage = _inventory->DefaultStorage()) {
        storage->RemoveFromStack(std::make_shared<Item>(needed), amount, false, false);
    }
    given.Add(amount);   // a surplus counts too

    bool phaseDone = true;
    for (size_t i = 0; i < need.size() && i < applied.size(); ++i) {
        if (need[i] && applied[i] && applied[i]->Amount() < need[i]->Amount()) phaseDone = false;
    }
    if (phaseDone) _castleData->IncrementActivePhase();   // the last phase stays when complete
    StartSave();
    return true;
}

// --- van -----------------------------------------------------------------------------------------

void PlayerLogic::SetVanState(int vanState, int /*adventureMapIndex*/) {
    _adventureMapsData->SetVanState(vanState);
    StartSave();
}

void PlayerLogic::SetVanUpgrade() {
    _vanData->UpgradeNow();
    // An upgraded van has left the tutorial's opponent behind.
    RemovePvPOpponent(POI_ID_PVP_TUTORIAL);
    StartSave();
}

void PlayerLogic::RemovePvPOpponent(std::string_view poiId) { _pvpData->RemovePvPOpponent(poiId); }

// --- adventure map -------------------------------------------------------------------------------

void PlayerLogic::AddAdvMapVisitedPoi(const std::string& poiId, int /*adventureMapIndex*/, bool isEnemyPOI) {
    _adventureMapsData->AddVisitedPoi(poiId, isEnemyPOI);
    StartSave();
}

void PlayerLogic::AddBattleInPoi(const std::string& poiId, float bossRemainingHp, int /*advMapIndex*/) {
    std::vector<std::string>& battles = _adventureMapsData->DoBattlesPoi();
    if (std::find(battles.begin(), battles.end(), poiId) == battles.end()) battles.push_back(poiId);
    if (bossRemainingHp > -1.f) {
        std::vector<BossData>& bosses = _adventureMapsData->BossPoi();
        auto boss = std::find_if(bosses.begin(), bosses.end(), [&](const BossData& b) { return b.Id() == poiId; });
        if (boss != bosses.end()) boss->UpdateHP(bossRemainingHp);
        else bosses.emplace_back(poiId, bossRemainingHp);
    }
    StartSave();
}

void PlayerLogic::AddAdvMapFogOfWarPoint(int pointIndex, int /*adventureMapIndex*/) {
    if (_adventureMapsData->AddClearedFogPoint(pointIndex)) StartSave();
}

void PlayerLogic::SetNextAdventureMap() {
    _adventureMapsData->ResetForNextMap();
    StartSave();
}

void PlayerLogic::NextAdventureMapSetupComplete() {
    _adventureMapsData->FirstSetupComplete();
    StartSave();
}

void PlayerLogic::IncrementCollectedChestsCount(int addition, int /*adventureMapIndex*/) {
    _adventureMapsData->IncrementCollectedChestsCount(addition);
    StartSave();
    engine::MessageBroker::Default().Publish(MessageBase::Create(this, ConstantMessages::MSG_UI_UPDATE_ADVENTURE_MAP_UI));
}

} // namespace game
