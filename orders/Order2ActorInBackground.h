#pragma once
#include <string>

#include "data/orders/IOrder2.h"

namespace game {

class ItemInventory;

// Carries out orders for a character while no camp scene stands for it: at start-up, when the
// time away is replayed, and while the camp is rebuilt. Same time rules as the camp character,
// no walking: a stage counts as done by it as soon as it has started, so offline a stage lasts
// exactly its time.
class Order2ActorInBackground : public IOrder2Actor {
public:
    // `inventory`, when given, lets the actor see that an order's result does not fit the
    // storage: it then waits at the storage (StorageIsFull) as a camp character does, instead
    // of finishing the order and losing the result.
    explicit Order2ActorInBackground(CharacterData* charData, ItemInventory* inventory = nullptr);

    engine::Event<IOrder2*>& OnStartOrder() override { return _onStartOrder; }
    const std::string& ActorId() const override { return _actorId; }
    Order2ActorStatus StatusActor() const override { return _statusActor; }
    IOrder2* StatusOrder() const override { return _statusOrder; }
    IOrder2* MyOrder() const override { return _myOrder; }
    engine::Vector3 Position() const override { return _position; }
    bool StageStarted() const override { return _stageStarted; }
    bool StageCompleted() const override { return _stageStarted; }
    void ClearStageFlags() override { _stageStarted = false; }
    void ClearStatus() override;
    void SetStatus(Order2ActorStatus status, IOrder2* statusOrder) override;
    void StartStage(IOrder2* order, IOrder2Stage* stage) override;
    void RestoreForOrder(IOrder2* order, std::optional<engine::Vector3> pos, std::optional<engine::Vector3> rot) override;
    void SetPosition(engine::Vector3 pos) override { _position = pos; }
    void ApplyStateFrom(const IOrder2Actor& srcActor) override;
    void ResetLastActionTime(float) override {}
    float GetMoveSpeed() const override;
    float GetMiningTime(float resMiningTime) const override;
    float GetCraftingTime(float resCraftingTime) const override;
    float GetBuildingTime(float resBuildingTime) const override;
    float GetToolDamage(float inDamage) const override;
    float GetEnergyWithConsumptionFactor(float decEnergy) override { return decEnergy; }

    std::optional<ServerPlayerOrderActor2> SerializeActor() const override;
    void DeserializeActor(const ServerPlayerOrderActor2& record, IOrder2* order, CharacterData* character) override;

    CharacterData* Character() const { return characterData; }

private:
    float Effect(EffectType type) const;
    // The stage's time, doubled for a character without energy.
    float TiredTime(float t) const;

    engine::Event<IOrder2*> _onStartOrder;
    std::string _actorId;
    Order2ActorStatus _statusActor = Order2ActorStatus::Free;
    IOrder2* _statusOrder = nullptr;
    IOrder2* _myOrder = nullptr;
    bool _stageStarted = false;
    CharacterData* characterData = nullptr;
    engine::Vector3 _position;
    ItemInventory* _inventory = nullptr;
};

} // namespace game
