/*
 * Gives a camp character its scene body and lets orders drive it as an actor. StartStage turns a
 * stage into a requested state; the state reports back through CompleteCurrentStage, and the order
 * moves on only if this character is still its actor. SetStatus records availability and, except
 * for InAction, asks for Idle. Data() supplies the record behind the formulas and status bubbles;
 * it needs the player logic and an id, so Setup and OnActivate both lead to WakeWithRecord.
 * Carrying loot takes precedence: meanwhile the status reads StorageIsFull and SetStatus leaves
 * movement and state alone.
 */
#include "characters/CharacterView.h"

#include <algorithm>
#include <cmath>

#include "characters/AnimationActionHandler.h"
#include "characters/CharacterAnimationController.h"
#include "characters/CharacterMovement.h"
#include "characters/CharacterPropActivator.h"
#include "characters/CharacterStateBase.h"
#include "characters/IMiningTarget.h"
#include "core/CharacterStatusType.h"
#include "core/GameContextRoot.h"
#include "core/IBuildingView.h"
#include "core/popups/IStoragePopup.h"
#include "data/camp/IBuilding.h"
#include "core/ICharacterStatusPopup.h"
#include "core/IGameFactory.h"
#include "core/popups/BasePopup.h"
#include "core/worldui/HintPointer.h"
#include "data/hints/IHintSystem.h"
#include "data/items/CharacterProfile.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/items/ItemInventory.h"
#include "data/items/Storage.h"
#include "data/orders/IOrder2Stage.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/CharacterData.h"
#include "data/records/CharacterEquipment.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "data/saves/PvPData.h"
#include "data/saves/RecordText.h"
#include "data/saves/ServerPlayerOrder2.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/render/RenderComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "orders/Order2Building.h"
#include "orders/Order2Crafting.h"
#include "orders/Order2CustomAnimation.h"

