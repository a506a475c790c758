#pragma once
#include "data/orders/Order2Enums.h"
#include "engine/rx/Event.h"

namespace game {

class IOrder2;
class IOrder2Actor;
class IOrderData;
struct ServerPlayerOrderStage2;

// One timed step of a work order. A stage whose time has run out completes only when its actor
// also reports its part done, so in the camp a walk ends when the character arrives.
class IOrder2Stage {
public:
    virtual ~IOrder2Stage() = default;

    // (stage, success, why it failed)
    virtual engine::Event<IOrder2Stage*, bool, StageFailType>& OnStageStarted() = 0;
    virtual engine::Event<IOrder2Stage*>& OnStageCompleted() = 0;

    virtual StageType GetStageType() const = 0;
    virtual float TotalActionTime() const = 0;
    virtual float LastActionTime() const = 0;
    virtual bool IsStarted() const = 0;
    virtual bool IsCompleted() const = 0;
    virtual IOrder2Actor* MyActor() const = 0;

    virtual void SetActor(IOrder2Actor* actor, bool updateTimers) = 0;
    virtual void ReplaceActor(IOrder2Actor* newActor) = 0;
    virtual void Update(float timeInterval) = 0;
    virtual bool Start() = 0;
    virtual void Reset() = 0;
    virtual void CompleteNow() = 0;
    virtual void RestoreActorState() = 0;
    virtual void SetPauseNow() = 0;
    virtual void RestoreAfterPause(float pauseSeconds) = 0;
    virtual void CancelNow() = 0;
    // Returns the seconds this stage could not absorb.
    virtual float DecrementActionTime(float seconds) = 0;
    virtual void ClearActionTime() = 0;

    virtual ServerPlayerOrderStage2 Serialize() const = 0;
    virtual void Deserialize(const ServerPlayerOrderStage2& record, IOrderData* data, IOrder2* order) = 0;
};

} // namespace game
