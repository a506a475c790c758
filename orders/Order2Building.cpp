#include "orders/Order2Building.h"

#include "core/ISelectable.h"
#include "data/items/ItemTool.h"
#include "data/orders/IOrderData.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/CharacterData.h"
#include "data/saves/RecordClassNames.h"
#include "data/saves/RecordText.h"
#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"
#include "engine/text/Numbers.h"

namespace game {

const BuildingProfile::BuildingLevel* BuildingLevelRow(const BuildingProfile* profile, int level) {
    if (!profile) return nullptr;
    const auto& rows = profile->BuildingLevels();
    if (level < 0 || level >= static_cast<int>(rows.size())) {
        engine::Log::Error("Building " + profile->Id() + " has no level " + std::to_string(level));
        return nullptr;
    }
    return &rows[static_cast<size_t>(level)];
}

// --- stages -----------------------------------------------------------------------------------

Order2StageBuilding::Order2StageBuilding(IOrderData* data, IOrder2* order)
    : Order2StageBuilding(StageType::Building, data, order) {}

Order2StageBuilding::Order2StageBuilding(StageType type, IOrderData* data, IOrder2* order)
    : Order2StageBase(type, data, order) {}

std::string_view Order2StageBuilding::ClassName() const { return RecordClassNames::Order2StageBuilding; }

void Order2StageBuilding::Setup(const IBuildingOrderView* bView, const BuildingData& data) {
    bData = data;
    buildingId = bView ? bView->Id() : data.Id();
    if (const auto* row = BuildingLevelRow(data.Profile(), data.Level() + RowOffset())) {
        buildingTime = static_cast<float>(row->BuildingTime());
        reqEquipment = row->RequiredEquipment();
    }
    if (engine::Transform* point = bView ? bView->BuildPoint() : nullptr) {
        _pos = point->position();
        _rot = point->eulerAngles();
    }
}

void Order2StageBuilding::SetActor(IOrder2Actor* actor, bool updateTimers) {
    Order2StageBase::SetActor(actor, updateTimers);
    if (actor && updateTimers) SetTimes(actor->GetBuildingTime(buildingTime));
}

bool ActorWearsWorkingTool(IOrderData* data, const IOrder2* order, EquipmentType slot) {
    if (slot == EquipmentType::Nothing) return true;
    if (!data || !order || !order->MyActor()) return false;
    const CharacterData* ch = data->GetCharacter(order->MyActor()->ActorId());
    if (!ch) return false;
    auto* tool = dynamic_cast<const ItemTool*>(ch->Equipment().GetEquipment(slot).get());
    return tool && tool->UsingValue() != 0.f;
}

bool Order2StageBuilding::OnStartStage() {
    if (!ActorWearsWorkingTool(_data, _myOrder, reqEquipment)) {
        _onStageStarted.Invoke(this, false, StageFailType::NoTool);
        return false;
    }
    return Order2StageBase::OnStartStage();
}

void Order2StageBuilding::RestoreActorState() {
    if (!_myOrder || !_myActor) return;
    _myActor->RestoreForOrder(_myOrder, _pos, _rot);
    _myActor->StartStage(_myOrder, this);
    _myActor->ResetLastActionTime(_lastActionTime);
}

void Order2StageBuilding::WriteParameters(std::vector<ServerPlayerParameter>& prms) const {
    prms.push_back({"building_id", buildingId});
    prms.push_back({"building_type_id", bData.TypeId()});
    prms.push_back({"building_level", std::to_string(bData.Level())});
    prms.push_back({"building_time", FloatToParamText(buildingTime)});
    prms.push_back({"req_equipment", std::to_string(static_cast<int>(reqEquipment))});
    prms.push_back({"pos", VectorToRecordText(_pos)});
    prms.push_back({"rot", VectorToRecordText(_rot)});
}

EquipmentType EquipmentFromParam(std::string_view text) {
    std::optional<int> value = engine::ParseInt(text);
    if (!value || *value < -1 || *value >= kEquipmentSlotCount) {
        engine::Log::Error("An order stage names no equipment slot: '" + std::string(text) + "'");
        return EquipmentType::Nothing;
    }
    return static_cast<EquipmentType>(*value);
}

void Order2StageBuilding::ReadParameters(const std::vector<ServerPlayerParameter>& prms) {
    buildingId = std::string(FindParam(prms, "building_id"));
    buildingTime = ParamTextToFloat(FindParam(prms, "building_time"));
    reqEquipment = EquipmentFromParam(FindParam(prms, "req_equipment"));
    bData = BuildingData(prms, _data ? _data->OrderRecordProfiles() : nullptr);
    _pos = RecordTextToVector(FindParam(prms, "pos"));
    _rot = RecordTextToVector(FindParam(prms, "rot"));
}

Order2StageBuildingUpgrade::Order2StageBuildingUpgrade(IOrderData* data, IOrder2* order)
    : Order2StageBuilding(StageType::UpgradeBuilding, data, order) {}

std::string_view Order2StageBuildingUpgrade::ClassName() const { return RecordClassNames::Order2StageBuildingUpgrade; }

void Order2StageBuildingUpgrade::RestoreActorState() {
    if (!_myOrder || !_myActor) return;
    _myActor->RestoreForOrder(_myOrder, _pos, _rot);
    _myActor->StartStage(_myOrder, this);
}

// --- orders -----------------------------------------------------------------------------------

Order2Building::Order2Building(IOrderData* data) : Order2Building(data, Order2Type::Building) {}
Order2Building::Order2Building() : Order2Building(Order2Type::Building) {}
Order2Building::Order2Building(IOrderData* data, Order2Type type) : Order2Base(data) { _orderType = type; }
Order2Building::Order2Building(Order2Type type) { _orderType = type; }

std::string_view Order2Building::ClassName() const { return RecordClassNames::Order2Building; }

std::string Order2Building::GetOrderTypeProcessTitleTextId() const {
    return IsUpgrade() ? "text-id-order-type-upgrading" : "text-id-order-type-building";
}

void Order2Building::Setup(IBuildingOrderView* view, std::vector<ItemPtr> price) {
    bView = view;
    bData = std::make_shared<BuildingData>(view, BuildingViewMode::Normal);
    buildingId = view ? view->Id() : std::string();

    auto walk = std::make_unique<Order2StageMoveToTarget>(_data, this);
    if (engine::Transform* point = view ? view->BuildPoint() : nullptr) walk->Setup(point->position());
    std::unique_ptr<Order2StageBuilding> work;
    if (IsUpgrade()) work = std::make_unique<Order2StageBuildingUpgrade>(_data, this);
    else work = std::make_unique<Order2StageBuilding>(_data, this);
    work->Setup(view, *bData);
    AddStage(std::move(walk));
    AddStage(std::move(work));

    _usedItems = std::move(price);
    _takedItems.clear();
    const auto* row = BuildingLevelRow(bData->Profile(), bData->Level() + (IsUpgrade() ? 1 : 0));
    if (row) {
        _requiredEquipment = row->RequiredEquipment();
        _toolDamage = static_cast<float>(row->ToolDamage());
    } else {
        _requiredEquipment = EquipmentType::Nothing;
        _toolDamage = 0.f;
    }
    // The level's own order picture, else the one the building's bubble shows.
    if (row && !row->OrderIconSprite().empty()) SaveIcon(row->OrderIconSprite());
    else if (const auto* selectable = dynamic_cast<const ISelectable*>(view)) SaveIcon(selectable->InteractionSprite());
    LookUpRequiredEquipmentIcon();
    actionParameters = ActionParameters();
    stageIndex = -1;
    _state = Order2State::WaitingActor;
}

void Order2Building::RestoreBuilding(IBuildingOrderView* view, IBuildingViewMaker* maker) {
    if (!view && !IsUpgrade() && maker && bData) {
        view = maker->CreateBuildingForOrder(bData->Profile(), bData->Level());
        if (view) {
            if (engine::Transform* tr = view->BuildingTransform()) {
                tr->SetPosition(bData->Pos());
                tr->SetEulerAngles(bData->Rot());
            }
            // It keeps the id its order and, once built, its record know it by.
            if (!buildingId.empty()) view->Setup(bData->Level(), false, buildingId);
            view->SetBuildingProcessView(true, false);
            view->ClearNearSmallResources(0, 0);
        }
    }
    if (!view) engine::Log::Error("Cannot find building. Id: " + buildingId);
    bView = view;
    RestoreActorStateBase();
}

void Order2Building::RestoreActorState() {
    IBuildingOrderView* view = bView.Get();
    IOrderTargetFinder* finder = _data ? _data->OrderTargetFinder() : nullptr;
    if (view || !finder) {
        // Held already (the order was made this run): no second building is made for it.
        if (view) bView = view;
        RestoreActorStateBase();
        return;
    }
    RestoreBuilding(finder->FindBuildingView(buildingId), finder->BuildingViewMaker());
}

void Order2Building::ResetOrCompleteAfterPause(float) {
    if (IBuildingOrderView* view = bView.Get()) {
        view->ClearNearSmallResources(0, 0);
        view->SetBuildingProcessView(true, true);
        if (IOrder2Stage* stage = CurrentStage()) stage->RestoreActorState();
    }
    _onChangeActor.Invoke(this);
}

engine::Transform* Order2Building::GetTargetView() const {
    IBuildingOrderView* view = bView.Get();
    return view ? view->BuildingTransform() : nullptr;
}

engine::Transform* Order2Building::GetContactTransform() const {
    IBuildingOrderView* view = bView.Get();
    return view ? view->BuildPoint() : nullptr;
}

void Order2Building::OnKindFinishActions() {
    // Building wears the gloves as well as the row's tool.
    if (_data && _myActor) _data->SetDamageForTool(_myActor->ActorId(), EquipmentType::Gloves, _myActor->GetToolDamage(_toolDamage));
    if (_data && bData) {
        if (IsUpgrade()) _data->UpgradeBuilding(*bData);
        else _data->AddCreatedBuilding(bData);
    }
    if (IBuildingOrderView* view = bView.Get()) view->SetBuilt(true);
}

void Order2Building::OnKindCancelActions() {
    IBuildingOrderView* view = bView.Get();
    if (!view) return;
    if (IsUpgrade()) {
        // The building stays as it stood before the upgrade began.
        view->Setup(bData ? bData->Level() : view->Level(), true, "");
    } else {
        // The half-built building goes once the character has turned away from it.
        view->DestroyAfter(0.3f);
        bView = nullptr;
    }
}

void Order2Building::WriteParameters(std::vector<ServerPlayerParameter>& prms) const {
    prms.push_back({"building_id", buildingId});
    prms.push_back({"building_type_id", bData ? bData->TypeId() : std::string()});
    prms.push_back({"building_level", std::to_string(bData ? bData->Level() : 0)});
    prms.push_back({"building_pos", VectorToRecordText(bData ? bData->Pos() : engine::Vector3())});
    prms.push_back({"building_rot", VectorToRecordText(bData ? bData->Rot() : engine::Vector3())});
    // Without it a building finished after a restart could no longer be moved.
    prms.push_back({"is_movable", bData && bData->IsMovable() ? "True" : "False"});
}

void Order2Building::ReadParameters(const std::vector<ServerPlayerParameter>& prms) {
    buildingId = std::string(FindParam(prms, "building_id"));
    bData = std::make_shared<BuildingData>(prms, _data ? _data->OrderRecordProfiles() : nullptr);
}

Order2BuildingUpgrade::Order2BuildingUpgrade(IOrderData* data) : Order2Building(data, Order2Type::UpgradeBuilding) {}
Order2BuildingUpgrade::Order2BuildingUpgrade() : Order2Building(Order2Type::UpgradeBuilding) {}

std::string_view Order2BuildingUpgrade::ClassName() const { return RecordClassNames::Order2BuildingUpgrade; }

} // namespace game
