#include "orders/Order2Base.h"

#include <algorithm>

#include "core/IGameFactory.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IItemProfiles.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/Storage.h"
#include "data/orders/IOrderData.h"
#include "data/records/CharacterData.h"
#include "engine/core/Random.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/text/Uuid.h"
#include "orders/Order2ActorInBackground.h"

namespace game {

namespace {

Storage* DefaultStorageOf(IOrderData* data) { return data ? data->OrderInventory().DefaultStorage() : nullptr; }

bool IsWorkStage(StageType t) {
    return t != StageType::WaitingActor && t != StageType::MoveToTarget && t != StageType::ReturnToStorage;
}

// A picture's path as the resources know it: plain relative segments. The path comes back from
// the save file, which may have been edited, and must not lead the renderer out of the
// resources.
bool IsResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

} // namespace

Order2Base::Order2Base(IOrderData* data) : _id(engine::NewUuidV4(engine::Random::Shared())), _data(data) {}

Order2Base::Order2Base() = default;

Order2Base::~Order2Base() {
    for (auto& stage : stages) Unsubscribe(*stage);
    DestroyTargetMarker();
}

// --- reading ----------------------------------------------------------------------------------

bool Order2Base::InProcessingNow() const {
    IOrder2Stage* stage = CurrentStage();
    return stage && IsWorkStage(stage->GetStageType());
}

IOrder2Stage* Order2Base::CurrentStage() const {
    if (stageIndex < 0 || stageIndex >= static_cast<int>(stages.size())) return nullptr;
    return stages[static_cast<size_t>(stageIndex)].get();
}

float Order2Base::CurStageLastActionTime() const {
    IOrder2Stage* stage = CurrentStage();
    return stage ? stage->LastActionTime() : 0.f;
}

float Order2Base::TotalLastActionTime() const {
    float sum = 0.f;
    for (const auto& stage : stages) sum += stage->LastActionTime();
    return sum;
}

float Order2Base::TotalActionTime() const {
    float sum = 0.f;
    for (const auto& stage : stages) sum += stage->TotalActionTime();
    return sum;
}

IOrder2Stage* Order2Base::GetPrevStage(const IOrder2Stage* stage) const {
    if (!stage) return nullptr;
    for (size_t i = 0; i < stages.size(); ++i) {
        if (stages[i].get() == stage) return i > 0 ? stages[i - 1].get() : nullptr;
    }
    return nullptr;
}

// --- stages -----------------------------------------------------------------------------------

void Order2Base::AddStage(std::unique_ptr<Order2StageBase> stage) {
    if (!stage) return;
    Subscribe(*stage);
    stages.push_back(std::move(stage));
}

void Order2Base::Subscribe(Order2StageBase& stage) {
    stage.OnStageStarted().Add(this, &Order2Base::OnStageStartedHandler);
    stage.OnStageCompleted().Add(this, &Order2Base::OnStageCompletedHandler);
}

void Order2Base::Unsubscribe(Order2StageBase& stage) {
    stage.OnStageStarted().Remove(this, &Order2Base::OnStageStartedHandler);
    stage.OnStageCompleted().Remove(this, &Order2Base::OnStageCompletedHandler);
}

void Order2Base::ResetStages() {
    for (auto& stage : stages) stage->Reset();
}

// --- actors -----------------------------------------------------------------------------------

void Order2Base::SetActor(IOrder2Actor* actor) {
    if (!actor) {
        FreeActor(Order2ActorStatus::Free, nullptr);
        return;
    }
    actor->ClearStatus();
    if (_myPrevActor && _myPrevActor != actor && _myPrevActor->StatusActor() == Order2ActorStatus::NoTool)
        _myPrevActor->SetStatus(Order2ActorStatus::Free, nullptr);
    _myActor = actor;
    actor->SetStatus(Order2ActorStatus::InAction, this);
    _state = Order2State::InAction;
    stageIndex = 0;
    _usingEnergy = _data ? _data->GetDecreaseEnergy(*this, *actor) : actor->GetEnergyWithConsumptionFactor(1.f);
    for (auto& stage : stages) stage->SetActor(actor, true);
    _onChangeActor.Invoke(this);
    _onChangeStage.Invoke(this);
    if (IOrder2Stage* first = CurrentStage()) first->Start();
}

void Order2Base::FreeActor(Order2ActorStatus status, IOrder2* statusOrder) {
    if (!_myActor) return;
    IOrder2Actor* actor = _myActor;
    actor->SetStatus(status, statusOrder);
    _myPrevActor = actor;
    _myActor = nullptr;
    if (_state != Order2State::Completed) _state = Order2State::WaitingActor;
    _onChangeActor.Invoke(this);
}

void Order2Base::ReplaceActor(IOrder2Actor* newActor) {
    if (!newActor) return;
    if (_myActor && _myActor->ActorId() == newActor->ActorId()) {
        newActor->ApplyStateFrom(*_myActor);
        _myActor = newActor;
        for (auto& stage : stages) stage->ReplaceActor(newActor);
        // The same character as the previous actor too: the old object may be about to go.
        if (_myPrevActor && _myPrevActor->ActorId() == newActor->ActorId()) _myPrevActor = newActor;
    } else if (_myPrevActor && _myPrevActor->ActorId() == newActor->ActorId()) {
        newActor->ApplyStateFrom(*_myPrevActor);
        _myPrevActor = newActor;
    }
}

void Order2Base::RestoreActorState() { RestoreActorStateBase(); }

void Order2Base::RestoreActorStateBase() {
    CreateTargetMarkerIfNeed();
    if (_myActor) {
        if (IOrder2Stage* stage = CurrentStage()) stage->RestoreActorState();
        return;
    }
    // A camp character that gave the order up (it had no tool) stands by the target again,
    // unless it has taken other work since.
    engine::Transform* target = GetTargetView();
    if (!_myPrevActor || !target || dynamic_cast<Order2ActorInBackground*>(_myPrevActor)) return;
    if (_myPrevActor->StatusActor() == Order2ActorStatus::InAction) return;
    _myPrevActor->RestoreForOrder(this, target->position(), std::nullopt);
}

// --- icons ------------------------------------------------------------------------------------

engine::SpriteRef Order2Base::GetIcon() const { return engine::SpriteRef(iconPath); }

void Order2Base::SaveIcon(const engine::SpriteRef& sprite) { iconPath = sprite.path; }

void Order2Base::LookUpRequiredEquipmentIcon() {
    const EquipmentItemProfile* tool =
        _data && _requiredEquipment != EquipmentType::Nothing ? _data->OrderEquipmentProfile(_requiredEquipment) : nullptr;
    _reqEqIcon = tool ? tool->IconSprite() : engine::SpriteRef();
}

// --- stage events -----------------------------------------------------------------------------

void Order2Base::OnStageStartedHandler(IOrder2Stage* stage, bool success, StageFailType failType) {
    if (stage != CurrentStage() || success) return;
    ResetStages();
    stageIndex = -1;
    _state = Order2State::WaitingActor;
    Order2ActorStatus status = failType == StageFailType::NoTool          ? Order2ActorStatus::NoTool
                               : failType == StageFailType::StorageIsFull ? Order2ActorStatus::StorageIsFull
                                                                          : Order2ActorStatus::Free;
    // The character keeps showing the failed order until it gets other work.
    FreeActor(status, this);
}

void Order2Base::OnStageCompletedHandler(IOrder2Stage* stage) {
    if (stage == CurrentStage()) NextStage();
}

bool Order2Base::NextStage() {
    if (_myActor) _myActor->ClearStageFlags();
    ++stageIndex;
    _onChangeStage.Invoke(this);
    if (IOrder2Stage* next = CurrentStage()) {
        next->Start();
        _onChangeStage.Invoke(this);
        return true;
    }
    _onCompleted.Invoke(this);
    OnFinishActions();
    FreeActor(Order2ActorStatus::Free, nullptr);
    return false;
}

// --- time -------------------------------------------------------------------------------------

void Order2Base::Update(float timeInterval) {
    if (IOrder2Stage* stage = CurrentStage()) stage->Update(timeInterval);
}

void Order2Base::CompleteCurrentStageNow() {
    if (IOrder2Stage* stage = CurrentStage()) stage->CompleteNow();
}

void Order2Base::DecrementActionTime(float seconds) {
    if (CurrentStage()) {
        float left = seconds;
        for (size_t i = static_cast<size_t>(stageIndex); i < stages.size() && left > 0.f; ++i)
            left = stages[i]->DecrementActionTime(left);
    }
    _onChangeStage.Invoke(this);
}

void Order2Base::CurrentStageClearActionTime() {
    if (IOrder2Stage* stage = CurrentStage()) stage->ClearActionTime();
    _onChangeStage.Invoke(this);
}

void Order2Base::SetPauseNow() {
    if (IOrder2Stage* stage = CurrentStage()) stage->SetPauseNow();
}

void Order2Base::ResetOrCompleteAfterPause(float) { _onChangeActor.Invoke(this); }

// --- effects ----------------------------------------------------------------------------------

void Order2Base::OnStartActions() {
    Storage* storage = DefaultStorageOf(_data);
    if (storage) {
        for (const ItemPtr& item : _usedItems) {
            if (item) storage->RemoveFromStack(item, item->Amount(), true, false);
        }
    } else if (!_usedItems.empty()) {
        engine::Log::Error("An order started without a storage to take its items from");
    }
    CreateTargetMarkerIfNeed();
}

void Order2Base::CreateTargetMarkerIfNeed() {
    if (_targetMarker) return;
    IGameFactory* factory = _data ? _data->OrderFactory() : nullptr;
    engine::Transform* target = GetTargetView();
    if (!factory || !target) return;
    _targetMarker = factory->CreateOrderTargetIcon(*target);
}

void Order2Base::DestroyTargetMarker() {
    if (engine::GameObject* marker = _targetMarker.Get()) marker->scene().Destroy(*marker);
    _targetMarker.Reset();
}

void Order2Base::OnFinishActions() {
    _state = Order2State::Completed;
    DestroyTargetMarker();
    DestroyTargetResourceIfNeed();
    if (_data && _myActor) {
        const std::string& id = _myActor->ActorId();
        _data->ActionEnergyDecrement(id, -_usingEnergy);
        _data->SetDamageForTool(id, _requiredEquipment, _myActor->GetToolDamage(_toolDamage));
        _data->DoCharacterDamage(id, _unitDamage);
    }
    if (_data && actionParameters) _data->ProcessingActionParameters(&actionParameters->ForCompleteOrder());
    if (_data && !_takedItems.empty()) {
        Storage* storage = DefaultStorageOf(_data);
        // What the work made is the player's: when it does not all fit (an order finished at
        // once, work that ends without a walk back), it is kept in the stock beyond the slots
        // until the storage has room, never lost.
        const bool fits = storage && storage->CanAdd(_takedItems);
        if (!fits) engine::Log::Warning("Order " + _id + " completed, but its items do not fit the storage; they are kept in the stock");
        for (const ItemPtr& item : _takedItems) {
            ItemPtr made = item ? MakeStockItem(*item) : nullptr;
            if (!made) continue;
            if (fits) storage->AddToStack(made, true);
            else _data->OrderInventory().GrantItem(made);
            _data->IncrementCreatedToolCount(made->ItemProfile());
        }
    }
    OnKindFinishActions();
    if (_data) _data->SaveProfile();
}

ItemPtr Order2Base::MakeStockItem(const IItem& item) const {
    ItemPtr made = ItemInventory::CreateItem(item, _data ? _data->OrderItemProfiles() : nullptr);
    if (made) made->RenewUniqId();
    return made;
}

void Order2Base::OnCancelActions() {
    DestroyTargetMarker();
    // The items the order took are given back whole; what the storage has no slot for stays in
    // the stock beyond the slots.
    if (_data) {
        for (const ItemPtr& item : _usedItems) {
            if (ItemPtr made = item ? MakeStockItem(*item) : nullptr) _data->OrderInventory().GrantItem(made);
        }
    }
    if (_data && _myActor) {
        if (CharacterData* character = _data->GetCharacter(_myActor->ActorId())) character->ApplyDataFrom(_myActor->Position());
    }
    OnKindCancelActions();
    if (_data) _data->SaveProfile();
}

bool Order2Base::CompleteNow() {
    for (auto& stage : stages) {
        Unsubscribe(*stage);
        stage->CompleteNow();
    }
    OnFinishActions();
    FreeActor(Order2ActorStatus::Free, nullptr);
    _onCompleted.Invoke(this);
    return true;
}

bool Order2Base::CancelNow() {
    for (auto& stage : stages) {
        Unsubscribe(*stage);
        stage->CancelNow();
    }
    OnCancelActions();
    FreeActor(Order2ActorStatus::Free, nullptr);
    _onCancelled.Invoke(this);
    return true;
}

// --- save record ------------------------------------------------------------------------------

namespace {

std::vector<ServerPlayerItem> ItemRecords(const std::vector<ItemPtr>& items) {
    std::vector<ServerPlayerItem> records;
    for (const ItemPtr& item : items) {
        if (const auto* it = dynamic_cast<const Item*>(item.get())) records.push_back(it->Serialize());
    }
    return records;
}

bool ReadItems(const std::vector<ServerPlayerItem>& records, const IItemProfiles* profiles, std::vector<ItemPtr>& out) {
    out.clear();
    SerializerParams prms;
    prms.itemProfiles = profiles;
    for (const ServerPlayerItem& r : records) {
        ItemPtr item = ItemInventory::CreateItem(r, profiles);
        auto* readable = dynamic_cast<Item*>(item.get());
        if (!readable) return false;
        readable->Deserialize(r, prms);
        out.push_back(std::move(item));
    }
    return true;
}

IOrder2Actor* FindActor(std::span<IOrder2Actor* const> actors, const std::string& id) {
    for (IOrder2Actor* a : actors) {
        if (a && a->ActorId() == id) return a;
    }
    return nullptr;
}

} // namespace

ServerPlayerOrder2 Order2Base::Serialize() const {
    ServerPlayerOrder2 r;
    r.Class = std::string(ClassName());
    r.Id = _id;
    r.SecondId = _secondId;
    r.OrderType = static_cast<int>(_orderType);
    r.OrderState = static_cast<int>(_state);
    if (_myActor) r.Actor = _myActor->SerializeActor();
    if (_myPrevActor) r.PrevActor = _myPrevActor->SerializeActor();
    r.ReqEqType = static_cast<int>(_requiredEquipment);
    r.UsingEnergy = _usingEnergy;
    r.ToolDamage = _toolDamage;
    r.UnitDamage = _unitDamage;
    r.UsedItems = ItemRecords(_usedItems);
    r.TakedItems = ItemRecords(_takedItems);
    if (actionParameters) r.ActionParameters = actionParameters->Serialize();
    r.IconPath = iconPath;
    r.StageIndex = stageIndex;
    for (const auto& stage : stages) r.Stages.push_back(stage->Serialize());
    WriteParameters(r.Parameters);
    return r;
}

bool Order2Base::Deserialize(const ServerPlayerOrder2& record, IOrderData* data, std::span<IOrder2Actor* const> actors) {
    _data = data;
    const IItemProfiles* profiles = data ? data->OrderItemProfiles() : nullptr;
    _id = record.Id;
    if (!record.SecondId.empty()) _secondId = record.SecondId;
    _orderType = static_cast<Order2Type>(record.OrderType);
    _state = static_cast<Order2State>(record.OrderState);
    _requiredEquipment = static_cast<EquipmentType>(record.ReqEqType);
    _usingEnergy = record.UsingEnergy;
    _toolDamage = record.ToolDamage;
    _unitDamage = record.UnitDamage;
    if (!ReadItems(record.UsedItems, profiles, _usedItems) || !ReadItems(record.TakedItems, profiles, _takedItems)) {
        engine::Log::Error("Order " + record.Id + " names an item class this game cannot make; it is kept as saved");
        return false;
    }
    actionParameters = ActionParameters();
    actionParameters->Deserialize(record.ActionParameters, SerializerParams{});
    iconPath = record.IconPath;
    if (!iconPath.empty() && !IsResourcePath(iconPath)) {
        engine::Log::Error("Order " + record.Id + " names the icon '" + iconPath + "', which is no picture of the game; it shows none");
        iconPath.clear();
    }

    for (auto& stage : stages) Unsubscribe(*stage);
    stages.clear();
    for (const ServerPlayerOrderStage2& sr : record.Stages) {
        std::unique_ptr<Order2StageBase> stage = Order2StageBase::CreateOrderStageFromClass(sr.Class);
        if (!stage) return false;
        stage->Deserialize(sr, data, this);
        stages.push_back(std::move(stage));
    }
    ReadParameters(record.Parameters);
    LookUpRequiredEquipmentIcon();

    auto find = [&](const std::optional<ServerPlayerOrderActor2>& ar) -> IOrder2Actor* {
        if (!HoldsActor(ar)) return nullptr;
        IOrder2Actor* actor = FindActor(actors, ar->Id);
        if (!actor) engine::Log::Warning("Order " + _id + " names the character " + ar->Id + ", who is not in the camp");
        return actor;
    };
    _myActor = find(record.Actor);
    if (_myActor) _myActor->DeserializeActor(*record.Actor, this, data ? data->GetCharacter(record.Actor->Id) : nullptr);
    // The previous actor may be working on another order now: its state belongs to that one.
    _myPrevActor = find(record.PrevActor);
    stageIndex = record.StageIndex;
    for (auto& stage : stages) {
        if (_myActor) stage->SetActor(_myActor, false);
        Subscribe(*stage);
    }

    // A running order needs its actor and a stage to run; one that has lost either waits for
    // the scheduler to give it a character again, from its first stage.
    bool running = _state == Order2State::InAction;
    if (running && (!_myActor || !CurrentStage())) {
        engine::Log::Warning("Order " + _id + " was running without a character to carry it on; it waits again");
        if (_myActor) _myActor->ClearStatus();
        _myActor = nullptr;
        ResetStages();
        stageIndex = -1;
        _state = Order2State::WaitingActor;
    } else if (!running) {
        if (stageIndex >= static_cast<int>(stages.size())) stageIndex = -1;
    }
    return true;
}

} // namespace game
