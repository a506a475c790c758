#pragma once
#include <functional>
#include <string>
#include <vector>

#include "characters/IMiningTarget.h"
#include "core/IHintable.h"
#include "core/ISelectable.h"
#include "data/camp/IResource.h"
#include "data/items/IItem.h"
#include "data/orders/ActionParameter.h"
#include "data/orders/IOrderTargets.h"
#include "engine/assets/AssetRef.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "location/IEntityTag.h"
#include "location/IWarriorAnimationController.h"

namespace engine {
class Animation;
class GameObject;
class ParticleSystem;
} // namespace engine

namespace game {

class HintPointer;
class IGameData;
class IGameFactory;
class IMiningOrderTargets;
class IPlayerLogic;
class ItemProfile;

// What a resource that needs no tool yields when it is picked up: an item of the design data
// and its amount.
struct ResourceGroundYield {
    std::string _itemId;
    int _amount = 1;
    void Reflect(engine::Fields& f) {
        f("_itemId", _itemId);
        f("_amount", _amount);
    }
};

// A camp object a character works for items: a tree, a bush, a rock, something on the ground,
// an animal, a hostile trunk. It knows the tools that work it and what each yields, plays its
// reactions while it is worked and removes itself when the work is done.
class ResourceView : public engine::Component,
                     public IResource,
                     public ISelectable,
                     public IHintable,
                     public IEntityTag,
                     public IEntityActionParameters,
                     public IResourceView,
                     public ISceneResource,
                     public IMiningTarget {
public:
    // Asks the camp stage to highlight this object's next interaction bubble.
    bool showInteractionHint = false;

    // services (the composition root's; a scene without one leaves them empty)
    void Inject();
    // In tests and tools: the services to use instead. The order list is the player service's
    // when it answers for its mining orders.
    void SetServices(IGameData* gameData, IPlayerLogic* playerLogic, IGameFactory* gameFactory);
    void SetOrderTargets(const IMiningOrderTargets* orderTargets) { _orderTargets = orderTargets; }

    // IResource
    const std::string& Id() const override { return _id; }
    game::MiningType MiningType() const override { return _miningType; }
    float CollectTime() const override { return _collectTime; }
    std::vector<ResourceMiningInfo> MiningInfos() const override { return _miningInfos; }
    ActionParameters* GetActionParameters() override { return &_actionParameters; }
    const engine::SpriteRef& OrderIconSprite() const override { return _orderIconSprite; }

    // ISelectable
    const engine::SpriteRef& InteractionSprite() const override { return _interactionSprite; }
    // Removes the hint pointer.
    void Select() override;
    void Deselect() override {}

    // IHintable
    engine::Transform* PointerPoint() override { return &transform(); }
    bool ShowInteractionHint() const override { return showInteractionHint; }
    void SetShowInteractionHint(bool value) override { showInteractionHint = value; }
    void SetHintPointer(HintPointer* pointer) override;
    void RemoveHintPointer() override;

    // IEntityTag
    const std::string& EntityTag() const override { return _entityTag; }

    // IResourceView: the resource as a mining order's target
    const std::string& ResourceId() const override { return _id; }
    engine::Transform* ResourceTransform() const override { return &transform(); }
    std::vector<ServerMiningInfo> MiningInfoRecords() const override;
    ActionParameters* ResourceActionParameters() override { return &_actionParameters; }
    void SetCleanable(bool flag) override { _isCleanableResource = flag; }
    // Remove(): the work on it is done.
    void RemoveResource() override { Remove(); }
    // True from the start of Remove: the resource is going and no order may take it.
    bool IsRemoving() const override { return _removing; }

    // design values
    // The localised name.
    std::string Name() const;
    const std::string& NameTextId() const { return _name; }
    float InteractionIconSize() const { return _interactionIconSize; }
    bool IsRenewable() const override { return _isRenewable; }
    // Generated and spawned resources: their lasting id (or none, when they grow back) is given
    // by what made them, not by their scene path.
    void SetId(std::string id) { _id = std::move(id); }
    void SetRenewable(bool value) { _isRenewable = value; }
    bool IsHostile() const { return static_cast<bool>(_hostileResourceAnimationController); }
    // Made hostile from code (an animal set up by its spawner) rather than by its template.
    void SetHostileAnimationController(IWarriorAnimationController* controller) {
        _hostileResourceAnimationController = controller;
    }
    // The profile id of the first item of the first option; the localised name when there is none.
    std::string GetFirstResourceId() const;
    // Whether some option yields an item of that profile.
    bool CanGetResource(const ItemProfile* itemProfile) const;
    // Rebuilds the options from the design data's tools (done when the object starts); a
    // resource that needs no tool has one option, its ground yield, when it names one.
    void BuildMiningInfos();

    // placement
    // A mining order's target is never cleared away.
    bool IsCleanableResource() const { return _isCleanableResource && !ImOrderTarget(); }
    bool ImOrderTarget() const;

    // being worked
    // A hostile resource first turns to the miner (0.2 s); the callback follows the turn.
    void PrepareForMining(engine::Transform& miner, std::function<void()> callback) override;
    // One work stroke.
    void Interact() override;
    // The end of the work: the remove clip, then the bus message 21001 and the object's end.
    void Remove() override;
    void ShowCollectedResources(engine::Transform& collectPoint, const std::vector<ItemPtr>& takenItems) override;
    void ActivateAnimator(bool on) override;
    void ActivateVisual(bool on);
    // The completion parameter of that name gets the value; a new name is appended.
    void AddActionParameter(const std::string& name, const std::string& value);

    // engine
    void OnStart() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    static engine::Task<void> RemoveRoutine(engine::Ref<ResourceView> self);

    game::MiningType _miningType = game::MiningType::TakeFromGround;
    std::string _id;
    std::string _name;
    std::string _entityTag;
    std::vector<ResourceMiningInfo> _miningInfos;
    std::vector<ResourceGroundYield> _groundYield;
    ActionParameters _actionParameters;
    float _collectTime = 2.5f;
    engine::SpriteRef _interactionSprite;
    engine::SpriteRef _orderIconSprite;
    float _interactionIconSize = 90.f;
    bool _isRenewable = false;
    engine::Ref<engine::Animation> _animation;
    engine::Ref<engine::ParticleSystem> _interactionVfx;
    bool _isCleanableResource = false;
    engine::Ref<engine::GameObject> _visual;
    engine::Ref<IWarriorAnimationController> _hostileResourceAnimationController;
    engine::Ref<HintPointer> _hintPointer;
    bool _removing = false;   // Remove runs once

    IGameData* _gameData = nullptr;
    IPlayerLogic* _playerLogic = nullptr;
    IGameFactory* _gameFactory = nullptr;
    const IMiningOrderTargets* _orderTargets = nullptr;
};

} // namespace game
