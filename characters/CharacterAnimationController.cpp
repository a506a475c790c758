/*
 * Turns requests for work, meals and looks into animator parameters and layer weights, and reports
 * the end of cooking, meals and bring-backs through callbacks. Mining, building, crafting and
 * cooking run as coroutines, the newest of which is held in _routine. StopTracked ends that one
 * before its closing steps, so whoever stops it has to clear the parameters itself. Meals use a
 * delayed call instead, and a bring-back waits for an event of the action handler, with a delayed
 * call as its fallback. The looks and the routines change parameters through SetBool, which also
 * copes with triggers.
 */
#include "characters/CharacterAnimationController.h"

#include <algorithm>
#include <array>

#include "characters/AnimationActionHandler.h"
#include "data/items/ItemEnums.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/async/Task.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

namespace game {

namespace {

// Animator parameter ids, hashed once.
struct Ids {
    int PickItem = engine::Animator::StringToHash("PickItem");
    int PlaceItem = engine::Animator::StringToHash("PlaceItem");
    int CuttingTree = engine::Animator::StringToHash("CuttingTree");
    int Mining = engine::Animator::StringToHash("Mining");
    int CarryingBucket = engine::Animator::StringToHash("CarryingBucket");
    int CarryingSpear = engine::Animator::StringToHash("CarryingSpear");
    int ExtractWater = engine::Animator::StringToHash("ExtractWater");
    int FightFire = engine::Animator::StringToHash("FightFire");
    int Building = engine::Animator::StringToHash("Building");
    int BuildingIsOver = engine::Animator::StringToHash("BuildingIsOver");
    int Snipping = engine::Animator::StringToHash("Snipping");
    int Wounded = engine::Animator::StringToHash("Wounded");
    int Hungry = engine::Animator::StringToHash("Hungry");
    int Eating = engine::Animator::StringToHash("Eating");
    int Cooking = engine::Animator::StringToHash("Cooking");
    int Attacking = engine::Animator::StringToHash("Attacking");
    // CraftingId indexes this array with the numeric value of CraftingType, so the order here has
    // to follow that enum. An id is the hash of the exact spelling: a string changed here no
    // longer finds the same animator parameter.
    std::array<int, kCraftingTypeCount> CraftingIds = {
        engine::Animator::StringToHash("Crafting"), engine::Animator::StringToHash("CraftingClothes"),
        engine::Animator::StringToHash("CraftingWeapon"), engine::Animator::StringToHash("CratingMeatCutting")};
};

// The table is built on the first call, and later calls share it.
const Ids& ids() {
    static const Ids instance;
    return instance;
}

// Seconds that "BuildingIsOver" stays on after ClearActiveAnimations before it is switched off
// again.
constexpr double kBuildingIsOverResetDelay = 1.0;
constexpr double kBuildingStopDelay = 2.0;
constexpr double kTriggerOffDelay = 0.3;
constexpr double kHungryToolDelay = 0.4;
// Seconds that BuildingRoutine holds "Building" on; they count as part of the requested building
// time.
constexpr double kBuildingStartPhase = 0.5;
constexpr double kBringBackSpare = 0.5;      // beyond the clip's length before giving up on its event
constexpr double kBringBackDefaultWait = 2.0;  // when the clip's length is unknown

// The prop events carry a plain int, and the tool's enum value serves as that index.
int PropOf(EquipmentType type) { return static_cast<int>(type); }

} // namespace

// looks

void CharacterAnimationController::SetIsCarrying(bool value) {
    // The flag is recorded even when there is no animator or no such layer, so IsCarrying answers
    // with what was asked for, not with what is shown. The other looks keep their flags the same
    // way.
    _isCarrying = value;
    SetLayerWeight(_carryingLayerIndex, value);
}

void CharacterAnimationController::SetIsEating(bool value) {
    _isEating = value;
    SetBool(ids().Eating, value);
    // Eating needs both the bool and the layer weight, while carrying is shown by its layer alone.
    SetLayerWeight(_eatingLayerIndex, value);
}

void CharacterAnimationController::SetIsCarryingBucket(bool value) {
    _isCarryingBucket = value;
    SetBool(ids().CarryingBucket, value);
}

void CharacterAnimationController::SetIsCarryingSpear(bool value) {
    _isCarryingSpear = value;
    SetBool(ids().CarryingSpear, value);
}

void CharacterAnimationController::SetIsWounded(bool value) {
    _isWounded = value;
    SetBool(ids().Wounded, value);
}

void CharacterAnimationController::SetIsHungry(bool value) {
    _isHungry = value;
    SetBool(ids().Hungry, value);
}

// work animations

void CharacterAnimationController::ClearActiveAnimations() {
    // The routine goes first: left running, it would wake after the reset and carry out its
    // closing steps on top of whatever plays by then. A callback it still held does not run.
    StopTracked();
    if (disp) CancelCall(disp);
    disp = 0;
    SetIsCarrying(false);
    SetIsEating(false);
    SetIsCarryingBucket(false);
    SetIsCarryingSpear(false);
    SetIsWounded(false);
    SetIsHungry(false);
    const Ids& id = ids();
    for (int b : {id.PickItem, id.CuttingTree, id.Mining, id.CarryingBucket, id.CarryingSpear, id.ExtractWater,
                  id.FightFire, id.Building, id.Snipping, id.Cooking, id.Attacking}) {
        // Some of these ids may be triggers in the controller; SetBool then drops the pending
        // trigger instead of writing a bool.
        SetBool(b, false);
    }
    for (int b : id.CraftingIds) SetBool(b, false);
    // "BuildingIsOver" is only pulsed here: on now, and off again by the delayed call one second
    // later.
    SetBool(id.BuildingIsOver, true);
    ResetBuildingIsOverLater();
}

// Pairs each kind of tool work with its animator parameter and the prop to show; MiningRoutine
// does the rest. The seconds count from the moment the tool appears, not from this call.
void CharacterAnimationController::PlayResourceMiningAnimation(MiningType miningType, float seconds) {
    const Ids& id = ids();
    switch (miningType) {
        case MiningType::UsingAxe:
            StartTracked(MiningRoutine(this, id.CuttingTree, PropOf(EquipmentType::Axe), seconds));
            break;
        case MiningType::UsingScissors:
            StartTracked(MiningRoutine(this, id.Snipping, PropOf(EquipmentType::Scissors), seconds));
            break;
        case MiningType::Hunting:
            StartTracked(MiningRoutine(this, id.Attacking, PropOf(EquipmentType::Spear), seconds));
            break;
        case MiningType::UsingPick:
            StartTracked(MiningRoutine(this, id.Mining, PropOf(EquipmentType::Pick), seconds));
            break;
        // No routine starts for this type, and one that is already tracked carries on.
        case MiningType::TakeFromGround:
            break;
    }
}

void CharacterAnimationController::StopMiningAnimation() {
    // A stopped routine can't clear its own parameter any more, so the possible work parameters
    // are all cleared below.
    StopTracked();
    const Ids& id = ids();
    for (int b : {id.PickItem, id.CuttingTree, id.Mining, id.Snipping, id.ExtractWater, id.FightFire, id.Attacking}) {
        SetBool(b, false);
    }
}

void CharacterAnimationController::PlayBuildingAnimation(float seconds) { StartTracked(BuildingRoutine(this, seconds)); }

void CharacterAnimationController::StopBuildingAnimation() {
    // Nothing changes for the first two seconds; the routine is stopped and the parameters are
    // switched only when the call fires.
    CallLater("StopBuildingAnimation", kBuildingStopDelay, [this] {
        StopTracked();
        SetBool(ids().Building, false);
        SetBool(ids().BuildingIsOver, true);
    });
}

void CharacterAnimationController::PlayCraftingAnimation(float seconds, CraftingType craftingType) {
    const int id = CraftingId(craftingType);
    // 0 is CraftingId's answer for a type outside the table; nothing is started for it.
    if (id == 0) return;
    StartTracked(TimedRoutine(this, id, seconds, nullptr));
}

void CharacterAnimationController::PlayCookingAnimation(float seconds, std::function<void()> callback) {
    // The callback belongs to the routine and runs once the time is up. If StopTracked ends the
    // routine earlier, it is not called.
    StartTracked(TimedRoutine(this, ids().Cooking, seconds, std::move(callback)));
}

void CharacterAnimationController::PlayEatingAnimation(float seconds, std::function<void()> callback) {
    // Stored in a member, not in the delayed call, so that StopEating can run it too when the meal
    // is cut short.
    eatingCallback = std::move(callback);
    SetIsEating(true);
    // A meal started while another was pending ends at its own time, not at the older one's.
    if (_eatingEnd) CancelCall(_eatingEnd);
    // A negative duration counts as zero. The id is cleared inside the call because the call has
    // already fired and there is nothing left to cancel.
    _eatingEnd = CallLater("StopEating", std::max(0.f, seconds), [this] {
        _eatingEnd = 0;
        StopEating();
    });
}

// Ends a meal, whether its time is up or it is interrupted, and runs the callback in both cases.
// With no meal pending it just switches the eating look off, so it can be called repeatedly.
void CharacterAnimationController::StopEating() {
    if (_eatingEnd) CancelCall(_eatingEnd);
    _eatingEnd = 0;
    SetIsEating(false);
    if (eatingCallback) {
        StopTracked();
        // The member is emptied before the call, so a callback that starts another meal can store
        // a new one without having it wiped afterwards.
        auto callback = std::move(eatingCallback);
        eatingCallback = nullptr;
        callback();
    }
}

void CharacterAnimationController::PlayCustomAnimation(const std::string& name, bool triggerOff) {
    if (!_animator) return;
    // Some camp work names a loop of the animator ("Building", "Snipping"), held by a bool until
    // the work's end clears every animation; the others are one-shot clips started by a trigger.
    const std::shared_ptr<const engine::AnimatorController>& controller = _animator->controller();
    // Without a controller, or with a name it doesn't know, the index is -1 and the name is
    // treated as a trigger.
    const int index = controller ? controller->FindParameter(name) : -1;
    if (index >= 0 && controller->parameters()[static_cast<size_t>(index)].type == engine::AnimatorParameterType::Bool) {
        _animator->SetBool(name, true);
        return;
    }
    _animator->SetTrigger(name);
    if (triggerOff) {
        // Drops the trigger after 0.3 seconds if no transition has taken it by then, so it can't
        // start the clip much later.
        CallLater("ResetCustomTrigger", kTriggerOffDelay, [this, name] {
            if (_animator) _animator->ResetTrigger(name);
        });
    }
}

void CharacterAnimationController::PlayCollectAnimation() {
    // With a bucket in hand, collecting means drawing water; otherwise the item is picked up.
    PlayAnimation(_isCarryingBucket ? ids().ExtractWater : ids().PickItem);
}

// Plays the placing clip, or the pouring one when a bucket is carried, and keeps the callback
// until FinishBringBack. Either the handler's event or the fallback call gets there, whichever
// comes first.
void CharacterAnimationController::PlayBringBackAnimation(std::function<void()> callback) {
    const char* trigger = "PlaceItem";
    if (_isCarryingBucket) {
        trigger = "FightFire";
        // The bucket flag chooses the clip, so it has to be read before the next line clears it.
        PlayAnimation(ids().FightFire);
        SetIsCarryingBucket(false);
    } else {
        PlayAnimation(ids().PlaceItem);
    }
    _bringBackCallback = std::move(callback);
    if (!_actionHandler) {
        engine::Log::Error("CharacterAnimationController: no animation action handler on " + GetName() +
                           "; the bring-back ends at once");
        FinishBringBack();
        return;
    }
    // The flag keeps the listener from being added twice when a second bring-back starts before
    // the first has ended.
    if (!_listensToBringBack) {
        _actionHandler->OnBringBackAction.Add(this, &CharacterAnimationController::OnBringBackAction);
        _listensToBringBack = true;
    }
    // The wait is taken from the first layer that has a state named like the trigger. A clip of
    // 1.2 seconds gives 1.2 + 0.5 = 1.7 seconds; with no controller or no such state it stays at 2
    // seconds.
    double wait = kBringBackDefaultWait;
    if (_animator && _animator->controller()) {
        const auto& controller = *_animator->controller();
        for (size_t layer = 0; layer < controller.layers().size(); ++layer) {
            const int state = controller.FindState(static_cast<int>(layer), trigger);
            if (state >= 0) {
                wait = controller.layers()[layer].states[static_cast<size_t>(state)].length + kBringBackSpare;
                break;
            }
        }
    }
    if (_bringBackFallback) CancelCall(_bringBackFallback);
    // Capturing the bare pointer works because it points to a string literal, which lives as long
    // as the program.
    _bringBackFallback = CallLater("BringBackFallback", wait, [this, trigger] {
        _bringBackFallback = 0;
        engine::Log::Warning(std::string("CharacterAnimationController: no bring-back event after \"") + trigger +
                             "\" on " + GetName());
        FinishBringBack();
    });
}

void CharacterAnimationController::OnBringBackAction() { FinishBringBack(); }

// The common end of a bring-back. It cancels the fallback and removes the listener first, so that
// the other way of ending can't run the callback a second time.
void CharacterAnimationController::FinishBringBack() {
    if (_bringBackFallback) CancelCall(_bringBackFallback);
    _bringBackFallback = 0;
    if (_listensToBringBack && _actionHandler) {
        _actionHandler->OnBringBackAction.Remove(this, &CharacterAnimationController::OnBringBackAction);
    }
    _listensToBringBack = false;
    // Moved out before it is called, since the callback may start the next bring-back and store
    // its own.
    auto callback = std::move(_bringBackCallback);
    _bringBackCallback = nullptr;
    if (callback) callback();
}

// routines

engine::Task<void> CharacterAnimationController::TimedRoutine(engine::Ref<CharacterAnimationController> self,
                                                              int animationId, float seconds,
                                                              std::function<void()> callback) {
    // Switched off first, because an earlier building or a reset may have left it on.
    self->SetBool(ids().BuildingIsOver, false);
    self->SetBool(animationId, true);
    co_await engine::WaitSeconds(seconds);
    // The component may have been destroyed during the wait. The routine is static and holds a
    // Ref, which can be tested here, where a plain this pointer could not.
    if (!self) co_return;
    self->SetBool(animationId, false);
    if (callback) callback();
}

engine::Task<void> CharacterAnimationController::MiningRoutine(engine::Ref<CharacterAnimationController> self,
                                                               int animationId, int propIndex, float seconds) {
    // Remembered so the hungry pose can return after the work. For a hungry character and 3
    // seconds of work the tool appears at 0.4 and goes away at 3.4; otherwise it is there from 0
    // to 3.
    const bool wasHungry = self->_isHungry;
    self->SetIsHungry(false);
    self->SetBool(ids().BuildingIsOver, false);
    self->SetBool(animationId, true);
    // A hungry character first drops its hungry pose; the tool appears once the hands are free.
    if (wasHungry) co_await engine::WaitSeconds(kHungryToolDelay);
    if (!self) co_return;
    if (self->_actionHandler) self->_actionHandler->OnPropActivation.Invoke(propIndex);
    co_await engine::WaitSeconds(seconds);
    if (!self) co_return;
    self->SetIsHungry(wasHungry);
    self->SetBool(animationId, false);
    if (self->_actionHandler) self->_actionHandler->OnPropDeactivation.Invoke(propIndex);
}

// "Building" is on for the first half second only, and "BuildingIsOver" comes on at the end. With
// 3 seconds the waits are 0.5 and 2.5.
engine::Task<void> CharacterAnimationController::BuildingRoutine(engine::Ref<CharacterAnimationController> self,
                                                                 float seconds) {
    self->SetBool(ids().Building, true);
    self->SetBool(ids().BuildingIsOver, false);
    co_await engine::WaitSeconds(kBuildingStartPhase);
    if (!self) co_return;
    self->SetBool(ids().Building, false);
    // For less than half a second the rest would be negative, so it is held at zero: a request of
    // 0.2 seconds ends after 0.5.
    co_await engine::WaitSeconds(std::max(0.0, static_cast<double>(seconds) - kBuildingStartPhase));
    if (!self) co_return;
    self->SetBool(ids().Building, false);
    self->SetBool(ids().BuildingIsOver, true);
}

// StopTracked and IsAnimationRoutineRunning look only at the handle stored here, so they know
// about the newest routine and no earlier one.
void CharacterAnimationController::StartTracked(engine::Task<void> routine) {
    // The routine replaces the tracked one without stopping it: an earlier timed animation still
    // ends its own look and runs its own callback.
    _routine = StartRoutine(std::move(routine));
}

void CharacterAnimationController::StopTracked() {
    if (_routine) StopRoutine(_routine);
}

// helpers

int CharacterAnimationController::CraftingId(CraftingType type) {
    const int index = static_cast<int>(type);
    // The type is checked before it is used as an index, so a value outside the enum gives 0
    // instead of reading past the array.
    if (index < 0 || index >= kCraftingTypeCount) return 0;
    return ids().CraftingIds[static_cast<size_t>(index)];
}

void CharacterAnimationController::SetBool(int id, bool value) {
    if (!_animator) return;
    // The one-shot animations (picking up, placing, drawing water, putting out fire) are triggers;
    // clearing them means dropping a trigger that has not been taken yet.
    const auto& controller = _animator->controller();
    // The parameter's type is looked up on each call, so the same id may be a bool in one
    // controller and a trigger in another. An id that isn't found goes on to the plain SetBool
    // below.
    const int index = controller ? controller->FindParameterByHash(id) : -1;
    if (index >= 0 && controller->parameters()[static_cast<size_t>(index)].type == engine::AnimatorParameterType::Trigger) {
        if (value) _animator->SetTrigger(id);
        else _animator->ResetTrigger(id);
        return;
    }
    _animator->SetBool(id, value);
}

void CharacterAnimationController::SetLayerWeight(int layer, bool shown) {
    if (!_animator) return;
    // A model with fewer layers just doesn't show the look: with one layer in all, the default
    // carrying index 1 is ignored.
    if (layer < 0 || layer >= _animator->layerCount()) return;
    _animator->SetLayerWeight(layer, shown ? 1.f : 0.f);
}

void CharacterAnimationController::ResetBuildingIsOverLater() {
    // A pending reset is replaced, so the second counts from the latest request.
    if (disp) CancelCall(disp);
    disp = CallLater("ResetBuildingIsOver", kBuildingIsOverResetDelay, [this] {
        disp = 0;
        SetBool(ids().BuildingIsOver, false);
    });
}

// engine

void CharacterAnimationController::OnCreate() {
    AnimationControllerBase::OnCreate();
    // A handler that is already set is kept; the search only fills an empty reference.
    if (!_actionHandler) _actionHandler = GetComponentInChildren<AnimationActionHandler>(true);
}

// A meal ends as soon as the object is switched off, and its callback runs then, so whoever waits
// for it is not left hanging.
void CharacterAnimationController::OnDeactivate() { StopEating(); }

void CharacterAnimationController::OnDestroyed() {
    if (disp) CancelCall(disp);
    disp = 0;
}

void CharacterAnimationController::Reflect(engine::Fields& f) {
    AnimationControllerBase::Reflect(f);
    f("_actionHandler", _actionHandler);
    f("_carryingLayerIndex", _carryingLayerIndex);
    f("_eatingLayerIndex", _eatingLayerIndex);
}

} // namespace game
