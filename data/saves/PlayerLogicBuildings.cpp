// The camp's buildings, the castle's repair and the van, as the profile keeps them; and the
// player's progress over the adventure map.
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/IBuildingView.h"
#include "core/IGameFactory.h"
#include "core/MessageBase.h"
#include "data/camp/IBuilding.h"
#include "data/items/BuildingProfile.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/items/Storage.h"
#include "data/records/CastleDataProfile.h"
#include "data/records/RepairPhaseInfo.h"
#include "data/records/StorageData.h"
#include "data/saves/PlayerLogic.h"
#include "data/saves/SaveJson.h"
#include "engine/platform/Log.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace game {

// --- buildings -----------------------------------------------------------------------------------

namespace {

// A building record from the save file's JSON form of one building; none (logged) for text that
// is not one.
std::optional<BuildingData> ReadBuildingInfo(const std::string& info, const IRecordProfiles* profiles) {
    RecordReadResult<ServerPlayerBuilding> read = ReadRecordJson<ServerPlayerBuilding>(info);
    if (!read.success) {
        engine::Log::Error("Cannot read the building record '" + info + "': " + read.error);
        return std::nullopt;
    }
    BuildingData data;
    SerializerParams prms;
    prms.recordProfiles = profiles;
    data.Deserialize(read.record, prms);
    return data;
}

} // namespace

void PlayerLogic::AddCreatedBuilding(std::shared_ptr<BuildingData> bData) {
    if (bData) _buildings.push_back(std::move(bData));
}

void PlayerLogic::AddCreatedBuilding(const std::string& newBuildingInfo) {
    if (std::optional<BuildingData> data = ReadBuildingInfo(newBuildingInfo, OrderRecordProfiles())) {
        AddCreatedBuilding(std::make_shared<BuildingData>(std::move(*data)));
    }
}

void PlayerLogic::UpgradeBuilding(const std::string& newBuildingInfo) {
    if (std::optional<BuildingData> data = ReadBuildingInfo(newBuildingInfo, OrderRecordProfiles())) UpgradeBuilding(*data);
}

void PlayerLogic::UpgradeBuilding(const IBuilding& bView) { UpgradeBuilding(BuildingData(&bView, BuildingViewMode::Normal)); }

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

IBuilding* PlayerLogic::GetStorageBuilding(const std::vector<ItemPtr>& /*items*/) {
    // Looked for again only when the one found is gone (the camp was rebuilt).
    if (IBuilding* kept = _storageBuilding.Get()) return kept;
    const std::vector<IBuilding*> buildings = scene().FindAll<IBuilding>(true);
    for (IBuilding* building : buildings) {
        auto* component = dynamic_cast<engine::Component*>(building);
        if (component && component->gameObject().GetName() == BUILDING_STORAGE_SCENE_OBJECT_NAME) {
            _storageBuilding = building;
            return building;
        }
    }
    // A camp whose storage is named otherwise still has one: the building of the storage's type.
    for (IBuilding* building : buildings) {
        const BuildingProfile* profile = building->BuildingProfile();
        if (profile && profile->Id() == kStorageBuildingTypeId) {
            _storageBuilding = building;
            return building;
        }
    }
    return nullptr;
}

void PlayerLogic::FirstPlayerDataSetupPhase2(const std::vector<IBuilding*>& storages) {
    bool changed = false;
    auto storageFor = [&](const BuildingData& record) -> const IBuilding* {
        for (const IBuilding* building : storages) {
            if (building && building->BuildingProfile() && building->BuildingProfile()->Id() == record.TypeId()) return building;
        }
        return nullptr;
    };
    // A storage record not yet tied to its building takes the storage's id and place. The one in
    // the buildings list is completed too, should it be a copy (a profile saved before this).
    std::vector<BuildingData*> records;
    for (StorageData* storage : Storages()) records.push_back(storage);
    for (BuildingData* building : Buildings()) records.push_back(building);
    for (BuildingData* record : records) {
        if (!record->Id().empty() || record->TypeId() != kStorageBuildingTypeId) continue;
        if (const IBuilding* storage = storageFor(*record)) {
            record->Setup(storage, BuildingViewMode::Normal);
            changed = true;
        }
    }
    const bool hasStorage = std::any_of(_buildings.begin(), _buildings.end(), [](const std::shared_ptr<BuildingData>& b) {
        return b->TypeId() == kStorageBuildingTypeId;
    });
    if (!hasStorage) {
        for (const auto& storage : _storages) {
            if (storage->TypeId() == kStorageBuildingTypeId) {
                _buildings.push_back(storage);
                changed = true;
                break;
            }
        }
    }
    // The camp's own buildings (the shipped camp stands with more than its storage) join the
    // profile the first time they are seen; a building still being placed or built is recorded
    // by its order when it is done.
    const std::vector<IBuildingRecordView*> views = scene().FindAll<IBuildingRecordView>(true);
    auto standsInScene = [&](const std::string& id) {
        return std::any_of(views.begin(), views.end(), [&](IBuildingRecordView* v) { return v->RecordedBuilding().Id() == id; });
    };
    for (IBuildingRecordView* view : views) {
        const IBuilding& building = view->RecordedBuilding();
        if (building.Id().empty() || !building.BuildingProfile() || !view->IsBuilt() || view->IsInPlacingProcess()) continue;
        const bool known = std::any_of(_buildings.begin(), _buildings.end(),
                                       [&](const std::shared_ptr<BuildingData>& b) { return b->Id() == building.Id(); });
        if (known) continue;
        // A saved building of the same kind that matches nothing in the scene is this one under
        // the id an earlier version (or the server) gave it: the saved record holds, and the
        // camp's building takes it over instead of standing beside a second one.
        const std::string& kind = building.BuildingProfile()->Id();
        auto saved = std::find_if(_buildings.begin(), _buildings.end(), [&](const std::shared_ptr<BuildingData>& b) {
            return b->TypeId() == kind && b->ViewMode() == BuildingViewMode::Normal && !b->Id().empty() && !standsInScene(b->Id());
        });
        if (saved != _buildings.end()) {
            view->SetupFromData(**saved);
            continue;
        }
        _buildings.push_back(std::make_shared<BuildingData>(&building, BuildingViewMode::Normal));
        changed = true;
    }
    if (changed) StartSave();
}

