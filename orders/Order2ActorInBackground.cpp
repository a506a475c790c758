#include "orders/Order2ActorInBackground.h"

#include <algorithm>
#include <cmath>

#include "data/items/ItemInventory.h"
#include "data/items/Storage.h"
#include "data/orders/IOrder2Stage.h"
#include "data/records/CharacterData.h"
#include "data/records/CharacterEquipment.h"
#include "data/saves/RecordText.h"
#include "data/saves/ServerPlayerOrder2.h"
#include "engine/platform/Log.h"

namespace game {

namespace {

// A move-speed effect of -1 or less would stop the character for good (or send the walk time
// negative); the slowest walk is the wounded one's pace at a tenth.
constexpr float kMinBackgroundMoveSpeed = 0.04f;

} // namespace

Order2ActorInBackground::Order2ActorInBackground(CharacterData* charData, ItemInventory* inventory)
    : characterData(charData), _inventory(inventory) {
    // It stands where the character last stood: a first walk timed from the world's origin
    // would be too long or too short, and a camp character taking over would jump there.
    if (charData) {
        _actorId = charData->Id();
        _position = charData->Pos();
    }
}

void Order2ActorInBackground::ClearStatus() {
    _statusActor = Order2ActorStatus::Free;
    _stageStarted = false;
}

void Order2ActorInBackground::SetStatus(Order2ActorStatus status, IOrder2* statusOrder) {
    _statusOrder = StatusKeepsOrder(status) ? statusOrder : nullptr;
    _statusActor = status;
    _stageStarted = false;
    if (status == Order2ActorStatus::InAction) _myOrder = statusOrder;
}

void Order2ActorInBackground::StartStage(IOrder2* order, IOrder2Stage* stage) {
    // Carrying back a result that the storage cannot take: wait there, like a camp character,
    // until the scheduler finds room and completes the order.
    if (_inventory && order && stage && stage->GetStageType() == StageType::ReturnToStorage) {
        Storage* storage = _inventory->DefaultStorage();
        std::span<const ItemPtr> items = order->TakedItems();
        if (storage && !items.empty() && !storage->CanAdd(items)) {
            SetStatus(Order2ActorStatus::StorageIsFull, order);
            return;
        }
    }
    _stageStarted = true;
}

void Order2ActorInBackground::RestoreForOrder(IOrder2*, std::optional<engine::Vector3> pos, std::optional<engine::Vector3>) {
    if (pos) _position = *pos;
}

void Order2ActorInBackground::ApplyStateFrom(const IOrder2Actor& src) {
    _position = src.Position();
    _statusActor = src.StatusActor();
    _statusOrder = src.StatusOrder();
    _stageStarted = src.StageStarted();
}

float Order2ActorInBackground::Effect(EffectType type) const {
    return characterData ? characterData->Equipment().GetEffectValue(type) : 0.f;
}

float Order2ActorInBackground::TiredTime(float t) const {
    return characterData && characterData->Energy().Value() == 0.f ? t * 2.f : t;
}

float Order2ActorInBackground::GetMoveSpeed() const {
    float hp = characterData ? characterData->Hp().Value() : 0.f;
    float energy = characterData ? characterData->Energy().Value() : 0.f;
    float base = hp != 0.f ? 2.47f : 0.4f;
    float factor = energy == 0.f && hp > 0.f ? 0.3f : 1.f;
    return std::max(base * factor * (1.f + Effect(EffectType::MoveSpeed)), kMinBackgroundMoveSpeed);
}

float Order2ActorInBackground::GetMiningTime(float resMiningTime) const {
    float t = TiredTime(resMiningTime);
    float d = Effect(EffectType::MiningTimeDivider);
    return d > 0.f ? std::ceil(t / d + 0.99f) : t;
}

float Order2ActorInBackground::GetCraftingTime(float resCraftingTime) const {
    float t = TiredTime(resCraftingTime);
    float d = Effect(EffectType::CraftingTimeDivider);
    return std::ceil((d > 0.f ? t / d : t) + 0.99f);
}

float Order2ActorInBackground::GetBuildingTime(float resBuildingTime) const {
    float t = TiredTime(resBuildingTime);
    float d = Effect(EffectType::BuildingTimeDivider);
    return std::ceil((d > 0.f ? t / d : t) + 0.99f);
}

float Order2ActorInBackground::GetToolDamage(float inDamage) const {
    // A reduction above 1 would mend the tool as it works.
    return std::max(inDamage * (1.f - Effect(EffectType::ToolDamageDecrement)), 0.f);
}

// The same record a camp character writes: an order saved during the offline replay must come
// back bound to its character, not running with nobody.
std::optional<ServerPlayerOrderActor2> Order2ActorInBackground::SerializeActor() const {
    ServerPlayerOrderActor2 r;
    r.Id = _actorId;
    r.Status = static_cast<int>(_statusActor);
    IOrder2* about = _statusOrder ? _statusOrder : (_statusActor == Order2ActorStatus::InAction ? _myOrder : nullptr);
    r.StatusOrderId = about ? about->Id() : std::string();
    r.MyOrderId = _myOrder ? _myOrder->Id() : std::string();
    r.Pos = VectorToRecordText(_position);
    r.Started = _stageStarted;
    r.Completed = false;   // nothing reads it back: a stage this actor started is done on its time
    return r;
}

void Order2ActorInBackground::DeserializeActor(const ServerPlayerOrderActor2& record, IOrder2* order, CharacterData* character) {
    _statusActor = static_cast<Order2ActorStatus>(record.Status);
    _myOrder = order;
    characterData = character;
    _stageStarted = record.Started;
    if (!record.Pos.empty()) _position = RecordTextToVector(record.Pos);
}

} // namespace game
