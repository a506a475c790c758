/*
 * Sends a character to a camp object to play a timed work animation, for two kinds of order: a
 * custom object's change of state and the van upgrade. Both build the same pair of stages, a walk
 * to the contact point and an Order2StageCustomAnimation there, and differ in what finishing does.
 * Each order keeps the object's id in _secondId beside the view reference. After a load that id
 * lets FindAgain locate the object, and only then is the actor restored.
 */
#include "orders/Order2CustomAnimation.h"

#include "data/orders/IOrderData.h"
#include "data/orders/IOrderTargets.h"
#include "data/saves/RecordClassNames.h"
#include "data/saves/RecordText.h"
#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"
#include "engine/text/Numbers.h"
#include "orders/Order2Building.h"

namespace game {

namespace {

// A missing object or contact point gives a default vector, so both Setup methods can call this
// without checking first.
engine::Vector3 PointPosition(const ICustomObjectView* obj) {
    engine::Transform* tr = obj ? obj->ContactTr() : nullptr;
    return tr ? tr->position() : engine::Vector3();
}

// Reads the same transform as PointPosition, so the place and the facing of the work belong
// together.
engine::Vector3 PointRotation(const ICustomObjectView* obj) {
    engine::Transform* tr = obj ? obj->ContactTr() : nullptr;
    return tr ? tr->eulerAngles() : engine::Vector3();
}

} // namespace

// --- stage ------------------------------------------------------------------------------------

Order2StageCustomAnimation::Order2StageCustomAnimation(IOrderData* data, IOrder2* order)
    : Order2StageBase(StageType::CustomAnimation, data, order) {}

std::string_view Order2StageCustomAnimation::ClassName() const { return RecordClassNames::Order2StageCustomAnimation; }

// Unpacks the state info into the plain overload below. The stage keeps the object's id, not the
// view, so it has no pointer to rebind after a load.
void Order2StageCustomAnimation::Setup(const ICustomObjectView* customObject, const CustomObjectStateInfo& stateInfo,
                                       engine::Vector3 pos, engine::Vector3 rot) {
    Setup(customObject ? customObject->Id() : std::string(), stateInfo.AniName, stateInfo.AniFlagDisableTrigger,
          stateInfo.ReqEquipment, pos, rot, stateInfo.AniTime);
}

// Takes plain values so that an order without a CustomObjectStateInfo, such as the van upgrade,
// can use the stage too.
void Order2StageCustomAnimation::Setup(std::string customObjId, std::string aniName, bool aniFlagDisableTrigger,
                                       EquipmentType reqEquipment, engine::Vector3 pos, engine::Vector3 rot, float actionTime) {
    _customObjId = std::move(customObjId);
    _aniName = std::move(aniName);
    _aniFlagDisableTrigger = aniFlagDisableTrigger;
    _reqEquipment = reqEquipment;
    _pos = pos;
    _rot = rot;
    // The animation lasts as long as the object says, whoever plays it.
    SetTimes(actionTime);
}

bool Order2StageCustomAnimation::OnStartStage() {
    // Checked before the base start, so a stage refused for its tool never begins.
    // EquipmentType::Nothing passes; Hammer needs a hammer that still has wear left.
    if (!ActorWearsWorkingTool(_data, _myOrder, _reqEquipment)) {
        _onStageStarted.Invoke(this, false, StageFailType::NoTool);
        return false;
    }
    return Order2StageBase::OnStartStage();
}

// Both pointers are needed: the actor is told which order it is restored for, and then takes the
// saved place and the stage's clock.
void Order2StageCustomAnimation::RestoreActorState() {
    if (!_myOrder || !_myActor) return;
    _myActor->RestoreForOrder(_myOrder, _pos, _rot);
    _myActor->ResetLastActionTime(_lastActionTime);
}

// The keys and text forms must match ReadParameters. The slot is written as its enum number, so
// renumbering EquipmentType would change what old saves mean. The action time is not among these
// values.
void Order2StageCustomAnimation::WriteParameters(std::vector<ServerPlayerParameter>& prms) const {
    prms.push_back({"custom_object_id", _customObjId});
    prms.push_back({"ani_name", _aniName});
    prms.push_back({"req_equipment", std::to_string(static_cast<int>(_reqEquipment))});
    prms.push_back({"ani_flag_disable_trigger", _aniFlagDisableTrigger ? "True" : "False"});
    prms.push_back({"pos", VectorToRecordText(_pos)});
    prms.push_back({"rot", VectorToRecordText(_rot)});
}

void Order2StageCustomAnimation::ReadParameters(const std::vector<ServerPlayerParameter>& prms) {
    _customObjId = std::string(FindParam(prms, "custom_object_id"));
    _aniName = std::string(FindParam(prms, "ani_name"));
    // A slot number that is not known reads as no equipment, and the stage then starts without a
    // tool check.
    _reqEquipment = EquipmentFromParam(FindParam(prms, "req_equipment"));
    std::string_view flag = FindParam(prms, "ani_flag_disable_trigger");
    // WriteParameters writes "True"; lower-case "true" is accepted as well. Other text, "1" for
    // instance, reads as false.
    _aniFlagDisableTrigger = flag == "True" || flag == "true";
    _pos = RecordTextToVector(FindParam(prms, "pos"));
    _rot = RecordTextToVector(FindParam(prms, "rot"));
}

// --- custom animation order -------------------------------------------------------------------

Order2CustomAnimation::Order2CustomAnimation(IOrderData* data) : Order2Base(data) { _orderType = Order2Type::CustomAnimation; }

Order2CustomAnimation::Order2CustomAnimation() { _orderType = Order2Type::CustomAnimation; }

std::string_view Order2CustomAnimation::ClassName() const { return RecordClassNames::Order2CustomAnimation; }

// Copies what the order needs out of stateInfo, so finishing does not have to look at the state
// again. A null object leaves an empty id and default positions.
void Order2CustomAnimation::Setup(const ICustomObjectView* obj, const CustomObjectStateInfo& stateInfo) {
    customObject = obj;
    _secondId = obj ? obj->Id() : std::string();
    nextState = stateInfo.NextState;

    auto walk = std::make_unique<Order2StageMoveToTarget>(_data, this);
    walk->Setup(PointPosition(obj));
    auto work = std::make_unique<Order2StageCustomAnimation>(_data, this);
    // The work uses the same contact point as the walk, so the character plays the animation where
    // it arrived.
    work->Setup(obj, stateInfo, PointPosition(obj), PointRotation(obj));
    AddStage(std::move(walk));
    AddStage(std::move(work));

    // ReqItems are what the work uses up and TakeItems what it yields.
    _usedItems = stateInfo.ReqItems;
    _takedItems = stateInfo.TakeItems;
    _requiredEquipment = stateInfo.ReqEquipment;
    _toolDamage = static_cast<float>(stateInfo.ToolDamage);
    SaveIcon(stateInfo.ContactIcon);
    LookUpRequiredEquipmentIcon();
    actionParameters = stateInfo._actionParameters;
    // The order starts before its first stage, index 0, and waits for an actor.
    stageIndex = -1;
    _state = Order2State::WaitingActor;
}

// On null both the held reference and the actor stay untouched, since the return comes before the
// shared restore.
void Order2CustomAnimation::RestoreCustomObject(const ICustomObjectView* obj) {
    if (!obj) {
        engine::Log::Error("Cannot find custom object. Id: " + _secondId);
        return;
    }
    customObject = obj;
    RestoreActorStateBase();
}

namespace {

// The object an order holds, else the one of that id in the camp; none to look in: null, and
// the caller keeps what it has.
const ICustomObjectView* FindAgain(const OrderTargetRef<const ICustomObjectView>& held, IOrderData* data, const std::string& id,
                                   bool& looked) {
    // Tells two null results apart: false means there was no finder to ask, true with a null
    // result means the camp has no object of that id.
    looked = false;
    // A view still held wins, and the camp is not searched.
    if (const ICustomObjectView* obj = held.Get()) {
        looked = true;
        return obj;
    }
    IOrderTargetFinder* finder = data ? data->OrderTargetFinder() : nullptr;
    if (!finder) return nullptr;
    looked = true;
    return finder->FindCustomObjectView(id);
}

} // namespace

void Order2CustomAnimation::RestoreActorState() {
    bool looked = false;
    const ICustomObjectView* obj = FindAgain(customObject, _data, _secondId, looked);
    // After a search the result goes on even when null, so that RestoreCustomObject logs the
    // missing id. Without a finder the actor is restored and the object stays unbound.
    if (looked) RestoreCustomObject(obj);
    else RestoreActorStateBase();
}

// The length of the pause is not used and the base version is not called. The current stage puts
// its actor back, and listeners are told through _onChangeActor.
void Order2CustomAnimation::ResetOrCompleteAfterPause(float) {
    if (IOrder2Stage* stage = CurrentStage()) stage->RestoreActorState();
    _onChangeActor.Invoke(this);
}

// The target is the object itself, while GetContactTransform gives the point where the character
// stands. Both are null while no object is bound.
engine::Transform* Order2CustomAnimation::GetTargetView() const {
    const ICustomObjectView* obj = customObject.Get();
    return obj ? obj->ObjectTransform() : nullptr;
}

engine::Transform* Order2CustomAnimation::GetContactTransform() const {
    const ICustomObjectView* obj = customObject.Get();
    return obj ? obj->ContactTr() : nullptr;
}

// The title is asked of the object at each call, so it follows the object's present state;
// "Unknown" stands in while none is bound.
std::string Order2CustomAnimation::GetOrderTypeProcessTitleTextId() const {
    const ICustomObjectView* obj = customObject.Get();
    return obj ? obj->ActualOrderProcessTitleTextId() : "Unknown";
}

void Order2CustomAnimation::OnKindFinishActions() {
    // Works by id, so no bound view is needed. State 0 is a real state: 0 or 2 is passed on, while
    // -1 leaves the object unchanged.
    if (_data && nextState >= 0) _data->ChangeCustomObjectState(_secondId, nextState);
}

void Order2CustomAnimation::WriteParameters(std::vector<ServerPlayerParameter>& prms) const {
    prms.push_back({"next_state", std::to_string(nextState)});
}

// "3" gives state 3. Text that does not parse must set -1 explicitly, because the field's default
// of 0 would count as a state to move to.
void Order2CustomAnimation::ReadParameters(const std::vector<ServerPlayerParameter>& prms) {
    std::string_view text = FindParam(prms, "next_state");
    if (std::optional<int> value = engine::ParseInt(text)) {
        nextState = *value;
    } else {
        // Completing would move the object to a state nobody chose; the order keeps it where it is.
        engine::Log::Error("Custom object order " + _id + " names no next state: '" + std::string(text) + "'");
        nextState = -1;
    }
}

// --- van upgrade order ------------------------------------------------------------------------

Order2VanUpgrade::Order2VanUpgrade(IOrderData* data) : Order2Base(data) { _orderType = Order2Type::VanUpgrade; }

Order2VanUpgrade::Order2VanUpgrade() { _orderType = Order2Type::VanUpgrade; }

std::string_view Order2VanUpgrade::ClassName() const { return RecordClassNames::Order2VanUpgrade; }

// Animation, tool and wear are fixed here; only the items, the time and the icon come from the
// caller.
void Order2VanUpgrade::Setup(const ICustomObjectView* van, std::vector<ItemPtr> reqItems, float actionTime, std::string icon) {
    vanObj = van;
    _secondId = van ? van->Id() : std::string();
    iconPath = std::move(icon);

    auto walk = std::make_unique<Order2StageMoveToTarget>(_data, this);
    walk->Setup(PointPosition(van));
    auto work = std::make_unique<Order2StageCustomAnimation>(_data, this);
    // Passes _secondId, so the id has to be set before this line.
    work->Setup(_secondId, "Building", true, EquipmentType::Hammer, PointPosition(van), PointRotation(van), actionTime);
    AddStage(std::move(walk));
    AddStage(std::move(work));

    _usedItems = std::move(reqItems);
    // The upgrade yields no items and carries no action parameters, so both are emptied rather
    // than left from an earlier Setup.
    _takedItems.clear();
    _requiredEquipment = EquipmentType::Hammer;
    _toolDamage = 5.f;
    LookUpRequiredEquipmentIcon();
    actionParameters.reset();
    stageIndex = -1;
    _state = Order2State::WaitingActor;
}

// The reference is set before the shared restore, so the van is bound by the time the actor is
// restored.
void Order2VanUpgrade::RestoreVan(const ICustomObjectView* van) {
    if (!van) {
        engine::Log::Error("Cannot find custom object. Id: " + _secondId);
        return;
    }
    vanObj = van;
    RestoreActorStateBase();
}

void Order2VanUpgrade::RestoreActorState() {
    bool looked = false;
    const ICustomObjectView* van = FindAgain(vanObj, _data, _secondId, looked);
    // The same choice as in Order2CustomAnimation: a failed search is logged by RestoreVan, and a
    // missing finder still restores the actor.
    if (looked) RestoreVan(van);
    else RestoreActorStateBase();
}

// Unlike the custom animation order, this one passes the pause on to the base, after the stage has
// put the actor back.
void Order2VanUpgrade::ResetOrCompleteAfterPause(float pauseInterval) {
    if (IOrder2Stage* stage = CurrentStage()) stage->RestoreActorState();
    Order2Base::ResetOrCompleteAfterPause(pauseInterval);
}

engine::Transform* Order2VanUpgrade::GetTargetView() const {
    const ICustomObjectView* van = vanObj.Get();
    return van ? van->ObjectTransform() : nullptr;
}

engine::Transform* Order2VanUpgrade::GetContactTransform() const {
    const ICustomObjectView* van = vanObj.Get();
    return van ? van->ContactTr() : nullptr;
}

// The result is recorded through the order data without an id or a state number, so it does not
// depend on the view being bound.
void Order2VanUpgrade::OnKindFinishActions() {
    if (_data) _data->SetVanUpgrade();
}

} // namespace game
