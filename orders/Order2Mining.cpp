/*
 * Carries out an order in three stages: walk to a resource, work on it, carry the yield to the
 * storage. Setup builds the stages from a live resource, while a loaded order gets only rules and
 * an id from ReadParameters and looks for its resource again in RestoreActorState. The order first
 * plans a tool and items from what the characters wear; the mining stage then picks the rule for
 * the actual worker and overwrites the planned items. When the work completes, the resource is
 * removed and resView is cleared, so later steps judge progress by the stages and not by that
 * pointer.
 */
#include "orders/Order2Mining.h"

#include <algorithm>
#include <cmath>

#include "data/items/EquipmentItemProfile.h"
#include "data/items/IItemProfiles.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemTool.h"
#include "data/orders/IOrderData.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/CharacterData.h"
#include "data/records/CharacterEquipment.h"
#include "data/saves/RecordClassNames.h"
#include "data/saves/SaveJson.h"
#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {

// Null stands for three cases: an empty id, no profiles, or an item that is not equipment. Callers
// that need "no tool required" must test the empty id themselves, before asking here.
const EquipmentItemProfile* ToolProfile(const IItemProfiles* profiles, const std::string& id) {
    if (id.empty() || !profiles) return nullptr;
    return dynamic_cast<const EquipmentItemProfile*>(profiles->GetItemProfile(id));
}

// True when the character wears exactly that tool, not worn out.
bool WearsWorking(const CharacterData& ch, const EquipmentItemProfile& tool) {
    ItemPtr worn = ch.Equipment().GetEquipment(tool.EquipmentType());
    // The id must match exactly: another tool worn in the same slot does not satisfy the rule.
    if (!worn || !worn->ItemProfile() || worn->ItemProfile()->Id() != tool.Id()) return false;
    auto* asTool = dynamic_cast<const ItemTool*>(worn.get());
    // Equipment that is not an ItemTool has no wear to check and counts as working; an ItemTool at
    // 0 is worn out.
    return !asTool || asTool->UsingValue() > 0.f;
}

} // namespace

// Each call builds fresh items in record order, so two calls on the same records share no item
// objects.
std::vector<ItemPtr> ItemsFromRecords(const std::vector<ServerPlayerItem>& records, const IItemProfiles* profiles) {
    std::vector<ItemPtr> items;
    SerializerParams prms;
    prms.itemProfiles = profiles;
    for (const ServerPlayerItem& r : records) {
        ItemPtr item = ItemInventory::CreateItem(r, profiles);
        auto* readable = dynamic_cast<Item*>(item.get());
        // The cast gives null both when no item was made and when it is not an Item, so one test
        // drops either.
        if (!readable) continue;
        readable->Deserialize(r, prms);
        // Comes after Deserialize so that the new id is the last one set; the same rule record is
        // turned into items many times.
        readable->RenewUniqId();
        items.push_back(std::move(item));
    }
    return items;
}

// --- stage ------------------------------------------------------------------------------------

Order2StageMining::Order2StageMining(IOrderData* data, IOrder2* order) : Order2StageBase(StageType::Mining, data, order) {}

std::string_view Order2StageMining::ClassName() const { return RecordClassNames::Order2StageMining; }

// Copies the rules, so the stage no longer needs the view. miningTime is left alone, as it depends
// on the worker's tool and is set in CanMining.
void Order2StageMining::Setup(const IResourceView* resView) {
    if (!resView) return;
    miningInfos = resView->MiningInfoRecords();
    collectTime = resView->CollectTime();
}

void Order2StageMining::SetActor(IOrder2Actor* actor, bool updateTimers) {
    Order2StageBase::SetActor(actor, updateTimers);
    // The actor adjusts only the mining part; collectTime is added as it is. Until CanMining has
    // run, miningTime is 0 or the saved value, so this total is provisional.
    if (actor && updateTimers) SetTimes(actor->GetMiningTime(miningTime) + collectTime);
}

