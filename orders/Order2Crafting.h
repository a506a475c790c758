#pragma once
#include "orders/Order2Base.h"
#include "orders/OrderTargetRef.h"

namespace game {

class CraftRecipe;
class ICraftBuildingView;

// Working at a crafting building's craft point.
class Order2StageCrafting : public Order2StageBase {
public:
    Order2StageCrafting(IOrderData* data = nullptr, IOrder2* order = nullptr);
    void Setup(const ICraftBuildingView* bView, const CraftRecipe* recipe);
    const CraftRecipe* GetCraftRecipe() const { return _craftRecipe; }

    void SetActor(IOrder2Actor* actor, bool updateTimers) override;
    void RestoreActorState() override;
    std::string_view ClassName() const override;

protected:
    // Needs the recipe's tool worn and not worn out.
    bool OnStartStage() override;
    void WriteParameters(std::vector<ServerPlayerParameter>& prms) const override;
    void ReadParameters(const std::vector<ServerPlayerParameter>& prms) override;

private:
    std::string crafRecipeId;
    const CraftRecipe* _craftRecipe = nullptr;
    engine::Vector3 _pos;
    engine::Vector3 _rot;
};

// Walk to the craft point, craft, carry the results to the storage. The ingredients leave the
// storage when the order starts and come back if it is cancelled.
class Order2Crafting : public Order2Base {
public:
    explicit Order2Crafting(IOrderData* data);
    Order2Crafting();

    // `storagePos`: where the storage building stands.
    void Setup(const ICraftBuildingView* bView, const CraftRecipe* recipe, engine::Vector3 storagePos);
    const std::string& BuildingId() const { return buildingId; }
    const CraftRecipe* Recipe() const { return _craftRecipe; }
    // Binds the building found again in the scene after a load; null logs and leaves the order.
    void RestoreBuilding(const ICraftBuildingView* bView);
    // Finds its building in the camp again, then the shared restore.
    void RestoreActorState() override;
    // The character of the current stage takes up its place and its work again.
    void ResetOrCompleteAfterPause(float pauseInterval) override;

    std::string_view ClassName() const override;

protected:
    engine::Transform* GetTargetView() const override;
    // The picture of the recipe's first result.
    engine::SpriteRef GetIcon() const override;
    engine::Transform* GetContactTransform() const override;
    std::string GetOrderTypeProcessTitleTextId() const override { return "text-id-order-type-crafting"; }
    void OnKindFinishActions() override;
    void WriteParameters(std::vector<ServerPlayerParameter>& prms) const override;
    void ReadParameters(const std::vector<ServerPlayerParameter>& prms) override;

private:
    OrderTargetRef<const ICraftBuildingView> bView;
    std::string buildingId;
    std::string crafRecipeId;
    const CraftRecipe* _craftRecipe = nullptr;
};

} // namespace game