void PlayerLogic::RestoreCreatedBuildings(const std::vector<BuildingData*>& records) {
    std::vector<IBuildingRecordView*> views = scene().FindAll<IBuildingRecordView>(true);
    for (BuildingData* record : records) {
        if (!record || record->ViewMode() != BuildingViewMode::Normal) continue;
        const BuildingProfile* profile = record->Profile();
        if (!profile) {
            // Kept in the profile as it was read; the tables no longer know how to show it.
            engine::Log::Warning("Building " + record->Id() + " of the unknown kind '" + record->TypeId() + "' is not built");
            continue;
        }
        if (record->Id().empty()) {
            engine::Log::Warning("A building record of " + record->TypeId() + " has no id; it cannot be matched and is not built");
            continue;
        }
        auto found = std::find_if(views.begin(), views.end(), [&](IBuildingRecordView* view) {
            const IBuilding& building = view->RecordedBuilding();
            return building.Id() == record->Id() && building.BuildingProfile() && building.BuildingProfile()->Id() == profile->Id();
        });
        IBuildingRecordView* view = found != views.end() ? *found : nullptr;
        if (!view && gameFactory) {
            IBuildingView* made = gameFactory->CreateBuilding(profile, nullptr, true, record->Level(), record->Id(), true);
            view = dynamic_cast<IBuildingRecordView*>(made);
            // A second record with the same id (a damaged save) finds this one.
            if (view) views.push_back(view);
        }
        if (!view) continue;
        view->SetupFromData(*record);
        view->ClearNearSmallResources(0.f, 0.f);
    }
}

void PlayerLogic::UpdateBuildingPos(const IBuilding& buildingView) {
    auto it = std::find_if(_buildings.begin(), _buildings.end(),
                           [&](const std::shared_ptr<BuildingData>& b) { return b->Id() == buildingView.Id(); });
    BuildingData* record = it != _buildings.end() ? it->get() : nullptr;
    if (!record) {
        _buildings.push_back(std::make_shared<BuildingData>(&buildingView, BuildingViewMode::Normal));
        record = _buildings.back().get();
    }
    record->SetPos(buildingView.Transform().position());
    StartSave();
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

    // The count checked is the inventory's, by profile id: the same amount leaves it, whatever
    // entries hold it (a stock of the profile's own class, a grant that found no free slot), and
    // from the slots that show it, the default storage's first.
    auto taken = std::make_shared<Item>(needed);
    int rest = amount;
    for (const auto& storage : _inventory->Storages()) {
        if (rest > 0) rest -= storage->TakeFromSlots(*taken, rest, false);
    }
    _inventory->RemoveItem(taken, amount, true);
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

void PlayerLogic::SetMapPlayerPosRot(engine::Vector3 pos, engine::Vector3 eulerDegrees,
                                     const std::vector<std::shared_ptr<TileMapData>>& tilesAround) {
    const auto positive = [](float degrees) {
        const float wrapped = std::fmod(degrees, 360.f);
        return wrapped < 0.f ? wrapped + 360.f : wrapped;
    };
    _adventureMapsData->SetMapPlayerPosRot(pos, {positive(eulerDegrees.x), positive(eulerDegrees.y), positive(eulerDegrees.z)});
    _adventureMapsData->SetAroundTilesData(tilesAround);
    StartSave();
}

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

void PlayerLogic::AddAdvMapFogOfWarPoints(const std::vector<int>& pointIndexes, int /*adventureMapIndex*/) {
    bool added = false;
    for (int index : pointIndexes) added = _adventureMapsData->AddClearedFogPoint(index) || added;
    if (added) StartSave();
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