// Chooses the rule for the bound character and, on success, sets the times and yield from it.
// Rules are tried in order and the first usable one wins. With rules for an axe, a pick and no
// tool, a pick wearer fails the first and gets the second, while a bare-handed character gets the
// third with a gathering time of 0. Rules placed after a toolless one are never reached.
bool Order2StageMining::CanMining() {
    // Cleared before any early return, so a failed choice leaves no items from a former one.
    _takeItems.clear();
    IOrder2Actor* actor = _myOrder ? _myOrder->MyActor() : nullptr;
    const CharacterData* ch = actor && _data ? _data->GetCharacter(actor->ActorId()) : nullptr;
    if (!ch) return false;
    const IItemProfiles* profiles = _data->OrderItemProfiles();
    const ServerMiningInfo* chosen = nullptr;
    float gathering = 0.f;
    for (const ServerMiningInfo& rule : miningInfos) {
        if (rule.RequiredItemId.empty()) {
            chosen = &rule;
            gathering = 0.f;
            break;
        }
        const EquipmentItemProfile* tool = ToolProfile(profiles, rule.RequiredItemId);
        if (tool && WearsWorking(*ch, *tool)) {
            chosen = &rule;
            gathering = tool->GetEffectValue(EffectType::GatheringTime);
            break;
        }
    }
    if (!chosen) return false;
    miningTime = gathering;
    SetTimes(actor->GetMiningTime(miningTime) + collectTime);
    _takeItems = ItemsFromRecords(chosen->TakedItems, profiles);
    // The order gets its own set of items, separate from the stage's. It replaces the plan of
    // ScanReqEquipmentAndMore, which may have come from another rule.
    if (auto* order = dynamic_cast<Order2Mining*>(_myOrder)) order->SetTakedItems(ItemsFromRecords(chosen->TakedItems, profiles));
    return true;
}

// The rule is chosen here and not in Setup, because the worker and the state of the tool are only
// certain when the work begins. A refusal is reported as NoTool and the base start is skipped.
bool Order2StageMining::OnStartStage() {
    if (!CanMining()) {
        _onStageStarted.Invoke(this, false, StageFailType::NoTool);
        return false;
    }
    return Order2StageBase::OnStartStage();
}

void Order2StageMining::RestoreActorState() {
    if (!_myOrder || !_myActor) return;
    auto* walk = dynamic_cast<const Order2StageMoveToTarget*>(_myOrder->GetPrevStage(this));
    engine::Vector3 s = walk ? walk->StartPos() : engine::Vector3::zero();
    // Without a walk stage the character's own position is the target, and the direction is taken
    // from the origin.
    engine::Vector3 t = walk ? walk->TargetPos() : _myActor->Position();
    engine::Vector3 d = t - s;
    // Yaw in degrees, 57.29578 being 180/pi. A walk along +x gives atan2 = 0 and a yaw of 90;
    // along +z it gives 90 degrees and a yaw of 0.
    engine::Vector3 rot(0.f, std::atan2(d.z, d.x) * -57.29578f + 90.f, 0.f);
    std::optional<engine::Vector3> pos;
    // With a tool the character stands 1.5 units short of the target, on the line it walked: from
    // (0,0,0) to (10,0,0), m is 10 and the result is x = 8.5. The length test avoids dividing by
    // zero when start and target coincide. Without a tool no position is passed.
    if (_myOrder->RequiredEquipment() != EquipmentType::Nothing) {
        float m = d.magnitude();
        pos = m <= 0.00001f ? t : t - d * (1.5f / m);
    }
    _myActor->RestoreForOrder(_myOrder, pos, rot);
    _myActor->StartStage(_myOrder, this);
}

void Order2StageMining::WriteParameters(std::vector<ServerPlayerParameter>& prms) const {
    prms.push_back({"mining_time", FloatToParamText(miningTime)});
    prms.push_back({"collect_time", FloatToParamText(collectTime)});
    prms.push_back({"mining_infos", WriteMiningInfos(miningInfos)});
}

void Order2StageMining::ReadParameters(const std::vector<ServerPlayerParameter>& prms) {
    // Negative saved times are raised to 0.
    miningTime = std::max(ParamTextToFloat(FindParam(prms, "mining_time")), 0.f);
    collectTime = std::max(ParamTextToFloat(FindParam(prms, "collect_time")), 0.f);
    miningInfos = ReadMiningInfos(FindParam(prms, "mining_infos"));
}

// --- order ------------------------------------------------------------------------------------

