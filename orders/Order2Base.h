#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/orders/ActionParameter.h"
#include "data/orders/IOrder2.h"
#include "data/saves/ServerPlayerOrder2.h"
#include "engine/rx/Owner.h"
#include "orders/Order2StageBase.h"

namespace game {

class IOrderData;

// What every order kind shares: binding actors, walking the stages, the effects of completion
// and cancellation, speed-ups, and the save record. The kinds set up their stages and targets.
class Order2Base : public IOrder2, public engine::Trackable {
public:
    // A new order, with a new id.
    explicit Order2Base(IOrderData* data);
    // An order about to be read from its record.
    Order2Base();
    ~Order2Base() override;
    Order2Base(const Order2Base&) = delete;
    Order2Base& operator=(const Order2Base&) = delete;

    engine::Event<IOrder2*>& OnCompleted() override { return _onCompleted; }
    engine::Event<IOrder2*>& OnCancelled() override { return _onCancelled; }
    engine::Event<IOrder2*>& OnChangeActor() override { return _onChangeActor; }
    engine::Event<IOrder2*>& OnChangeStage() override { return _onChangeStage; }

    const std::string& Id() const override { return _id; }
    const std::string& SecondId() const override { return _secondId; }
    bool InProcessingNow() const override;
    Order2Type OrderType() const override { return _orderType; }
    std::string OrderTypeProcessTitleTextId() const override { return GetOrderTypeProcessTitleTextId(); }
    Order2State State() const override { return _state; }
    IOrder2Stage* CurrentStage() const override;
    IOrder2Stage* ActionStage() const override { return stages.size() > 1 ? stages[1].get() : nullptr; }
    IOrder2Actor* MyActor() const override { return _myActor; }
    IOrder2Actor* MyPrevActor() const override { return _myPrevActor; }
    float CurStageLastActionTime() const override;
    float TotalLastActionTime() const override;
    float TotalActionTime() const override;
    engine::Transform* TargetView() const override { return GetTargetView(); }
    engine::Transform* ContactTr() const override { return GetContactTransform(); }
    engine::SpriteRef Icon() const override { return GetIcon(); }
    EquipmentType RequiredEquipment() const override { return _requiredEquipment; }
    const engine::SpriteRef& RequiredEquipmentIcon() const override { return _reqEqIcon; }
    float ToolDamage() const override { return _toolDamage; }
    float UnitDamage() const override { return _unitDamage; }
    float UsingEnergy() const { return _usingEnergy; }
    int StageIndex() const { return stageIndex; }
    std::span<const ItemPtr> UsedItems() const override { return _usedItems; }
    std::span<const ItemPtr> TakedItems() const override { return _takedItems; }
    const std::vector<std::unique_ptr<Order2StageBase>>& Stages() const { return stages; }
    ActionParameters* GetActionParameters() { return actionParameters ? &*actionParameters : nullptr; }
    const std::string& IconPath() const { return iconPath; }

    void OnStartActions() override;
    void OnFinishActions() override;
    void OnCancelActions() override;
    void SetActor(IOrder2Actor* actor) override;
    void SetUnitDamage(float dmgVal) override { _unitDamage = dmgVal; }
    void Update(float timeInterval) override;
    void CompleteCurrentStageNow() override;
    bool CancelNow() override;
    bool CompleteNow() override;
    void DecrementActionTime(float seconds) override;
    void CurrentStageClearActionTime() override;
    void ReplaceActor(IOrder2Actor* newActor) override;
    void RestoreActorState() override;
    void SetPauseNow() override;
    void ResetOrCompleteAfterPause(float pauseInterval) override;
    IOrder2Stage* GetPrevStage(const IOrder2Stage* stage) const override;

    // The save format's class name of the kind.
    virtual std::string_view ClassName() const = 0;

    virtual ServerPlayerOrder2 Serialize() const;
    // Reads the record, binding the saved actors among `actors`. False (logged) when the record
    // cannot be made into a whole order (a stage or item class this build does not know); the
    // caller then keeps the record as it was.
    virtual bool Deserialize(const ServerPlayerOrder2& record, IOrderData* data, std::span<IOrder2Actor* const> actors);

protected:
    virtual engine::Transform* GetTargetView() const { return nullptr; }
    // The picture kept by SaveIcon; the kinds with a picture of their own replace it.
    virtual engine::SpriteRef GetIcon() const;
    virtual engine::Transform* GetContactTransform() const { return nullptr; }
    virtual std::string GetOrderTypeProcessTitleTextId() const { return "Unknown"; }
    virtual void DestroyTargetResourceIfNeed() {}
    // The kind's own effects, after the shared ones and before the save.
    virtual void OnKindFinishActions() {}
    virtual void OnKindCancelActions() {}
    virtual void OnStageStartedHandler(IOrder2Stage* stage, bool success, StageFailType failType);
    virtual void OnStageCompletedHandler(IOrder2Stage* stage);
    virtual void WriteParameters(std::vector<ServerPlayerParameter>&) const {}
    virtual void ReadParameters(const std::vector<ServerPlayerParameter>&) {}

    // For the kinds' set-up: appends a stage and listens to it.
    void AddStage(std::unique_ptr<Order2StageBase> stage);
    void FreeActor(Order2ActorStatus status, IOrder2* statusOrder);
    bool NextStage();
    void Subscribe(Order2StageBase& stage);
    void Unsubscribe(Order2StageBase& stage);
    void ResetStages();
    // Keeps the picture for the order's life and through a restart: pictures are resources the
    // game draws from their path, so the path is what the save keeps.
    void SaveIcon(const engine::SpriteRef& sprite);
    // The required tool's picture, from the design data's equipment of that slot.
    void LookUpRequiredEquipmentIcon();
    // The shared part of RestoreActorState, for kinds that first find their target again.
    void RestoreActorStateBase();
    // A new item of the stock made from an order's item (a recipe's result, a refund).
    ItemPtr MakeStockItem(const IItem& item) const;
    // The marker over the target while the order runs: made once there is a target and none yet
    // (at the start, when the character's work is restored, when the order re-binds), gone at
    // the end.
    void CreateTargetMarkerIfNeed();
    void DestroyTargetMarker();

    engine::Event<IOrder2*> _onCompleted;
    engine::Event<IOrder2*> _onCancelled;
    engine::Event<IOrder2*> _onChangeActor;
    engine::Event<IOrder2*> _onChangeStage;
    std::string _id;
    std::string _secondId;
    Order2Type _orderType = Order2Type::Mining;
    Order2State _state = Order2State::Unknown;
    IOrder2Actor* _myActor = nullptr;
    IOrder2Actor* _myPrevActor = nullptr;
    IOrderData* _data = nullptr;
    float _usingEnergy = 1.f;
    float _toolDamage = 0.f;
    float _unitDamage = 0.f;
    std::vector<ItemPtr> _takedItems;
    std::vector<ItemPtr> _usedItems;
    std::optional<ActionParameters> actionParameters = ActionParameters();
    std::vector<std::unique_ptr<Order2StageBase>> stages;
    int stageIndex = -1;
    EquipmentType _requiredEquipment = EquipmentType::Nothing;
    engine::SpriteRef _reqEqIcon;
    std::string iconPath;
    engine::Ref<engine::GameObject> _targetMarker;
};

} // namespace game
