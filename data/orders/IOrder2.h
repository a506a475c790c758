#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/items/IItem.h"
#include "data/items/ItemEnums.h"
#include "data/orders/Order2Enums.h"
#include "data/orders/Order2Type.h"
#include "engine/assets/AssetRef.h"
#include "engine/math/Vector.h"
#include "engine/rx/Event.h"

namespace engine {
class Transform;
}

namespace game {

class CharacterData;
class IOrder2Actor;
class IOrder2Stage;
struct ServerPlayerOrderActor2;

// A work order: one character's job as an ordered list of timed stages (walk there, work, carry
// back). Orders are plain objects; the player service creates, schedules and removes them.
class IOrder2 {
public:
    virtual ~IOrder2() = default;

    // Raised synchronously; a handler may drop the order from the scheduler's lists.
    virtual engine::Event<IOrder2*>& OnCompleted() = 0;
    virtual engine::Event<IOrder2*>& OnCancelled() = 0;
    virtual engine::Event<IOrder2*>& OnChangeActor() = 0;
    virtual engine::Event<IOrder2*>& OnChangeStage() = 0;

    virtual const std::string& Id() const = 0;
    // The world object the order changes besides its target (a custom object); empty when none.
    virtual const std::string& SecondId() const = 0;
    // True while the current stage is a work stage (not waiting, walking or carrying back).
    virtual bool InProcessingNow() const = 0;
    virtual Order2Type OrderType() const = 0;
    virtual std::string OrderTypeProcessTitleTextId() const = 0;
    virtual Order2State State() const = 0;
    virtual IOrder2Stage* CurrentStage() const = 0;
    // The work stage (the second one); null for an order with fewer stages.
    virtual IOrder2Stage* ActionStage() const = 0;
    virtual IOrder2Actor* MyActor() const = 0;
    virtual IOrder2Actor* MyPrevActor() const = 0;
    virtual float CurStageLastActionTime() const = 0;
    virtual float TotalLastActionTime() const = 0;
    virtual float TotalActionTime() const = 0;
    virtual engine::Transform* TargetView() const = 0;
    virtual engine::Transform* ContactTr() const = 0;
    // The order's picture in the order strip and the popups; empty when it has none.
    virtual engine::SpriteRef Icon() const = 0;
    // The tool the order needs; Nothing when it needs none.
    virtual EquipmentType RequiredEquipment() const = 0;
    // The picture of that tool; empty when the order needs none.
    virtual const engine::SpriteRef& RequiredEquipmentIcon() const = 0;
    virtual float ToolDamage() const = 0;
    virtual float UnitDamage() const = 0;
    virtual std::span<const ItemPtr> UsedItems() const = 0;
    virtual std::span<const ItemPtr> TakedItems() const = 0;

    virtual void OnStartActions() = 0;
    virtual void OnFinishActions() = 0;
    virtual void OnCancelActions() = 0;
    // Binds an actor; null frees the current one.
    virtual void SetActor(IOrder2Actor* actor) = 0;
    virtual void SetUnitDamage(float dmgVal) = 0;
    virtual void Update(float timeInterval) = 0;
    virtual void CompleteCurrentStageNow() = 0;
    virtual bool CancelNow() = 0;
    virtual bool CompleteNow() = 0;
    virtual void DecrementActionTime(float seconds) = 0;
    virtual void CurrentStageClearActionTime() = 0;
    // Another actor object standing for the same character takes over.
    virtual void ReplaceActor(IOrder2Actor* newActor) = 0;
    virtual void RestoreActorState() = 0;
    virtual void SetPauseNow() = 0;
    virtual void ResetOrCompleteAfterPause(float pauseInterval) = 0;
    virtual IOrder2Stage* GetPrevStage(const IOrder2Stage* stage) const = 0;
};

// Whoever carries out a work order: a camp character, or a stand-in for one while orders are
// replayed without a scene.
class IOrder2Actor {
public:
    virtual ~IOrder2Actor() = default;

    // Raised when the actor begins working on an order.
    virtual engine::Event<IOrder2*>& OnStartOrder() = 0;
    // The id of the actor's character profile.
    virtual const std::string& ActorId() const = 0;
    virtual Order2ActorStatus StatusActor() const = 0;
    // The order a NoTool / StorageIsFull / Tired status is about; null otherwise.
    virtual IOrder2* StatusOrder() const = 0;
    // The order last given with status InAction.
    virtual IOrder2* MyOrder() const = 0;
    virtual engine::Vector3 Position() const = 0;
    virtual bool StageStarted() const = 0;
    // A stage whose time ran out completes only once this is true.
    virtual bool StageCompleted() const = 0;
    virtual void ClearStageFlags() = 0;
    virtual void ClearStatus() = 0;
    virtual void SetStatus(Order2ActorStatus status, IOrder2* statusOrder) = 0;
    virtual void StartStage(IOrder2* order, IOrder2Stage* stage) = 0;
    virtual void RestoreForOrder(IOrder2* order, std::optional<engine::Vector3> pos, std::optional<engine::Vector3> rot) = 0;
    // Where a finished walk leaves the actor.
    virtual void SetPosition(engine::Vector3 pos) = 0;
    // Copies position, status, status order and stage flags from another actor of the character.
    virtual void ApplyStateFrom(const IOrder2Actor& srcActor) = 0;
    virtual void ResetLastActionTime(float actionTime) = 0;
    // World units per second; always above 0.
    virtual float GetMoveSpeed() const = 0;
    virtual float GetMiningTime(float resMiningTime) const = 0;
    virtual float GetCraftingTime(float resCraftingTime) const = 0;
    virtual float GetBuildingTime(float resBuildingTime) const = 0;
    virtual float GetToolDamage(float inDamage) const = 0;
    // The energy an order costs after the actor's own dividers.
    virtual float GetEnergyWithConsumptionFactor(float energy) = 0;

    // The actor's save record inside its order's record; none when it writes none.
    virtual std::optional<ServerPlayerOrderActor2> SerializeActor() const = 0;
    virtual void DeserializeActor(const ServerPlayerOrderActor2& record, IOrder2* order, CharacterData* character) = 0;
};

} // namespace game
