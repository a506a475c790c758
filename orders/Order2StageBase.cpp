/*
 * Runs the timed stages an order is made of: the shared countdown and completion, the two walking
 * stages, and their saved records. Giving a walking stage its actor with timers on turns distance
 * and speed into a duration; Start then hands the stage to the actor, and Update counts the time
 * down until the stage completes. Completion first applies the stage's results to the actor and
 * its character, then tells the listeners. A saved stage is made from its class name, filled by
 * Deserialize, and given its actor without timers if the saved times are to stay.
 */
#include "orders/Order2StageBase.h"

#include <algorithm>
#include <charconv>

#include "core/statemachine/IStateMachine.h"
#include "data/orders/IOrder2.h"
#include "data/orders/IOrderData.h"
#include "data/records/CharacterData.h"
#include "data/saves/RecordClassNames.h"
#include "data/saves/RecordText.h"
#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"
#include "orders/Order2Building.h"
#include "orders/Order2Crafting.h"
#include "orders/Order2CustomAnimation.h"
#include "orders/Order2Mining.h"

namespace game {

// --- parameter texts --------------------------------------------------------------------------

std::string FloatToParamText(float value) {
    char buf[32];
    // Seven significant digits are kept, so 1234.5678 becomes "1234.568" and a value read back may
    // differ slightly. to_chars adds no terminating zero, hence the string is cut at res.ptr.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
    return std::string(buf, res.ptr);
}

float ParamTextToFloat(std::string_view text) {
    float value = 0.f;
    if (text.empty()) return 0.f;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "1.5x" stops at the x and reads as 0 with a warning, while
    // an empty text, as FindParam gives for a missing name, is 0 without one.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
        engine::Log::Warning("An order parameter is not a number: '" + std::string(text) + "'; it reads as 0");
        return 0.f;
    }
    return value;
}

// The view points into prms and is good only while that list lives unchanged. With duplicate names
// the first wins; a missing name looks the same as an empty value.
std::string_view FindParam(const std::vector<ServerPlayerParameter>& prms, std::string_view name) {
    for (const auto& p : prms) {
        if (p.Name == name) return p.Value;
    }
    return {};
}

// --- base -------------------------------------------------------------------------------------

Order2StageBase::Order2StageBase(StageType type, IOrderData* data, IOrder2* order)
    : _stageType(type), _data(data), _myOrder(order) {}

// The timer flag has no effect here; the walking stages override this to work out their duration
// from the actor.
void Order2StageBase::SetActor(IOrder2Actor* actor, bool) { _myActor = actor; }

// Swaps an actor already held; a stage without one stays without, and the times are left alone.
void Order2StageBase::ReplaceActor(IOrder2Actor* newActor) {
    if (_myActor) _myActor = newActor;
}

void Order2StageBase::SetTimes(float total) {
    _totalActionTime = std::max(total, 0.f);
    _lastActionTime = _totalActionTime;
}

void Order2StageBase::Update(float timeInterval) {
    if (started && !completed) {
        // With 0.4 s left, a step of 1 s gives 0 and completes the stage; the other 0.6 s is not
        // passed on. A step of 0 also completes a started stage that has no time left.
        _lastActionTime = std::max(_lastActionTime - timeInterval, 0.f);
        if (_lastActionTime <= 0.f) completed = true;
    }
    // Time running out is not enough while there is an actor: it is asked again at each Update
    // until it agrees. The completed flag stays set, so a further Update after that sends the
    // event again.
    if (completed && (!_myActor || _myActor->StageCompleted())) SendComplete();
}

void Order2StageBase::SendComplete() {
    OnCompletedStageActions(true);
    _onStageCompleted.Invoke(this);
}

bool Order2StageBase::Start() {
    // A stage already started, such as one loaded from a record, skips OnStartStage and its event,
    // but its actor is still told to start. If OnStartStage refuses, the stage stays unstarted.
    if (!started && !OnStartStage()) return false;
    started = true;
    if (_myActor) _myActor->StartStage(_myOrder, this);
    return true;
}

bool Order2StageBase::OnStartStage() {
    _onStageStarted.Invoke(this, true, StageFailType::Unknown);
    return true;
}

void Order2StageBase::Reset() {
    started = false;
    completed = false;
    _lastActionTime = _totalActionTime;
}

void Order2StageBase::CompleteNow() {
    completed = true;
    _lastActionTime = 0.f;
    // Skips the countdown and the actor's agreement. OnEndStage runs after the listeners, so a
    // listener must not destroy this stage during the event.
    SendComplete();
    OnEndStage();
}

// The cast gives null both for no actor and for an actor without a state machine, and then nothing
// is reset.
void Order2StageBase::RestoreAfterPause(float) {
    // Without it a character asked for the state it is already in (a walk, now to another
    // target) would keep walking where the state first sent it.
    if (auto* machine = dynamic_cast<IStateMachine*>(_myActor)) machine->ResetStateNow();
}