Order2Mining::Order2Mining(IOrderData* data) : Order2Base(data) { _orderType = Order2Type::Mining; }

// The scheduler creates a saved order this way and passes the order data in afterwards, through
// Deserialize.
Order2Mining::Order2Mining() { _orderType = Order2Type::Mining; }

std::string_view Order2Mining::ClassName() const { return RecordClassNames::Order2Mining; }

void Order2Mining::Setup(IResourceView* view, engine::Vector3 storagePos) {
    resView = view;
    if (view) {
        miningInfos = view->MiningInfoRecords();
        resId = view->ResourceId();
        SaveIcon(view->OrderIconSprite());
    }
    engine::Transform* tr = view ? view->ResourceTransform() : nullptr;
    engine::Vector3 resPos = tr ? tr->position() : engine::Vector3::zero();
    auto walk = std::make_unique<Order2StageMoveToTarget>(_data, this);
    walk->Setup(resPos);
    auto mine = std::make_unique<Order2StageMining>(_data, this);
    mine->Setup(view);
    auto back = std::make_unique<Order2StageReturnToStorage>(_data, this);
    back->Setup(resPos, storagePos);
    // The order of these calls fixes the indices used elsewhere: BindResource expects the walk at
    // 0 and the mining at 1, and HasMined takes an index above 1 as past the work.
    AddStage(std::move(walk));
    AddStage(std::move(mine));
    AddStage(std::move(back));
    // Needs miningInfos filled in above. The scheduler reads the resulting required equipment when
    // it matches characters to orders.
    ScanReqEquipmentAndMore();
    // The resource's own effects, shared with it.
    ActionParameters* own = view ? view->ResourceActionParameters() : nullptr;
    if (own) actionParameters = *own;
    // No stage is current yet; the scheduler offers characters only to orders in WaitingActor.
    stageIndex = -1;
    _state = Order2State::WaitingActor;
}

// Plans before the worker is known. Rules are searched from last to first, and a rule counts when
// it needs no tool or when some character wears its tool in working order. With rules for an axe
// and a pick, and both worn in the camp, the pick is planned.
void Order2Mining::ScanReqEquipmentAndMore() {
    const IItemProfiles* profiles = _data ? _data->OrderItemProfiles() : nullptr;
    _reqEqIcon = engine::SpriteRef();
    auto use = [&](const ServerMiningInfo& rule, const EquipmentItemProfile* tool) {
        _requiredEquipment = tool ? tool->EquipmentType() : EquipmentType::Nothing;
        _toolDamage = static_cast<float>(rule.ToolDamage);
        _reqEqIcon = tool ? tool->IconSprite() : engine::SpriteRef();
        _takedItems = ItemsFromRecords(rule.TakedItems, profiles);
    };
    for (auto it = miningInfos.rbegin(); it != miningInfos.rend(); ++it) {
        if (it->RequiredItemId.empty()) {
            _requiredEquipment = EquipmentType::Nothing;
            _takedItems = ItemsFromRecords(it->TakedItems, profiles);
            return;
        }
        const EquipmentItemProfile* tool = ToolProfile(profiles, it->RequiredItemId);
        if (!tool || !_data) continue;
        for (const CharacterData* ch : _data->OrderCharacters()) {
            if (ch && WearsWorking(*ch, *tool)) {
                use(*it, tool);
                return;
            }
        }
    }
    // Nobody wears a fitting tool: the first rule is planned, so the order still shows which tool
    // it needs and what it would yield.
    if (!miningInfos.empty()) use(miningInfos.front(), ToolProfile(profiles, miningInfos.front().RequiredItemId));
}

bool Order2Mining::HasMined() const {
    const IOrder2Stage* work = ActionStage();
    return (work && work->IsCompleted()) || stageIndex > 1;
}

void Order2Mining::BindResource(IResourceView* view) {
    resView = view;
    if (!view) return;
    // The same id needs only the new pointer; rules, icon and walk target still hold.
    if (view->ResourceId() != resId) {
        // Another resource than the one the order was made for: what it yields and where it
        // stands are that resource's, and it is the one the profile records as taken.
        resId = view->ResourceId();
        miningInfos = view->MiningInfoRecords();
        SaveIcon(view->OrderIconSprite());
        // A walk already finished keeps its old target.
        if (!stages.empty() && !stages[0]->IsCompleted()) {
            auto* walk = dynamic_cast<Order2StageMoveToTarget*>(stages[0].get());
            engine::Transform* tr = view->ResourceTransform();
            if (walk && tr) walk->Setup(tr->position());
        }
        if (!WorkStarted()) {
            if (auto* mine = stages.size() > 1 ? dynamic_cast<Order2StageMining*>(stages[1].get()) : nullptr) mine->Setup(view);
            ScanReqEquipmentAndMore();
        }
    }
}

