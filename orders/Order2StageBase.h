#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/orders/IOrder2Stage.h"
#include "data/saves/ServerPlayerOrder2.h"
#include "engine/math/Vector.h"

namespace game {

// What every stage kind shares: times, flags, the start and completion events, and the record.
class Order2StageBase : public IOrder2Stage {
public:
    Order2StageBase(StageType type, IOrderData* data, IOrder2* order);
    ~Order2StageBase() override = default;

    engine::Event<IOrder2Stage*, bool, StageFailType>& OnStageStarted() override { return _onStageStarted; }
    engine::Event<IOrder2Stage*>& OnStageCompleted() override { return _onStageCompleted; }

    StageType GetStageType() const override { return _stageType; }
    float TotalActionTime() const override { return _totalActionTime; }
    float LastActionTime() const override { return _lastActionTime; }
    bool IsStarted() const override { return started; }
    bool IsCompleted() const override { return completed; }
    IOrder2Actor* MyActor() const override { return _myActor; }

    void SetActor(IOrder2Actor* actor, bool updateTimers) override;
    void ReplaceActor(IOrder2Actor* newActor) override;
    void Update(float timeInterval) override;
    bool Start() override;
    void Reset() override;
    void CompleteNow() override;
    void RestoreActorState() override {}
    void SetPauseNow() override {}
    // A camp character forgets the state it is in: the one asked for next starts afresh.
    void RestoreAfterPause(float pauseSeconds) override;
    void CancelNow() override {}
    float DecrementActionTime(float seconds) override;
    void ClearActionTime() override;

    ServerPlayerOrderStage2 Serialize() const override;
    void Deserialize(const ServerPlayerOrderStage2& record, IOrderData* data, IOrder2* order) override;

    // The save format's class name of this kind.
    virtual std::string_view ClassName() const = 0;

    // A stage of the kind that the record's class names; null (logged) for a name this build
    // does not know.
    static std::unique_ptr<Order2StageBase> CreateOrderStageFromClass(std::string_view className);

protected:
    // The start check; the base reports success.
    virtual bool OnStartStage();
    virtual void OnEndStage() {}
    virtual void OnCompletedStageActions(bool success);
    virtual void WriteParameters(std::vector<ServerPlayerParameter>&) const {}
    virtual void ReadParameters(const std::vector<ServerPlayerParameter>&) {}
    void SetTimes(float total);
    void SendComplete();

    engine::Event<IOrder2Stage*, bool, StageFailType> _onStageStarted;
    engine::Event<IOrder2Stage*> _onStageCompleted;
    StageType _stageType;
    IOrderData* _data = nullptr;
    IOrder2* _myOrder = nullptr;
    IOrder2Actor* _myActor = nullptr;
    float _totalActionTime = 0.f;
    float _lastActionTime = 0.f;
    bool started = false;
    bool completed = false;
};

// Walking to where the work happens.
class Order2StageMoveToTarget : public Order2StageBase {
public:
    Order2StageMoveToTarget(IOrderData* data = nullptr, IOrder2* order = nullptr);
    void Setup(engine::Vector3 targetPos) { _targetPos = targetPos; }
    engine::Vector3 StartPos() const { return _startPos; }
    engine::Vector3 TargetPos() const { return _targetPos; }

    void SetActor(IOrder2Actor* actor, bool updateTimers) override;
    void RestoreActorState() override;
    void RestoreAfterPause(float pauseSeconds) override;
    std::string_view ClassName() const override;

protected:
    void OnCompletedStageActions(bool success) override;
    void WriteParameters(std::vector<ServerPlayerParameter>& prms) const override;
    void ReadParameters(const std::vector<ServerPlayerParameter>& prms) override;

private:
    engine::Vector3 _startPos;
    engine::Vector3 _targetPos;
};

// Carrying the result back: the walk ends 1.5 units short of the storage, on the way from the
// start, so the character does not walk into the building.
class Order2StageReturnToStorage : public Order2StageBase {
public:
    Order2StageReturnToStorage(IOrderData* data = nullptr, IOrder2* order = nullptr);
    void Setup(engine::Vector3 resPos, engine::Vector3 storagePos);
    engine::Vector3 StartPos() const { return _startPos; }
    engine::Vector3 TargetPos() const { return _targetPos; }
    float Distance() const { return dist; }

    void SetActor(IOrder2Actor* actor, bool updateTimers) override;
    void RestoreActorState() override;
    std::string_view ClassName() const override;

protected:
    void OnCompletedStageActions(bool success) override;
    void WriteParameters(std::vector<ServerPlayerParameter>& prms) const override;
    void ReadParameters(const std::vector<ServerPlayerParameter>& prms) override;

private:
    engine::Vector3 _startPos;
    engine::Vector3 _targetPos;
    float dist = 0.f;
};

// Texts of the stage and order parameter lists: floats in the shortest general form with up to
// seven significant digits and a point, whatever the locale; flags as "True" / "False".
std::string FloatToParamText(float value);
float ParamTextToFloat(std::string_view text);
// The value of a named parameter; "" when missing.
std::string_view FindParam(const std::vector<ServerPlayerParameter>& prms, std::string_view name);

} // namespace game