namespace game {

namespace {

// A move-speed effect of -1 or less would stop the character for good; the slowest walk is the
// wounded one's pace at a tenth, as the stand-in's.
constexpr float kCharacterViewMinMoveSpeed = 0.04f;

// A missing target or component gives null, and StartStage passes that null on to the state as its
// argument.
template <class T> T* CharacterTargetComponent(engine::Transform* target) {
    return target ? target->gameObject().GetComponent<T>() : nullptr;
}

} // namespace

// --- set-up -----------------------------------------------------------------------------------

void CharacterView::SetProfile(const CharacterProfile& profile) {
    // The address is kept, not a copy, so the profile has to outlive the character.
    _characterProfile = &profile;
    _characterProfileId = profile.Id();
    _id = profile.Id();
    ApplyShirtColor();
}

void CharacterView::Setup(IPlayerData* pd, IGameData* gd, IPlayerLogic* pl) {
    _playerData = pd;
    _gameData = gd;
    _playerLogic = pl;
    // The id set in the scene is looked up only when no profile was given through SetProfile.
    if (!_characterProfile && !_characterProfileId.empty() && gd) {
        if (const CharacterProfile* profile = gd->GetCharacter(_characterProfileId)) SetProfile(*profile);
    }
    // Even when the game data does not know the profile, its id serves as the character's id,
    // since Data() finds nothing without one.
    if (_id.empty()) _id = _characterProfileId;
    if (!Data()) {
        engine::Log::Warning("The camp character " + GetName() + " has no record in the profile; it takes no work");
        return;
    }
    // A body made from the shared template woke before it knew whom it stands for.
    if (isActiveAndEnabled()) WakeWithRecord();
}

void CharacterView::SetServices(IGameFactory* gameFactory, IHintSystem* hintSystem) {
    _gameFactory = gameFactory;
    _hintSystem = hintSystem;
}

void CharacterView::Inject() {
    // Each service the composition root binds; a scene without one (a tool, a test) keeps what
    // Setup and SetServices gave.
    GameContextRoot* root = scene().FindFirst<GameContextRoot>(true);
    // Without a context root the pointers already held stay in place.
    if (!root) return;
    const engine::Container& services = root->container();
    if (services.IsBound<IGameData>()) _gameData = services.Resolve<IGameData>();
    if (services.IsBound<IPlayerData>()) _playerData = services.Resolve<IPlayerData>();
    if (services.IsBound<IGameFactory>()) _gameFactory = services.Resolve<IGameFactory>();
    if (services.IsBound<IHintSystem>()) _hintSystem = services.Resolve<IHintSystem>();
    if (services.IsBound<IPlayerLogic>()) _playerLogic = services.Resolve<IPlayerLogic>();
}

void CharacterView::ApplyShirtColor() {
    std::optional<engine::Color> color = _characterProfile ? _characterProfile->ShirtColor() : std::nullopt;
    // A profile without a colour leaves the shirt parts as the scene made them.
    if (!color) return;
    for (const auto& part : _shirt) {
        if (part) part->SetColor(*color);
    }
}

// The record is looked up on each call and not stored here. The result is null until both the
// logic and the id are set, or if the logic knows no such character, so callers have to test it.
CharacterData* CharacterView::Data() const {
    IPlayerLogic* logic = _playerLogic.Get();
    return logic && !_id.empty() ? logic->GetCharacter(_id) : nullptr;
}

Storage* CharacterView::DefaultStorage() const {
    IPlayerData* data = _playerData.Get();
    return data ? data->Inventory().DefaultStorage() : nullptr;
}

engine::Transform* CharacterView::ResourceCollectPoint() {
    return _resourceCollectPoint ? _resourceCollectPoint.Get() : &transform();
}

// --- selection and hints ----------------------------------------------------------------------

void CharacterView::Select() { RemoveHintPointer(); }

engine::Transform* CharacterView::PointerPoint() { return _pointerPoint ? _pointerPoint.Get() : &transform(); }

void CharacterView::SetHintPointer(HintPointer* pointer) {
    // The first pointer wins; another is ignored until RemoveHintPointer has emptied the field.
    if (_hintPointer) return;
    _hintPointer = pointer;
}

void CharacterView::RemoveHintPointer() {
    HintPointer* pointer = _hintPointer.Get();
    // The field is emptied before Close, so a call back into this method while the pointer closes
    // finds nothing left to close.
    _hintPointer = nullptr;
    if (pointer) pointer->Close();
}

// --- the order actor ---------------------------------------------------------------------------

Order2ActorStatus CharacterView::StatusActor() const {
    // A loot carrier reports StorageIsFull whatever _statusActor says, so it is not taken for
    // Free. The stored status is untouched and shows again once the loot is done.
    return IsCarryingPvPLoot() ? Order2ActorStatus::StorageIsFull : _statusActor;
}

engine::Vector3 CharacterView::Position() const { return transform().position(); }

void CharacterView::ClearStageFlags() {
    _stageStarted = false;
    _stageCompleted = false;
}

// This resets only the bookkeeping: unlike SetStatus(Free) it neither stops the movement nor asks
// for a state, and _myOrder stays.
void CharacterView::ClearStatus() {
    ClearStatusPopup();
    _statusActor = Order2ActorStatus::Free;
    _statusOrder.Reset();
    ClearStageFlags();
}

engine::SpriteRef CharacterView::RequiredEquipmentIcon(const IOrder2* order) const {
    const IGameData* design = _gameData.Get();
    // An empty sprite stands for no picture, whether the order, the game data or a required tool
    // is missing.
    if (!order || !design || order->RequiredEquipment() == EquipmentType::Nothing) return {};
    const EquipmentItemProfile* tool = design->GetItemEquipmentProfile(order->RequiredEquipment());
    return tool ? tool->IconSprite() : engine::SpriteRef();
}

// Records the new status, then adjusts what the body does. Free and the waiting statuses stop the
// walk and ask for Idle; InAction stops the walk but leaves the state to the StartStage call that
// brings the work. _myOrder changes only for InAction, so after Free it can still name the former
// order, which is why CompleteStageOf compares the actor.
void CharacterView::SetStatus(Order2ActorStatus status, IOrder2* statusOrder) {
    _statusActor = status;
    const bool keepsOrder = StatusKeepsOrder(status);
    _statusOrder = keepsOrder ? statusOrder : nullptr;
    _statusIcon = keepsOrder ? RequiredEquipmentIcon(statusOrder) : engine::SpriteRef();
    // The tool type is remembered even when the status keeps no order, because PlayNoToolReaction
    // asks for it later.
    _noEquipmentType = statusOrder ? statusOrder->RequiredEquipment() : EquipmentType::Nothing;
    ClearStageFlags();
    // Carrying loot home goes on whatever an order says meanwhile: the loot would otherwise
    // wait in the profile until the character next wakes up.
    if (!IsCarryingPvPLoot()) {
        if (CharacterMovement* movement = Movement()) movement->Stop(nullptr, nullptr);
        switch (status) {
        case Order2ActorStatus::Free:
            RequestState(CharacterState::Idle, {});
            if (CharacterAnimationController* animation = AnimationController()) {
                // The carrying flags and the back basket are reset here by name; the start of Idle
                // itself calls only DeactivateAll and ClearActiveAnimations.
                animation->SetIsCarrying(false);
                animation->SetIsCarryingBucket(false);
            }
            if (CharacterPropActivator* props = PropActivator()) {
                props->ActivateBackBasket(false);
                props->DeactivateAll();
            }
            break;
        case Order2ActorStatus::InAction:
            break;
        default:
            RequestState(CharacterState::Idle, {});
            break;
        }
    }
    if (status == Order2ActorStatus::InAction) _myOrder = statusOrder;
    // This comes last and may leave a bubble open: hunger and wounds outlast a change of status.
    ClearStatusPopup();
}

// Translates a stage into a state and the arguments that state reads by position, so their order
// here must match the Arg calls in the state's OnStartState. Each handled case returns; whatever
// breaks out of the switch is completed at once, so that an order cannot hang on a stage nobody
// performs.
void CharacterView::StartStage(IOrder2* order, IOrder2Stage* stage) {
    _stageStarted = true;
    _stageCompleted = false;
    if (!order || !stage) {
        CompleteStageOf(order);
        return;
    }
    engine::Transform* target = order->TargetView();
    // The time is what remains of the stage, so work taken up again does not start from its full
    // length.
    const float time = stage->LastActionTime();
    switch (stage->GetStageType()) {
    case StageType::MoveToTarget:
        _onStartOrder.Invoke(order);
        RequestState(CharacterState::MoveToTarget, {order});
        return;
    case StageType::Mining: {
        // The items are copied out of the span into a vector, because the arguments have to last
        // until the state starts.
        std::span<const ItemPtr> taken = order->TakedItems();
        RequestState(CharacterState::CollectResource,
                     {CharacterTargetComponent<IMiningTarget>(target), std::vector<ItemPtr>(taken.begin(), taken.end()), time});
        return;
    }
    case StageType::ReturnToStorage:
        RequestState(CharacterState::ReturnToStorage, {order});
        return;
    case StageType::Building:
        RequestState(CharacterState::BuildBuilding, {CharacterTargetComponent<IBuildingView>(target), time});
        return;
    case StageType::UpgradeBuilding: {
        // The level the building shows while it is raised: its record's next one, however often
        // the work is taken up again.
        auto* upgrade = dynamic_cast<const Order2Building*>(order);
        // A record at level 2 gives 3. Without a record the value is 0, which the upgrade state
        // takes as no known level and raises the building's view regardless.
        const int upgradedLevel = upgrade && upgrade->Data() ? upgrade->Data()->Level() + 1 : 0;
        RequestState(CharacterState::UpgradeBuilding, {CharacterTargetComponent<IBuildingView>(target), time, upgradedLevel});
        return;
    }
    case StageType::Crafting: {
        auto* crafting = dynamic_cast<Order2StageCrafting*>(stage);
        // A stage of another class gives a null recipe, and the state is requested all the same.
        const CraftRecipe* recipe = crafting ? crafting->GetCraftRecipe() : nullptr;
        RequestState(CharacterState::Crafting, {recipe, time, CharacterTargetComponent<IBuildingView>(target)});
        return;
    }
    case StageType::CustomAnimation:
        // A stage with this type but another class carries none of the needed arguments, so it
        // falls through to being completed at once.
        if (auto* work = dynamic_cast<Order2StageCustomAnimation*>(stage)) {
            RequestState(CharacterState::CustomAnimation,
                         {work->CustomObjectId(), work->AniName(), time, work->AniFlagDisableTrigger(), work->ReqEquipment(),
                          CharacterTargetComponent<ICustomObjectView>(target)});
            return;
        }
        break;
    default:
        break;
    }
    // A stage no state carries out is done at once.
    CompleteStageOf(order);
}

// Called by states when their work is over. After a walk to the storage the room is tested again
// here, because it may have changed since the walk began: a load that fitted at the start but no
// longer does turns into StorageIsFull, and the order's stage stays open. Any other state goes
// straight on to CompleteStageOf.
void CharacterView::CompleteCurrentStage() {
    IOrder2* order = _myOrder.Get();
    if (order && CurrentState() == CharacterState::ReturnToStorage) {
        Storage* storage = DefaultStorage();
        if (storage && !storage->CanAdd(order->TakedItems())) {
            SetStatus(Order2ActorStatus::StorageIsFull, order);
            return;
        }
    }
    CompleteStageOf(order);
}

void CharacterView::CompleteStageOf(IOrder2* order) {
    // Both flags are set even without an order, so the character reads as having finished whatever
    // it was given.
    _stageStarted = true;
    _stageCompleted = true;
    // A state that finishes after its character was freed (or given to another order) must not
    // move on an order that is no longer this character's.
    if (order && order->MyActor() == this) order->CompleteCurrentStageNow();
}

// Ties the character to an order and places it, without asking for a state or changing the status.
// A missing position or rotation leaves the present one; the rotation is given in Euler angles.
void CharacterView::RestoreForOrder(IOrder2* order, std::optional<engine::Vector3> pos, std::optional<engine::Vector3> rot) {
    _myOrder = order;
    if (pos) transform().SetPosition(*pos);
    if (rot) transform().SetRotation(engine::Quaternion::Euler(*rot));
}

void CharacterView::ApplyStateFrom(const IOrder2Actor& srcActor) {
    _statusActor = srcActor.StatusActor();
    _statusOrder = srcActor.StatusOrder();
    // An actor without an order does not wipe the one held here, whereas the status and its order
    // are always taken over.
    if (srcActor.MyOrder()) _myOrder = srcActor.MyOrder();
    transform().SetPosition(srcActor.Position());
    _stageStarted = srcActor.StageStarted();
    _stageCompleted = srcActor.StageCompleted();
}

void CharacterView::ResetLastActionTime(float actionTime) {
    // Only the running state hears of the new time; a state not built on CharacterStateBase is
    // passed over.
    if (auto* running = dynamic_cast<CharacterStateBase*>(GetState(State()))) running->OnChangeLastTime(actionTime);
}

// --- formulas ----------------------------------------------------------------------------------

float CharacterView::Effect(EffectType type) const {
    const CharacterData* data = Data();
    // Zero stands for no effect, and the formulas below count on it: a divider of 0 is not applied
    // and a speed bonus of 0 changes nothing.
    return data ? data->Equipment().GetEffectValue(type) : 0.f;
}

float CharacterView::TiredTime(float t) const {
    const CharacterData* data = Data();
    // Work takes twice as long at an energy of exactly 0: 10 seconds become 20. Any energy above
    // that costs no extra time.
    return data && data->Energy().Value() == 0.f ? t * 2.f : t;
}

// Health decides the base and hunger the factor: a healthy, fed character walks at 2.47, a hungry
// one at 2.47 * 0.3 = 0.741. At zero health the base is 0.4 and hunger slows it no further.
// Without a record health counts as 0, which also gives 0.4. An effect of 0.5 raises 2.47 to
// 3.705, and an effect of -1 ends at the minimum of 0.04.
float CharacterView::GetMoveSpeed() const {
    const CharacterData* data = Data();
    const float hp = data ? data->Hp().Value() : 0.f;
    const float energy = data ? data->Energy().Value() : 0.f;
    const float base = hp != 0.f ? 2.47f : 0.4f;
    const float factor = energy == 0.f && hp > 0.f ? 0.3f : 1.f;
    return std::max(base * factor * (1.f + Effect(EffectType::MoveSpeed)), kCharacterViewMinMoveSpeed);
}

float CharacterView::GetMiningTime(float resMiningTime) const {
    const float t = TiredTime(resMiningTime);
    const float d = Effect(EffectType::MiningTimeDivider);
    // Only a divided time is rounded up: 10 with a divider of 2 gives 5 + 0.99, so 6, while
    // without a divider 10 stays 10.
    return d > 0.f ? std::ceil(t / d + 0.99f) : t;
}

float CharacterView::GetCraftingTime(float resCraftingTime) const {
    const float t = TiredTime(resCraftingTime);
    const float d = Effect(EffectType::CraftingTimeDivider);
    // Unlike mining, the rounding applies without a divider too: 10 becomes 10.99 and then 11.
    // With a divider of 4 the same 10 gives 2.5, then 3.49, then 4.
    return std::ceil((d > 0.f ? t / d : t) + 0.99f);
}

float CharacterView::GetBuildingTime(float resBuildingTime) const {
    const float t = TiredTime(resBuildingTime);
    const float d = Effect(EffectType::BuildingTimeDivider);
    // This rounds as crafting does. For a tired builder 10 first becomes 20; a divider of 4 makes
    // it 5, and the result is 6.
    return std::ceil((d > 0.f ? t / d : t) + 0.99f);
}

// The effect is a share taken off the damage: 0.25 turns 4 into 3. Without a record the damage
// passes through unchanged.
float CharacterView::GetToolDamage(float inDamage) const {
    if (!Data()) return inDamage;
    // A reduction above 1 would mend the tool as it works.
    return std::max((1.f - Effect(EffectType::ToolDamageDecrement)) * inDamage, 0.f);
}

float CharacterView::GetEnergyWithConsumptionFactor(float energy) {
    const float d = Effect(EffectType::EnergyConsumptionDivider);
    float v = d > 0.f ? energy / d : energy;
    // A cost of zero is lifted to 0.01 so that rounding up makes it 1. Other costs are only
    // divided and rounded: 5 with a divider of 2 gives 2.5, then 3.
    if (v == 0.f) v = 0.01f;
    return std::ceil(v);
}

std::optional<ServerPlayerOrderActor2> CharacterView::SerializeActor() const {
    ServerPlayerOrderActor2 r;
    r.Id = _id;
    // The status comes through StatusActor(), so a loot carrier is written as StorageIsFull.
    // Orders are written by id, with an empty text where there is none.
    r.Status = static_cast<int>(StatusActor());
    const IOrder2* statusOrder = _statusOrder.Get();
    r.StatusOrderId = statusOrder ? statusOrder->Id() : std::string();
    const IOrder2* myOrder = _myOrder.Get();
    r.MyOrderId = myOrder ? myOrder->Id() : std::string();
    r.Pos = VectorToRecordText(Position());
    r.Started = _stageStarted;
    r.Completed = _stageCompleted;
    return r;
}

// --- pushing aside and loot --------------------------------------------------------------------

bool CharacterView::IsCarryingPvPLoot() const {
    // The mark covers the time between the request and the start of the loot state, when
    // CurrentState still names the old one.
    return _carryingLoot || CurrentState() == CharacterState::TakePvPLootToStorage;
}

// Everything but InAction counts as waiting, the StorageIsFull of a loot carrier included.
bool CharacterView::IsWaitingForWork() const { return StatusActor() != Order2ActorStatus::InAction; }

void CharacterView::OnTriggerStay(engine::Collider& other) {
    // The countdown falls once per contact and physics step, and all colliders share it. With one
    // contact and a step of 0.02 s, a push is tried about every 50 calls.
    timer -= engine::Time::fixedDeltaTime();
    if (timer > 0.f) return;
    timer = 1.f;
    CharacterMovement* movement = Movement();
    if (!movement) return;
    std::optional<engine::Vector3> moved = movement->LitleStepBackNow(&other);
    if (!moved) return;
    auto* pushed = other.GetComponentInParent<CharacterView>(true);
    // The new position is recorded under the id of the character the other collider belongs to,
    // not this one's. Colliders without a CharacterView above them are not recorded.
    if (pushed && _playerLogic) _playerLogic->UpdateCharacterPos(pushed->Id(), *moved);
}

// Starts the walk home with this character's share once a battle's reward is due. It runs after
// each status check on waking, so loot left over from an earlier session is picked up again; a
// character already carrying is not sent twice.
void CharacterView::CheckPvPTakingLoot() {
    IPlayerData* data = _playerData.Get();
    if (!data || IsCarryingPvPLoot()) return;
    const game::PvPData& pvp = data->PvPData();
    if (pvp.BattleState() != PvPBattleState::RewardToStorage) return;
    for (const auto& loot : pvp.TakeItemsByChar()) {
        // Shares of other characters and empty ones are passed over, and the first match ends the
        // search.
        if (!loot || loot->CharId() != _id || loot->Items().empty()) continue;
        if (IPlayerLogic* logic = _playerLogic.Get()) {
            for (IOrder2* order : logic->Orders()) {
                // The orders let go of the character before the loot is requested, so a state
                // asked for during the release is replaced by the loot state.
                if (order->MyActor() == this) order->SetActor(nullptr);
            }
        }
        // Marked at once: the loot state starts next frame, and no order may take the character
        // before it does.
        _carryingLoot = true;
        RequestState(CharacterState::TakePvPLootToStorage, {loot->Items()});
        return;
    }
}

// --- status bubbles ---------------------------------------------------------------------------

std::optional<CharacterStatusType> CharacterView::StatusPopupType() const {
    // The stored type can outlive its bubble, so it counts only while the bubble still exists.
    return _statusPopup ? _statusPopupType : std::nullopt;
}

void CharacterView::SetStatusPopup(BasePopup* statusPopup) {
    BasePopup* current = _statusPopup.Get();
    // One bubble is held at a time: a different one is closed before it is replaced, while setting
    // the same one again leaves it open.
    if (current && current != statusPopup) current->OnPressedClosePopup();
    _statusPopup = statusPopup;
    // The type comes from the OpenStatusPopup call in progress; a bubble set at another moment has
    // none.
    _statusPopupType = statusPopup ? _openingPopupType : std::nullopt;
}

// Closes the bubble unless its cause persists: Hungry stays while energy is 0, and Wounded while
// health is 0. SetStatus can therefore call this on any change without hiding a need that is still
// there.
void CharacterView::ClearStatusPopup() {
    if (!_statusPopup) return;
    const CharacterData* data = Data();
    if (data && _statusPopupType == CharacterStatusType::Hungry && data->Energy().Value() == 0.f) return;
    if (data && _statusPopupType == CharacterStatusType::Wounded && data->Hp().Value() == 0.f) return;
    _openingPopupType.reset();
    SetStatusPopup(nullptr);
}

ICharacterStatusPopup* CharacterView::OpenStatusPopup(CharacterStatusType type, std::function<void()> callback,
                                                      bool ignoreStatusIcon) {
    IGameFactory* factory = _gameFactory.Get();
    if (!factory) return nullptr;
    // The type is set only around the factory call, so that SetStatusPopup can read it if the new
    // bubble registers itself during its creation.
    _openingPopupType = type;
    ICharacterStatusPopup* popup = factory->CreateCharacterStatusPopup(this, type, std::move(callback), ignoreStatusIcon);
    _openingPopupType.reset();
    return popup;
}

// Works out the one bubble the character should show. The order of the branches is the priority:
// wounded, then a full storage, a missing tool, hunger, and finally nothing. A character with both
// health and energy at 0 therefore shows only Wounded, and its hungry animation stays off.
void CharacterView::UpdateCharacterStatus() {
    CharacterData* data = Data();
    if (!data || !_playerLogic) return;
    CharacterAnimationController* animation = AnimationController();
    if (animation) {
        // Both flags are cleared first, so that a branch below only has to set the one that
        // applies.
        animation->SetIsWounded(false);
        animation->SetIsHungry(false);
    }
    const std::vector<IOrder2*> orders = _playerLogic->Orders();
    for (IOrder2* order : orders) {
        // The first order that last had this character settles the matter: the loop ends there
        // even when the status is not NoTool. The order gives the status its tool and icon back.
        if (order->MyPrevActor() != this) continue;
        if (StatusActor() == Order2ActorStatus::NoTool) {
            _statusOrder = order;
            _noEquipmentType = order->RequiredEquipment();
            _statusActor = Order2ActorStatus::NoTool;
            _statusIcon = RequiredEquipmentIcon(order);
        }
        break;
    }
    bool waitsForRoom = false;
    // The status alone is not enough, because a loot carrier reports StorageIsFull too; an order
    // must also have this character as its actor.
    for (IOrder2* order : orders) waitsForRoom |= order->MyActor() == this && StatusActor() == Order2ActorStatus::StorageIsFull;

    // The tap callbacks hold a reference they can test, since a bubble may be tapped after its
    // character is gone.
    engine::Ref<CharacterView> self(this);
    if (data->Hp().Value() == 0.f) {
        if (animation) animation->SetIsWounded(true);
        OpenStatusPopup(CharacterStatusType::Wounded, [self] { if (self) self->PlayWoundedReaction(); }, true);
    } else if (waitsForRoom) {
        OpenStatusPopup(CharacterStatusType::FullStorage, [self] { if (self) self->PlayFullStorageReaction(); }, true);
    } else if (_statusActor == Order2ActorStatus::NoTool && CurrentState() != CharacterState::TakePvPLootToStorage) {
        // This is the one bubble opened with ignoreStatusIcon false; _statusIcon holds the picture
        // of the tool the order requires.
        OpenStatusPopup(CharacterStatusType::NoTool, [self] { if (self) self->PlayNoToolReaction(); }, false);
    } else if (data->Energy().Value() == 0.f) {
        if (animation) animation->SetIsHungry(true);
        OpenStatusPopup(CharacterStatusType::Hungry, [self] { if (self) self->OpenCharacterPopup(); }, true);
    } else {
        SetStatusPopup(nullptr);
    }
}

void CharacterView::PlayFullStorageReaction() {
    // The stock's own events finish the order as soon as room is made there.
    OpenStorageWithLockedSlot();
    if (IPlayerLogic* logic = _playerLogic.Get()) logic->CompleteAllFullStorageOrders();
}

void CharacterView::OpenStorageWithLockedSlot() {
    IPlayerLogic* logic = _playerLogic.Get();
    IGameFactory* factory = _gameFactory.Get();
    IBuilding* storage = logic ? logic->GetStorageBuilding() : nullptr;
    if (!factory || !storage) return;
    // A popup that is no storage popup stays open, just without a highlighted slot.
    if (auto* popup = dynamic_cast<IStoragePopup*>(factory->CreatePopupForBuilding(*storage, false))) popup->HighlightFirstLockedSlot();
}

void CharacterView::PlayNoToolReaction() {
    // Without a known tool there is nothing to show, so the tap is ignored.
    if (_noEquipmentType == EquipmentType::Nothing) return;
    OpenCharacterPopup();
}

void CharacterView::PlayWoundedReaction() {
    // The hint names what is wrong and leads to the medical tent, or heals for coins.
    if (IHintSystem* hints = _hintSystem.Get()) {
        hints->ShowCharacterHealHint(this, nullptr);
        return;
    }
    OpenCharacterPopup();
}

void CharacterView::OpenCharacterPopup() {
    if (IGameFactory* factory = _gameFactory.Get()) factory->CreateCharacterPopup(*this);
}

void CharacterView::OnHpChanged(float) { UpdateCharacterStatus(); }

// --- the character's own actions ----------------------------------------------------------------

void CharacterView::Feed() {
    CharacterPropActivator* props = PropActivator();
    CharacterAnimationController* animation = AnimationController();
    if (props) props->ActivateEatingProps(true);
    if (animation) {
        // The callback keeps a reference to the props and tests it, because they may be destroyed
        // before the clip ends.
        engine::Ref<CharacterPropActivator> propsRef(props);
        animation->PlayEatingAnimation(kEatingSeconds, [propsRef] {
            if (propsRef) propsRef->ActivateEatingProps(false);
        });
        animation->SetIsHungry(false);
    }
}

void CharacterView::Cook(float seconds) {
    CharacterPropActivator* props = PropActivator();
    if (props) props->ActivateCookingProps(true);
    if (CharacterAnimationController* animation = AnimationController()) {
        engine::Ref<CharacterPropActivator> propsRef(props);
        // The props stay out for the length of the clip, and its end callback puts them away, as
        // in Feed.
        animation->PlayCookingAnimation(seconds, [propsRef] {
            if (propsRef) propsRef->ActivateCookingProps(false);
        });
    }
}

void CharacterView::PlayAnimation(const std::string& triggerName) {
    if (CharacterAnimationController* animation = AnimationController()) animation->PlayAnimation(triggerName);
}

// --- the state machine -------------------------------------------------------------------------

void CharacterView::SetState(int state, StateArgs args) {
    // This tells OnStart that work was already given, so it does not put Idle in its place.
    if (!HasStarted()) _stateRequested = true;
    BaseStateMachine::SetState(state, std::move(args));
}

// Requests from this class go through here, so that _pendingRequest names the latest one. For
// example, with Crafting running and Idle pending, a new Crafting request first resets the running
// state and then hands over the new arguments.
void CharacterView::RequestState(CharacterState state, StateArgs args) {
    // The running state asked for again while another is pending (freed and given new work in
    // one frame): it starts over with the new arguments instead of losing to the pending one.
    if (static_cast<int>(state) == State() && _pendingRequest >= 0 && _pendingRequest != State()) ResetStateNow();
    // The request is noted before SetState, so a change made during that call already finds it and
    // can clear it.
    _pendingRequest = static_cast<int>(state);
    SetState(static_cast<int>(state), std::move(args));
}

// A value of -1 means that nothing is pending, which is what the >= 0 test in RequestState looks
// for. The loot mark survives the change into the loot state and falls with any other change.
void CharacterView::_OnChangeState(int /*prevState*/, int newState) {
    // A request made by the new state's own start waits for the next frame and stays pending.
    if (newState == _pendingRequest) _pendingRequest = -1;
    // The loot state has begun (or another replaced the request): the mark has done its work.
    if (newState != static_cast<int>(CharacterState::TakePvPLootToStorage)) _carryingLoot = false;
}

// --- engine --------------------------------------------------------------------------------------

void CharacterView::OnCreate() {
    // References set in the scene are kept; only empty ones are filled from the same object.
    if (!_characterMovement) _characterMovement = GetComponent<CharacterMovement>();
    if (!_animationController) _animationController = GetComponent<CharacterAnimationController>();
    if (!_animationActionHandler) {
        // The controller has to be looked up before this, because its own handler is preferred;
        // the search among the children is for a body without a controller.
        _animationActionHandler = _animationController ? _animationController->actionHandler()
                                                       : GetComponentInChildren<AnimationActionHandler>(true);
    }
    if (!_propActivator) _propActivator = GetComponent<CharacterPropActivator>();
    if (_id.empty()) _id = _characterProfileId;
}

void CharacterView::OnActivate() { WakeWithRecord(); }

// Connects the body to its record and schedules the first status check. It can run several times,
// from each activation and from Setup, so each step has to bear repetition. Without a record it
// does nothing more; Setup calls it again once it has found one.
void CharacterView::WakeWithRecord() {
    Inject();
    CharacterData* data = Data();
    if (!data) return;
    // The subscription lasts until OnDestroyed, across deactivations, so the flag keeps a second
    // waking from adding another.
    if (!_hpSubscribed) {
        _hpSubscribed = true;
        // Subscribing delivers the current value at once; Skip(1) drops it, so that only real
        // changes of health lead to an update. The delayed call below does the first check.
        dispHP = data->Hp().Skip(1).Subscribe([this](const float& hp) { OnHpChanged(hp); });
    }
    // A check already waiting is dropped first, so two wakings in a row leave only one.
    CancelCalls("UpdateCharacterStatus");
    CallLater("UpdateCharacterStatus", kStatusCheckDelay, [this] {
        UpdateCharacterStatus();
        CheckPvPTakingLoot();
    });
}

void CharacterView::OnDeactivate() {
    CancelCalls("UpdateCharacterStatus");
    // The bubble is closed directly instead of through ClearStatusPopup, which would leave a
    // hungry or wounded one open over an inactive character.
    if (BasePopup* popup = _statusPopup.Get()) popup->OnPressedClosePopup();
    _statusPopup = nullptr;
    _statusPopupType.reset();
    RemoveHintPointer();
}

void CharacterView::OnStart() {
    // The states have to exist before one of them is requested at the end of this method.
    InitStates();
    Inject();
    if (CharacterMovement* movement = Movement()) {
        movement->SetAnimationController(AnimationController());
        // This is only the starting pace; the walking states set the speed anew each time they set
        // off.
        movement->SetMaxSpeed(GetMoveSpeed());
        movement->SetEndReachedDistance(kEndReachedDistance);
    }
    // Work given before the first frame (a restored order) goes first.
    if (!_stateRequested) RequestState(CharacterState::Idle, {this});
}

void CharacterView::OnDestroyed() {
    BaseStateMachine::OnDestroyed();
    // The callback holds a plain pointer to this character, so the subscription must not outlive
    // it.
    dispHP.Dispose();
    // The scheduler must not hand work to, or keep, a character that is gone.
    if (IPlayerLogic* logic = _playerLogic.Get()) logic->RemoveActor(this);
}

void CharacterView::Reflect(engine::Fields& f) {
    BaseStateMachine::Reflect(f);
    // Under this name the profile's id is stored, not the profile itself; Setup looks the profile
    // up by it.
    f("_characterProfile", _characterProfileId);
    f("_characterMovement", _characterMovement);
    f("_animationController", _animationController);
    f("_animationActionHandler", _animationActionHandler);
    f("_propActivator", _propActivator);
    f("_interactionSprite", _interactionSprite);
    f("_interactionIconSize", _interactionIconSize);
    f("_pointerPoint", _pointerPoint);
    f("_resourceCollectPoint", _resourceCollectPoint);
    f("_shirt", _shirt);
}

} // namespace game
