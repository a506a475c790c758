#pragma once
#include "orders/Order2Base.h"

namespace game {

class IResourceView;

// Taking a resource: the first mining rule that the working character can use decides the
// time and what is taken.
class Order2StageMining : public Order2StageBase {
public:
    Order2StageMining(IOrderData* data = nullptr, IOrder2* order = nullptr);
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
    // Binds the resource found again in the scene after a load; null logs and leaves the order.
    void RestoreResource(IResourceView* resView);
    // The tool, damage and items the order plans with, from the characters' tools.
    void ScanReqEquipmentAndMore();
    // The work stage's choice of rule sets what the order will put into the storage.
    void SetTakedItems(std::vector<ItemPtr> items) { _takedItems = std::move(items); }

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
    IResourceView* resView = nullptr;
    std::string resId;
    std::vector<ServerMiningInfo> miningInfos;
};

// New items from the records of a mining rule's yield; an item the design data cannot make is
// left out (logged).
std::vector<ItemPtr> ItemsFromRecords(const std::vector<ServerPlayerItem>& records, const IItemProfiles* profiles);

} // namespace game
