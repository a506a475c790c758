#pragma once
#include <string>
#include <vector>

#include "core/IHintable.h"
#include "core/ISelectable.h"
#include "data/camp/ICustomObject.h"
#include "data/orders/IOrderTargets.h"
#include "engine/assets/AssetRef.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "location/IEntityWithDynamicTitle.h"

namespace engine {
class BoxCollider;
}

namespace game {

class HintPointer;

// A camp object with a story of its own (the van, the farm, the broken bridge): numbered states,
// each showing its own part of the object, offering its own bubble and naming the work that leads
// to the next state. The kinds decide the rest.
class CustomObjectBase : public engine::Component,
                         public ICustomObject,
                         public ICustomObjectView,
                         public ISelectable,
                         public IHintable,
                         public IEntityWithDynamicTitle {
public:
    // Asks the camp stage to highlight the object's next interaction bubble.
    bool showInteractionHint = false;

    // ICustomObject and ICustomObjectView
    // The scene data's id; an object without one takes its stable scene id the first time.
    const std::string& Id() const override;
    int State() const override { return _state; }
    engine::Transform* ContactTr() const override { return GetContactTransform(); }
    const CustomObjectStateInfo* ActualStateInfo() const override { return GetState(_state); }
    ICustomObjectPopup* GetMyPopup() override { return nullptr; }
    void Setup(const CustomObjectData& /*data*/) override {}
    engine::Transform* ObjectTransform() const override { return &transform(); }
    std::string ActualOrderProcessTitleTextId() const override;
    void SetActionEffects(bool /*on*/) override {}

    // ISelectable
    const engine::SpriteRef& InteractionSprite() const override { return _noSprite; }
    // Removes the hint pointer.
    void Select() override { RemoveHintPointer(); }
    void Deselect() override {}

    // IHintable
    engine::Transform* PointerPoint() override { return &transform(); }
    bool ShowInteractionHint() const override { return showInteractionHint; }
    void SetShowInteractionHint(bool value) override { showInteractionHint = value; }
    void SetHintPointer(HintPointer* pointer) override;
    void RemoveHintPointer() override;

    // IEntityWithDynamicTitle: the state's title, else the repair title.
    const std::string& DynamicTitleTextId() const override;
    int Level() const override { return GetLevel(); }

    // states
    const std::vector<CustomObjectStateInfo>& StateInfos() const { return StateInfosList; }
    // Null when the index is not one of the object's states.
    const CustomObjectStateInfo* GetState(int index) const;
    bool IsValidState(int index) const { return GetState(index) != nullptr; }
    // Shows exactly that state's part and keeps the state. A state the object does not have is
    // refused (logged): the object stays as it is.
    void SetState(int newState) override;
    // The current state's order icon; none when the state has no contact point.
    engine::SpriteRef ContactIcon() const { return GetContactIcon(); }
    engine::SpriteRef GetContactIcon() const;
    engine::Transform* GetContactTransform() const;

    // texts of the required-resources popup; the title is the object's default title too
    const std::string& RepairPopupTitleTextId() const { return repairPopupTitleTextId; }
    const std::string& ActionButtonTextId() const { return actionButtonTextId; }

    // placement
    // The footprint in grid cells (x and z).
    engine::Vector3Int Size() const;
    // The centre of the object's box, zero without one.
    engine::Vector3 Offset() const;
    // Destroys the small resources (those that may be cleared) under the object's box enlarged by
    // the additions; nothing without a box.
    void ClearNearSmallResources(float sizeAdditionX, float sizeAdditionZ);

    // decisions of the kinds
    virtual int GetLevel() const { return 0; }
    // Whether a tap on the bubble first lists what the work needs.
    virtual bool ShowNeedResourcesPopupNow() const { return false; }
    // Whether the object's box and its obstacles stand in this state.
    virtual bool CollidersIsActive() const { return true; }
    // True when the kind handled the tap itself (the tap ends there).
    virtual bool PreActionFunc() { return false; }
    virtual void OnOrderCompleted(int /*newState*/) {}

    // engine
    // Its footprint is taken on the placement grid: no building may be put where it stands.
    void OnStart() override;
    void OnDestroyed() override { RemoveHintPointer(); }
    void Reflect(engine::Fields& f) override;

protected:
    engine::BoxCollider* Box() const;

    std::vector<CustomObjectStateInfo> StateInfosList;
    std::string repairPopupTitleTextId;
    std::string actionButtonTextId;
    int _state = 0;

private:
    mutable std::string _id;
    engine::Vector3 _size;  // whole cells
    engine::Ref<HintPointer> _hintPointer;
    engine::SpriteRef _noSprite;
};

} // namespace game