bool Order2Mining::WorkStarted() const {
    const IOrder2Stage* work = ActionStage();
    return work && work->IsStarted();
}

void Order2Mining::RestoreResource(IResourceView* view) {
    // Tested before the null check, because for a mined order a resource that is gone is no error.
    if (HasMined()) {
        // The character holds what the resource gave: it must not stand for another order.
        if (view) view->RemoveResource();
        resView = nullptr;
        RestoreActorStateBase();
        return;
    }
    if (!view) {
        engine::Log::Error("Cannot find mined resource. Id: " + resId);
        return;
    }
    BindResource(view);
    RestoreActorStateBase();
}

void Order2Mining::RestoreActorState() {
    // Once the work has begun, its rule decides what the order brings home: a new plan would
    // promise other items than the ones mined.
    if (!WorkStarted()) ScanReqEquipmentAndMore();
    IOrderTargetFinder* finder = _data ? _data->OrderTargetFinder() : nullptr;
    if (!finder) {
        // No camp to look in: the order keeps what it holds.
        RestoreResource(resView.Get());
        return;
    }
    std::vector<IResourceView*> resources = finder->OrderResources();
    IResourceView* found = nullptr;
    for (IResourceView* r : resources) {
        if (r && r->ResourceId() == resId) {
            found = r;
            break;
        }
    }
    // A mined order must not look for a like resource: RestoreResource would remove the one found
    // from the camp, although it was never worked on.
    if (!found && !HasMined()) found = FindAnalogueResource(resources);
    RestoreResource(found);
}

// Relies on _requiredEquipment being up to date. It compares equipment slots and not tool ids, and
// ignores the yield, so it is looser than FindResourceAfterPause.
IResourceView* Order2Mining::FindAnalogueResource(const std::vector<IResourceView*>& resources) const {
    const IItemProfiles* profiles = _data ? _data->OrderItemProfiles() : nullptr;
    for (IResourceView* r : resources) {
        if (!r) continue;
        for (const ServerMiningInfo& rule : r->MiningInfoRecords()) {
            bool same = false;
            if (_requiredEquipment == EquipmentType::Nothing) {
                same = rule.RequiredItemId.empty();
            } else if (const EquipmentItemProfile* tool = ToolProfile(profiles, rule.RequiredItemId)) {
                same = tool->EquipmentType() == _requiredEquipment;
            }
            if (same) return r;
        }
    }
    return nullptr;
}

// Searches in falling order of likeness: the same id, then the same tool id and first yielded
// item, then the tool id alone. If ours is axe to wood and the candidates are A, axe to bark, and
// B, axe to wood, B wins although A comes first; without B the last pass returns A. Two toolless
// rules match, since both ids are empty.
IResourceView* Order2Mining::FindResourceAfterPause(const std::vector<IResourceView*>& candidates) const {
    for (IResourceView* r : candidates) {
        if (r && r->ResourceId() == resId) return r;
    }
    auto firstItem = [](const ServerMiningInfo& rule) -> const std::string* {
        return rule.TakedItems.empty() ? nullptr : &rule.TakedItems.front().Id;
    };
    // A like resource: the same tool and the same first yield, else the same tool.
    for (bool sameYield : {true, false}) {
        for (IResourceView* r : candidates) {
            if (!r) continue;
            for (const ServerMiningInfo& theirs : r->MiningInfoRecords()) {
                for (const ServerMiningInfo& ours : miningInfos) {
                    if (theirs.RequiredItemId != ours.RequiredItemId) continue;
                    if (sameYield) {
                        const std::string* a = firstItem(theirs);
                        const std::string* b = firstItem(ours);
                        // A rule that yields nothing cannot match in the stricter pass, only in
                        // the looser one.
                        if (!a || !b || *a != *b) continue;
                    }
                    return r;
                }
            }
        }
    }
    return nullptr;
}

