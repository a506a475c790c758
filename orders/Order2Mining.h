#pragma once
#include "orders/Order2Base.h"
#include "orders/OrderTargetRef.h"

namespace game {

class IResourceView;

// Taking a resource: the first mining rule that the working character can use decides the
// time and what is taken.
class Order2StageMining : public Order2StageBase {
public:
    Order2StageMining(IOrderData* data = nullptr, IOrder2* order = nullptr);
    // The resource's rules and collecting time; the rule is chosen when the work starts.
    void Setup(const IResourceView* resView);

    void SetActor(IOrder2Actor* actor, bool updateTimers) override;
    void RestoreActorState() override;
    std::string_view ClassName() const override;
    const std::vector<ItemPtr>& TakeItems() const { return _takeItems; }

protected:
    bool OnStartStage() override;
    void WriteParameters(std::vector<ServerPlayerParameter>& prms) const override;
    void ReadParameters(const std::vector<ServerPlayerParameter>& prms) override;

private:
    bool CanMining();

    std::vector<ServerMiningInfo> miningInfos;
    float miningTime = 0.f;
    float collectTime = 0.f;
    std::vector<ItemPtr> _takeItems;
};

// Walk to a resource, take it, carry what it gave to the storage.
class Order2Mining : public Order2Base {
public:
    explicit Order2Mining(IOrderData* data);
    Order2Mining();

    void Setup(IResourceView* resView, engine::Vector3 storagePos);
    const std::string& ResourceId() const { return resId; }
    // The resource the order works on now; null before it is found again after a load, and
    // once the character has taken it.
    IResourceView* Resource() const { return resView.Get(); }
    // Binds the resource found again in the scene after a load; null logs and leaves the order.
    // An order that has mined already takes it out of the world: the character has it.
    void RestoreResource(IResourceView* resView);
    // The first resource with a rule for the order's tool (a toolless rule when it needs none).
    IResourceView* FindAnalogueResource(const std::vector<IResourceView*>& resources) const;
    // The tool, damage and items the order plans with, from the characters' tools.
    void ScanReqEquipmentAndMore();
    // The work stage's choice of rule sets what the order will put into the storage.
    void SetTakedItems(std::vector<ItemPtr> items) { _takedItems = std::move(items); }

    // Finds its resource in the camp again (by id, else a like one), then the shared restore.
    void RestoreActorState() override;
    // A pause begins: the claims of the last re-binding are let go.
    void SetPauseNow() override;
    // The resource, or a like one nobody has claimed, becomes the target again; without one the
    // order is cancelled.
    void ResetOrCompleteAfterPause(float pauseInterval) override;

    std::string_view ClassName() const override;

protected:
    engine::Transform* GetTargetView() const override;
    engine::Transform* GetContactTransform() const override { return GetTargetView(); }
    std::string GetOrderTypeProcessTitleTextId() const override { return "text-id-order-type-mining"; }
    void DestroyTargetResourceIfNeed() override;
    void OnStageStartedHandler(IOrder2Stage* stage, bool success, StageFailType failType) override;
    void OnStageCompletedHandler(IOrder2Stage* stage) override;
    void OnKindFinishActions() override;
    void WriteParameters(std::vector<ServerPlayerParameter>& prms) const override;
    void ReadParameters(const std::vector<ServerPlayerParameter>& prms) override;

private:
    // The resource the order was re-bound to after a pause (steps 2 to 4 of the search).
    IResourceView* FindResourceAfterPause(const std::vector<IResourceView*>& candidates) const;
    void BindResource(IResourceView* view);
    // Whether the work on the resource is done (the character holds what it gave).
    bool HasMined() const;
    // Whether the work stage has begun: from then on its rule decides what is taken.
    bool WorkStarted() const;

    OrderTargetRef<IResourceView> resView;
    std::string resId;
    std::vector<ServerMiningInfo> miningInfos;
};

// New items from the records of a mining rule's yield; an item the design data cannot make is
// left out (logged).
std::vector<ItemPtr> ItemsFromRecords(const std::vector<ServerPlayerItem>& records, const IItemProfiles* profiles);

} // namespace game
