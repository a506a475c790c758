#pragma once
#include <string>
#include <vector>

#include "data/camp/IBuilding.h"
#include "data/items/IItem.h"
#include "data/items/ItemEnums.h"
#include "data/orders/ActionParameter.h"
#include "data/saves/ServerPlayerOrder2.h"
#include "engine/assets/AssetRef.h"
#include "engine/scene/Ref.h"

namespace engine {
class Fields;
class GameObject;
class Transform;
} // namespace engine

namespace game {

// What a crafting order needs of the building it crafts at: its id (to find it again after a
// load), where it stands, and where the character works.
class ICraftBuildingView {
public:
    virtual ~ICraftBuildingView() = default;
    virtual const std::string& BuildingViewId() const = 0;
    virtual engine::Transform* BuildingTransform() const = 0;
    virtual engine::Transform* CraftPoint() const = 0;
};

// What a mining order needs of the camp resource it works on: its id (kept in the profile once
// it is taken), where it stands, its mining rules in their record form (tried in order), how
// long collecting takes, its own completion effects and the picture of its orders.
class IResourceView {
public:
    virtual ~IResourceView() = default;
    virtual const std::string& ResourceId() const = 0;
    virtual engine::Transform* ResourceTransform() const = 0;
    virtual std::vector<ServerMiningInfo> MiningInfoRecords() const = 0;
    virtual float CollectTime() const = 0;
    // Null when it has none.
    virtual ActionParameters* ResourceActionParameters() = 0;
    virtual const engine::SpriteRef& OrderIconSprite() const = 0;
    // A small resource a building may clear away; never one a mining order has claimed.
    virtual void SetCleanable(bool flag) = 0;
    // Takes the resource out of the world: it has been mined, or its order finished at once.
    // A second call changes nothing.
    virtual void RemoveResource() = 0;
};

// What a building or upgrade order needs of the building it works on, beyond what its record
// is made from: where the character works, and the looks the building takes while it is being
// built, once built, and when the work is given up.
class IBuildingOrderView : public IBuilding {
public:
    virtual engine::Transform* BuildingTransform() const = 0;
    virtual engine::Transform* BuildPoint() const = 0;
    virtual void SetBuilt(bool isBuilt) = 0;
    virtual void SetBuildingProcessView(bool inProcess, bool withEffects) = 0;
    virtual void ClearNearSmallResources(int width, int depth) = 0;
    // Shows the building at `bLevel`; an empty `bId` keeps its id.
    virtual void Setup(int bLevel, bool isBuilt, const std::string& bId) = 0;
    // Takes the building out of the camp after `seconds`.
    virtual void DestroyAfter(float seconds) = 0;
};

// Makes the half-built building again for a building order read from a save; null when it
// cannot.
class IBuildingViewMaker {
public:
    virtual ~IBuildingViewMaker() = default;
    virtual IBuildingOrderView* CreateBuildingForOrder(const BuildingProfile* profile, int level) = 0;
};

// An item of a camp object's state as its scene data names it: the design data's item id and
// how many.
struct CustomObjectItemAmount {
    std::string Id;
    int Amount = 1;

    void Reflect(engine::Fields& f);
};

// One state of a camp object that a character can work on: the animation, the tool and items
// the work needs, what it hands out, and the state the object moves to afterwards. The object
// also keeps its looks and its bubble per state here.
struct CustomObjectStateInfo {
    // The object's title in this state ("": the object's repair title).
    std::string TitleTextId;
    // Shown only while the object is in this state.
    engine::Ref<engine::GameObject> StateObj;
    // Where the working character stands, facing the way the point faces.
    engine::Ref<engine::Transform> contactPos;
    engine::SpriteRef contactIcon;
    // The interaction bubble of the state; none when the state offers no interaction.
    engine::TemplateRef StatePopup;
    std::string AniName;
    float AniTime = 0.f;
    bool AniFlagDisableTrigger = false;
    std::string OrderProcessTitleTextId;
    EquipmentType ReqEquipment = EquipmentType::Nothing;
    int ToolDamage = 5;
    // What an order uses up and hands out; the object makes them anew for every order from the
    // amounts its scene data names.
    std::vector<ItemPtr> ReqItems;
    std::vector<ItemPtr> TakeItems;
    std::vector<CustomObjectItemAmount> ReqItemAmounts;
    std::vector<CustomObjectItemAmount> TakeItemAmounts;
    int NextState = 0;
    ActionParameters _actionParameters;
    // The picture of the state's orders.
    engine::SpriteRef ContactIcon;

    // The scene data's fields ("ReqItems" and "TakeItems" are the amounts).
    void Reflect(engine::Fields& f);
};

// What a custom-animation or van-upgrade order needs of the camp object it works on.
class ICustomObjectView {
public:
    virtual ~ICustomObjectView() = default;
    virtual const std::string& Id() const = 0;
    virtual engine::Transform* ObjectTransform() const = 0;
    // Where the character stands, facing the way the point faces.
    virtual engine::Transform* ContactTr() const = 0;
    // The order-process title of the object's current state; "" when the state has none.
    virtual std::string ActualOrderProcessTitleTextId() const = 0;
    // The object's own look of being worked on (dust, sparks), on while a character works it.
    virtual void SetActionEffects(bool on) = 0;
};

// The camp as the orders find their targets in it again after a load or a pause: its resources
// in scene order and its buildings and objects by id. Null answers where the camp has none.
class IOrderTargetFinder {
public:
    virtual ~IOrderTargetFinder() = default;
    // The resources standing in the camp now (none that is already going), in scene order.
    virtual std::vector<IResourceView*> OrderResources() = 0;
    virtual ICraftBuildingView* FindCraftBuilding(const std::string& buildingId) = 0;
    virtual IBuildingOrderView* FindBuildingView(const std::string& buildingId) = 0;
    virtual ICustomObjectView* FindCustomObjectView(const std::string& objectId) = 0;
    // Makes the half-built building of a building order again; null when the camp cannot.
    virtual IBuildingViewMaker* BuildingViewMaker() = 0;
    // The resources the mining orders claimed while they re-bound after the current pause, so
    // two orders never take the same one. Emptied when a pause begins.
    virtual std::vector<const IResourceView*>& ClaimedResources() = 0;
};

} // namespace game