void Order2StageBase::OnCompletedStageActions(bool) {
    // Takes the actor from the order, not from the stage, and stores its position in the
    // character's record; overrides must move the actor before calling this.
    IOrder2Actor* actor = _myOrder ? _myOrder->MyActor() : nullptr;
    if (!actor || !_data) return;
    if (CharacterData* character = _data->GetCharacter(actor->ActorId())) character->ApplyDataFrom(actor->Position());
}

// Returns the time this stage could not use: 10 s against 4 s left gives 0 left and returns 6. The
// completed flag is untouched; the next Update of a started stage sets it.
float Order2StageBase::DecrementActionTime(float seconds) {
    float leftover = std::max(seconds - _lastActionTime, 0.f);
    _lastActionTime = std::max(_lastActionTime - seconds, 0.f);
    if (_myActor) _myActor->ResetLastActionTime(_lastActionTime);
    return leftover;
}

void Order2StageBase::ClearActionTime() {
    _lastActionTime = 0.f;
    if (_myActor) _myActor->ResetLastActionTime(0.f);
}

// The actor is not part of the record, so it has to be given to the stage again after loading.
ServerPlayerOrderStage2 Order2StageBase::Serialize() const {
    ServerPlayerOrderStage2 r;
    r.Class = std::string(ClassName());
    r.Type = static_cast<int>(_stageType);
    r.MyOrderId = _myOrder ? _myOrder->Id() : std::string();
    r.TotalActionTime = _totalActionTime;
    r.LastActionTime = _lastActionTime;
    r.Started = started;
    r.Completed = completed;
    WriteParameters(r.Parameters);
    return r;
}

void Order2StageBase::Deserialize(const ServerPlayerOrderStage2& record, IOrderData* data, IOrder2* order) {
    _data = data;
    _myOrder = order;
    _stageType = static_cast<StageType>(record.Type);
    // A damaged record must not give a stage that counts down from below zero or never ends.
    _totalActionTime = std::max(record.TotalActionTime, 0.f);
    _lastActionTime = std::max(record.LastActionTime, 0.f);
    started = record.Started;
    completed = record.Completed;
    ReadParameters(record.Parameters);
}

// The names must match what ClassName() writes into the records. An unknown name gives null, which
// the caller must handle; a stage that is made still needs Deserialize for its data, order and
// times.
std::unique_ptr<Order2StageBase> Order2StageBase::CreateOrderStageFromClass(std::string_view className) {
    namespace N = RecordClassNames;
    if (className == N::Order2StageMoveToTarget) return std::make_unique<Order2StageMoveToTarget>();
    if (className == N::Order2StageReturnToStorage) return std::make_unique<Order2StageReturnToStorage>();
    if (className == N::Order2StageCrafting) return std::make_unique<Order2StageCrafting>();
    if (className == N::Order2StageMining) return std::make_unique<Order2StageMining>();
    if (className == N::Order2StageBuilding) return std::make_unique<Order2StageBuilding>();
    if (className == N::Order2StageBuildingUpgrade) return std::make_unique<Order2StageBuildingUpgrade>();
    if (className == N::Order2StageCustomAnimation) return std::make_unique<Order2StageCustomAnimation>();
    engine::Log::Error("Cannot find order class type: " + std::string(className));
    return nullptr;
}

// --- walking ----------------------------------------------------------------------------------

namespace {

// A speed of 0 would make the walk endless; the actors never give one, a damaged effect might.
constexpr float kMinMoveSpeed = 0.01f;

float WalkTime(float distance, const IOrder2Actor& actor) {
    // A distance of 3 at speed 1.5 takes 2 s; at speed 0 the floor makes it 300 s.
    return distance / std::max(actor.GetMoveSpeed(), kMinMoveSpeed);
}

// How far a walk has come; a walk of no length counts as done.
float WalkFraction(float total, float remaining) {
    if (total <= 0.f) return 1.f;
    // With 4 s of 10 s remaining the fraction is 0.6. A record with more time remaining than its
    // total is held at 0, the start of the walk.
    return std::clamp((total - remaining) / total, 0.f, 1.f);
}

engine::Vector3 UnitOrZero(engine::Vector3 d) {
    float m = d.magnitude();
    // Points that nearly coincide have no usable direction; zero avoids dividing by a length of
    // about 0.
    return m <= 0.00001f ? engine::Vector3::zero() : d * (1.f / m);
}

} // namespace

Order2StageMoveToTarget::Order2StageMoveToTarget(IOrderData* data, IOrder2* order)
    : Order2StageBase(StageType::MoveToTarget, data, order) {}

std::string_view Order2StageMoveToTarget::ClassName() const { return RecordClassNames::Order2StageMoveToTarget; }