void Order2Mining::SetPauseNow() {
    Order2Base::SetPauseNow();
    // The claims are shared by the mining orders. The scheduler calls SetPauseNow on its orders
    // before it resets the first one, so no order wipes a claim made in the same round.
    if (IOrderTargetFinder* finder = _data ? _data->OrderTargetFinder() : nullptr) finder->ClaimedResources().clear();
}

void Order2Mining::ResetOrCompleteAfterPause(float pauseInterval) {
    IOrderTargetFinder* finder = _data ? _data->OrderTargetFinder() : nullptr;
    if (finder && !HasMined()) {
        // A reference into the finder, so the claim pushed below is seen by the next order. If two
        // orders want the same kind and only one resource stands, the first takes it and the
        // second is cancelled.
        std::vector<const IResourceView*>& claimed = finder->ClaimedResources();
        std::vector<IResourceView*> candidates;
        for (IResourceView* r : finder->OrderResources()) {
            if (r && std::find(claimed.begin(), claimed.end(), r) == claimed.end()) candidates.push_back(r);
        }
        IResourceView* found = FindResourceAfterPause(candidates);
        if (!found) {
            // Nothing like it stands any more: the order gives up (it took no items).
            CancelNow();
            // The scheduler keeps a cancelled order among its retired ones for some frames, so
            // this object still exists here.
            _onChangeActor.Invoke(this);
            return;
        }
        claimed.push_back(found);
        found->SetCleanable(false);
        BindResource(found);
        // The marker moves with the order to the resource it took up now.
        DestroyTargetMarker();
        CreateTargetMarkerIfNeed();
    }
    // An order that has mined keeps to its way home: another resource is not its business.
    for (auto& stage : stages) stage->RestoreAfterPause(pauseInterval);
    if (IOrder2Stage* stage = CurrentStage()) stage->RestoreActorState();
    _onChangeActor.Invoke(this);
}

engine::Transform* Order2Mining::GetTargetView() const {
    IResourceView* view = resView.Get();
    return view ? view->ResourceTransform() : nullptr;
}

void Order2Mining::DestroyTargetResourceIfNeed() {
    if (IResourceView* view = resView.Get()) view->RemoveResource();
    resView = nullptr;
}

void Order2Mining::OnStageStartedHandler(IOrder2Stage* stage, bool success, StageFailType failType) {
    // Planned anew before the base handler runs, so that it already sees a tool that someone can
    // still use, for instance after the planned one wore out.
    if (!success && stage == CurrentStage()) ScanReqEquipmentAndMore();
    Order2Base::OnStageStartedHandler(stage, success, failType);
}

void Order2Mining::OnStageCompletedHandler(IOrder2Stage* stage) {
    // The character has the resource now: the order no longer holds it, and the resource leaves
    // the camp (a camp character has begun that already; a stand-in working the camp has not).
    if (stage == CurrentStage() && stage->GetStageType() == StageType::Mining) {
        if (IResourceView* view = resView.Get()) view->RemoveResource();
        resView = nullptr;
    }
    // Comes last, because the check above needs the finished stage to be still the current one.
    Order2Base::OnStageCompletedHandler(stage);
}

void Order2Mining::OnKindFinishActions() {
    if (_data && _myActor) _data->SetDamageForTool(_myActor->ActorId(), EquipmentType::Boots, _myActor->GetToolDamage(_toolDamage));
    // resId outlives resView, which is already cleared by now, and names the resource last bound,
    // even if the order was made for another.
    if (_data) _data->AddRemovedResourse(resId);
}

void Order2Mining::WriteParameters(std::vector<ServerPlayerParameter>& prms) const {
    prms.push_back({"mining_infos", WriteMiningInfos(miningInfos)});
    // Only the id is saved, as the view belongs to the scene; RestoreActorState looks it up again.
    prms.push_back({"resource_id", resId});
}

void Order2Mining::ReadParameters(const std::vector<ServerPlayerParameter>& prms) {
    miningInfos = ReadMiningInfos(FindParam(prms, "mining_infos"));
    resId = std::string(FindParam(prms, "resource_id"));
}

} // namespace game
