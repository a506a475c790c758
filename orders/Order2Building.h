#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/items/BuildingProfile.h"
#include "data/records/BuildingData.h"
#include "orders/Order2Base.h"
#include "orders/OrderTargetRef.h"

namespace game {

class IBuildingOrderView;
class IBuildingViewMaker;

// Building at a building's build point. The upgrading stage is the same work on the row of the
// next level.
class Order2StageBuilding : public Order2StageBase {
public:
    Order2StageBuilding(IOrderData* data = nullptr, IOrder2* order = nullptr);
    void Setup(const IBuildingOrderView* bView, const BuildingData& bData);

    const std::string& BuildingId() const { return buildingId; }
    float BuildingTime() const { return buildingTime; }
    EquipmentType ReqEquipment() const { return reqEquipment; }
    const BuildingData& Data() const { return bData; }

    void SetActor(IOrder2Actor* actor, bool updateTimers) override;
    void RestoreActorState() override;
    std::string_view ClassName() const override;

protected:
    Order2StageBuilding(StageType type, IOrderData* data, IOrder2* order);
    // The level row this stage works from: the building's own, or the next one when upgrading.
    virtual int RowOffset() const { return 0; }
    // Needs the row's tool worn and not worn out.
    bool OnStartStage() override;
    void WriteParameters(std::vector<ServerPlayerParameter>& prms) const override;
    void ReadParameters(const std::vector<ServerPlayerParameter>& prms) override;

    std::string buildingId;
    float buildingTime = 0.f;
    EquipmentType reqEquipment = EquipmentType::Nothing;
    BuildingData bData;
    engine::Vector3 _pos;
    engine::Vector3 _rot;
};

class Order2StageBuildingUpgrade : public Order2StageBuilding {
public:
    Order2StageBuildingUpgrade(IOrderData* data = nullptr, IOrder2* order = nullptr);
    // An upgrade restored into its stage does not reset the actor's clock.
    void RestoreActorState() override;
    std::string_view ClassName() const override;

protected:
    int RowOffset() const override { return 1; }
};

// True when the slot needs nothing, or the order's actor wears a tool there that is not worn out.
bool ActorWearsWorkingTool(IOrderData* data, const IOrder2* order, EquipmentType slot);
// A slot number as a saved stage writes it; a number outside the slots reads as none, logged.
EquipmentType EquipmentFromParam(std::string_view text);

// The row of `profile`'s level table for `level`; null (logged) when the table has no such row,
// which a save or the design data may ask for.
const BuildingProfile::BuildingLevel* BuildingLevelRow(const BuildingProfile* profile, int level);

// Walk to the build point and build. The price leaves the storage when the order starts and
// comes back if it is cancelled; a cancelled new building is taken down.
class Order2Building : public Order2Base {
public:
    explicit Order2Building(IOrderData* data);
    Order2Building();

    void Setup(IBuildingOrderView* bView, std::vector<ItemPtr> price);
    const std::string& BuildingId() const { return buildingId; }
    const BuildingData* Data() const { return bData.get(); }
    // Binds the building found again in the scene after a load. Without one, a new building
    // makes it again through `maker`; an upgrade only logs and keeps no view.
    void RestoreBuilding(IBuildingOrderView* bView, IBuildingViewMaker* maker = nullptr);
    // The building it holds, else the camp's building of its id (else a new one), then the
    // shared restore.
    void RestoreActorState() override;
    void ResetOrCompleteAfterPause(float pauseInterval) override;

    std::string_view ClassName() const override;

protected:
    Order2Building(IOrderData* data, Order2Type type);
    explicit Order2Building(Order2Type type);
    bool IsUpgrade() const { return _orderType == Order2Type::UpgradeBuilding; }

    engine::Transform* GetTargetView() const override;
    engine::Transform* GetContactTransform() const override;
    std::string GetOrderTypeProcessTitleTextId() const override;
    void OnKindFinishActions() override;
    void OnKindCancelActions() override;
    void WriteParameters(std::vector<ServerPlayerParameter>& prms) const override;
    void ReadParameters(const std::vector<ServerPlayerParameter>& prms) override;

    OrderTargetRef<IBuildingOrderView> bView;
    std::shared_ptr<BuildingData> bData;
    std::string buildingId;
};

// Walk to the build point and raise the building by one level.
class Order2BuildingUpgrade : public Order2Building {
public:
    explicit Order2BuildingUpgrade(IOrderData* data);
    Order2BuildingUpgrade();
    std::string_view ClassName() const override;
};

} // namespace game