void Order2StageMoveToTarget::SetActor(IOrder2Actor* actor, bool updateTimers) {
    Order2StageBase::SetActor(actor, updateTimers);
    if (!actor || !updateTimers) return;
    // The walk starts where the actor stands now, so the target must be set before this call.
    // Without timers the start and times stay as they were, which keeps a loaded walk's progress.
    _startPos = actor->Position();
    SetTimes(WalkTime(engine::Vector3::Distance(_startPos, _targetPos), *actor));
}

void Order2StageMoveToTarget::OnCompletedStageActions(bool success) {
    // Must come before the base call, which stores the actor's position in the character's record.
    if (_myActor) _myActor->SetPosition(_targetPos);
    Order2StageBase::OnCompletedStageActions(success);
}

void Order2StageMoveToTarget::RestoreActorState() {
    if (!_myOrder || !_myActor) return;
    float f = WalkFraction(_totalActionTime, _lastActionTime);
    // Places the actor by elapsed time: from 0 to 10 with 4 s of 10 s left, it stands at 6.
    // StartStage is then called on the actor directly, so no started event is sent.
    _myActor->RestoreForOrder(_myOrder, _startPos + (_targetPos - _startPos) * f, std::nullopt);
    _myActor->StartStage(_myOrder, this);
}

void Order2StageMoveToTarget::RestoreAfterPause(float pauseSeconds) {
    Order2StageBase::RestoreAfterPause(pauseSeconds);
    // A mining order may have moved to another resource meanwhile.
    if (_myOrder) {
        // Only the target moves; the start and the times stay, so the remaining walk takes as long
        // as before.
        if (engine::Transform* target = _myOrder->TargetView()) _targetPos = target->position();
    }
}

void Order2StageMoveToTarget::WriteParameters(std::vector<ServerPlayerParameter>& prms) const {
    prms.push_back({"target_pos", VectorToRecordText(_targetPos)});
    prms.push_back({"start_pos", VectorToRecordText(_startPos)});
}

void Order2StageMoveToTarget::ReadParameters(const std::vector<ServerPlayerParameter>& prms) {
    _targetPos = RecordTextToVector(FindParam(prms, "target_pos"));
    _startPos = RecordTextToVector(FindParam(prms, "start_pos"));
}

Order2StageReturnToStorage::Order2StageReturnToStorage(IOrderData* data, IOrder2* order)
    : Order2StageBase(StageType::ReturnToStorage, data, order) {}

std::string_view Order2StageReturnToStorage::ClassName() const { return RecordClassNames::Order2StageReturnToStorage; }

void Order2StageReturnToStorage::Setup(engine::Vector3 resPos, engine::Vector3 storagePos) {
    _startPos = resPos;
    // Stops 1.5 short of the storage on the resource's side: from 0 to a storage at 10, the target
    // and the distance are both 8.5.
    _targetPos = storagePos - UnitOrZero(storagePos - resPos) * 1.5f;
    dist = engine::Vector3::Distance(_startPos, _targetPos);
}

void Order2StageReturnToStorage::SetActor(IOrder2Actor* actor, bool updateTimers) {
    Order2StageBase::SetActor(actor, updateTimers);
    // The duration comes from the distance found in Setup, not from where the actor stands, so
    // Setup must come first.
    if (actor && updateTimers) SetTimes(WalkTime(dist, *actor));
}

void Order2StageReturnToStorage::OnCompletedStageActions(bool success) {
    if (_myActor) _myActor->SetPosition(_targetPos);
    Order2StageBase::OnCompletedStageActions(success);
}

void Order2StageReturnToStorage::RestoreActorState() {
    if (!_myOrder || !_myActor) return;
    float f = WalkFraction(_totalActionTime, _lastActionTime);
    _myActor->RestoreForOrder(_myOrder, _startPos + (_targetPos - _startPos) * f, std::nullopt);
    _myActor->StartStage(_myOrder, this);
}

void Order2StageReturnToStorage::WriteParameters(std::vector<ServerPlayerParameter>& prms) const {
    prms.push_back({"target_pos", VectorToRecordText(_targetPos)});
    prms.push_back({"start_pos", VectorToRecordText(_startPos)});
    // Saved because SetActor needs it to time the walk, and loading does not work it out again
    // from the two positions.
    prms.push_back({"distance", FloatToParamText(dist)});
}

void Order2StageReturnToStorage::ReadParameters(const std::vector<ServerPlayerParameter>& prms) {
    // A missing, unreadable or negative distance becomes 0, which gives a walk of no length if the
    // timers are set from it.
    dist = std::max(ParamTextToFloat(FindParam(prms, "distance")), 0.f);
    _targetPos = RecordTextToVector(FindParam(prms, "target_pos"));
    _startPos = RecordTextToVector(FindParam(prms, "start_pos"));
}

} // namespace game
