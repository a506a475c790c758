#pragma once
#include <string>
#include <vector>

#include "orders/Order2Base.h"
#include "orders/OrderTargetRef.h"

namespace game {

class ICustomObjectView;
struct CustomObjectStateInfo;

// Playing a work animation at a camp object's contact point for a set time.
class Order2StageCustomAnimation : public Order2StageBase {
public:
    Order2StageCustomAnimation(IOrderData* data = nullptr, IOrder2* order = nullptr);
    void Setup(const ICustomObjectView* customObject, const CustomObjectStateInfo& stateInfo, engine::Vector3 pos, engine::Vector3 rot);
    void Setup(std::string customObjId, std::string aniName, bool aniFlagDisableTrigger, EquipmentType reqEquipment,
               engine::Vector3 pos, engine::Vector3 rot, float actionTime);

    const std::string& CustomObjectId() const { return _customObjId; }
    const std::string& AniName() const { return _aniName; }
    EquipmentType ReqEquipment() const { return _reqEquipment; }
    bool AniFlagDisableTrigger() const { return _aniFlagDisableTrigger; }

    void RestoreActorState() override;
    std::string_view ClassName() const override;

protected:
    bool OnStartStage() override;
    void WriteParameters(std::vector<ServerPlayerParameter>& prms) const override;
    void ReadParameters(const std::vector<ServerPlayerParameter>& prms) override;

private:
    std::string _customObjId;
    std::string _aniName;
    EquipmentType _reqEquipment = EquipmentType::Nothing;
    bool _aniFlagDisableTrigger = false;
    engine::Vector3 _pos;
    engine::Vector3 _rot;
};

// Walk to a camp object and work there; on completion the object moves to the state's next
// state.
class Order2CustomAnimation : public Order2Base {
public:
    explicit Order2CustomAnimation(IOrderData* data);
    Order2CustomAnimation();

    void Setup(const ICustomObjectView* customObject, const CustomObjectStateInfo& stateInfo);
    int NextState() const { return nextState; }
    // Binds the object found again in the scene after a load; null logs and leaves the order.
    void RestoreCustomObject(const ICustomObjectView* customObject);
    // The object it holds, else the camp's object of its id, then the shared restore.
    void RestoreActorState() override;
    void ResetOrCompleteAfterPause(float pauseInterval) override;

    std::string_view ClassName() const override;

protected:
    engine::Transform* GetTargetView() const override;
    engine::Transform* GetContactTransform() const override;
    std::string GetOrderTypeProcessTitleTextId() const override;
    void OnKindFinishActions() override;
    void WriteParameters(std::vector<ServerPlayerParameter>& prms) const override;
    void ReadParameters(const std::vector<ServerPlayerParameter>& prms) override;

private:
    OrderTargetRef<const ICustomObjectView> customObject;
    int nextState = 0;
};

// Walk to the van and repair it up one level with a hammer.
class Order2VanUpgrade : public Order2Base {
public:
    explicit Order2VanUpgrade(IOrderData* data);
    Order2VanUpgrade();

    // `icon`: the order's icon file; kept as given.
    void Setup(const ICustomObjectView* vanObj, std::vector<ItemPtr> reqItems, float actionTime, std::string icon);
    // Binds the van found again in the scene after a load; null logs and leaves the order.
    void RestoreVan(const ICustomObjectView* vanObj);
    // The van it holds, else the camp's van of its id, then the shared restore.
    void RestoreActorState() override;
    void ResetOrCompleteAfterPause(float pauseInterval) override;

    std::string_view ClassName() const override;

protected:
    engine::Transform* GetTargetView() const override;
    engine::Transform* GetContactTransform() const override;
    std::string GetOrderTypeProcessTitleTextId() const override { return "text-id-van-upgrade"; }
    void OnKindFinishActions() override;

private:
    OrderTargetRef<const ICustomObjectView> vanObj;
};

} // namespace game
