/*
 * Turns design data into the mining options of one camp object and plays its reactions from the
 * first stroke to its removal. OnStart fetches the services, settles the id and fills
 * _miningInfos, which the item queries and the serialised records then read. A hostile resource
 * first turns to the miner in PrepareForMining, Interact plays one stroke, and Remove starts a
 * delayed coroutine that publishes the removal message before destroying the object. The _removing
 * flag, once set, stays set, so that ending starts once.
 */
#include "location/ResourceView.h"

#include "core/CommonHelper.h"
#include "core/GameContextRoot.h"
#include "core/IGameFactory.h"
#include "core/LocalizationManager.h"
#include "core/MessageBase.h"
#include "core/worldui/HintPointer.h"
#include "data/camp/IMiningOrderTargets.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/saves/IPlayerLogic.h"
#include "data/saves/ProfileHelper.h"
#include "engine/anim/Animation.h"
#include "engine/async/Task.h"
#include "engine/reflect/Fields.h"
#include "engine/render/ParticleSystem.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "location/animals/AnimalController.h"

namespace game {

void ResourceView::Reflect(engine::Fields& f) {
    f("_miningType", _miningType);
    f("_name", _name);
    f("_entityTag", _entityTag);
    f("_actionParameters", _actionParameters);
    f("_collectTime", _collectTime);
    f("_interactionSprite", _interactionSprite);
    f("_orderIconSprite", _orderIconSprite);
    f("_interactionIconSize", _interactionIconSize);
    f("_isRenewable", _isRenewable);
    f("_animation", _animation);
    f("_interactionVfx", _interactionVfx);
    f("_isCleanableResource", _isCleanableResource);
    f("_visual", _visual);
    f("_hostileResourceAnimationController", _hostileResourceAnimationController);
    f("_groundYield", _groundYield);
}

// A service that is not bound keeps its earlier pointer, while one that is bound replaces whatever
// SetServices gave. _orderTargets comes from the player service by a cast and is null when that
// service does not implement the interface.
void ResourceView::Inject() {
    // A scene without the composition root (a tool, a test) leaves the services as they are.
    GameContextRoot* root = scene().FindFirst<GameContextRoot>(true);
    if (!root) return;
    const engine::Container& services = root->container();
    if (services.IsBound<IGameData>()) _gameData = services.Resolve<IGameData>();
    if (services.IsBound<IGameFactory>()) _gameFactory = services.Resolve<IGameFactory>();
    if (services.IsBound<IPlayerLogic>()) {
        _playerLogic = services.Resolve<IPlayerLogic>();
        _orderTargets = dynamic_cast<const IMiningOrderTargets*>(_playerLogic);
    }
}

// This overwrites _orderTargets too, so a separate SetOrderTargets call has to come after it.
void ResourceView::SetServices(IGameData* gameData, IPlayerLogic* playerLogic, IGameFactory* gameFactory) {
    _gameData = gameData;
    _playerLogic = playerLogic;
    _gameFactory = gameFactory;
    _orderTargets = dynamic_cast<const IMiningOrderTargets*>(playerLogic);
}

void ResourceView::OnStart() {
    // The services come first because BuildMiningInfos reads _gameData.
    Inject();
    // The same object of the same scene file gets the same id in every run, so the profile's
    // list of removed resources finds it again. What made the object may have given it one.
    if (_id.empty()) _id = CommonHelper::GetSceneObjectId(transform());
    BuildMiningInfos();
}

void ResourceView::OnDestroyed() {
    // The hint system must not keep a pointer at a resource that is gone.
    RemoveHintPointer();
}

// Fills _miningInfos in one of two ways: a single by-hand option made from the ground yield, or
// one option per matching tool. A resource with neither a tool kind nor a ground yield returns
// before the clear, so options it already has stay; past that point a failure leaves the list
// empty.
void ResourceView::BuildMiningInfos() {
    const EquipmentType toolKind = ProfileHelper::GetEquipmentTypeByMiningType(_miningType);
    if (toolKind == EquipmentType::Nothing && _groundYield.empty()) return;
    _miningInfos.clear();
    if (!_gameData && toolKind == EquipmentType::Nothing) {
        // A camp shown without the game's services (a tool, a test of the selection): it is
        // picked up for nothing there.
        engine::Log::Warning("Resource " + gameObject().GetPath() + " has no design data for what it yields");
        return;
    }
    if (!_gameData) {
        engine::Log::Error("Resource " + gameObject().GetPath() + " has no design data for its mining options");
        return;
    }
    if (toolKind == EquipmentType::Nothing) {
        // Picked up by hand: without an option a mining order would wait for a tool forever.
        ResourceMiningInfo byHand;
        byHand.SetToolDamage(0);
        for (const ResourceGroundYield& yield : _groundYield) {
            const ItemProfile* profile = _gameData->GetItemProfile(yield._itemId);
            if (!profile) {
                engine::Log::Error("Resource " + gameObject().GetPath() + " yields an unknown item: " + yield._itemId);
                // An unknown item drops only its own entry. The option is still added below, even
                // if it ends up with no items at all.
                continue;
            }
            Item plain(profile, yield._amount);
            if (ItemPtr item = ItemInventory::CreateItem(plain, _gameData)) byHand.TakenItems().push_back(std::move(item));
        }
        _miningInfos.push_back(std::move(byHand));
        return;
    }
    // The options follow the order of Items(), which decides what GetFirstResourceId reports. If
    // three tools are of this kind, there are three options.
    for (const ItemProfile* profile : _gameData->Items()) {
        const auto* tool = dynamic_cast<const EquipmentItemProfile*>(profile);
        if (tool && tool->EquipmentType() == toolKind) _miningInfos.emplace_back(tool, _gameData);
    }
}

std::string ResourceView::Name() const {
    const LocalizationManager* texts = LocalizationManager::instance();
    return texts ? texts->GetText(_name) : std::string(LocalizationManager::kNotDefined);
}

// Looks only at the first item of the first option. If that item is null or has no profile, the
// result is the localised name, even when later items are valid, so callers can't count on getting
// a profile id.
std::string ResourceView::GetFirstResourceId() const {
    if (!_miningInfos.empty() && !_miningInfos.front().TakenItems().empty()) {
        const ItemPtr& first = _miningInfos.front().TakenItems().front();
        if (first && first->ItemProfile()) return first->ItemProfile()->Id();
    }
    return Name();
}

bool ResourceView::CanGetResource(const ItemProfile* itemProfile) const {
    if (!itemProfile) return false;
    for (const ResourceMiningInfo& info : _miningInfos) {
        for (const ItemPtr& item : info.TakenItems()) {
            // Profiles are matched by id, not by address, so another profile object with the same
            // id counts as the same item.
            if (item && item->ItemProfile() && item->ItemProfile()->Id() == itemProfile->Id()) return true;
        }
    }
    return false;
}

std::vector<ServerMiningInfo> ResourceView::MiningInfoRecords() const {
    std::vector<ServerMiningInfo> records;
    records.reserve(_miningInfos.size());
    for (const ResourceMiningInfo& info : _miningInfos) records.push_back(info.Serialize());
    return records;
}

// With no order list the answer is false, and IsCleanableResource then depends on its flag alone.
bool ResourceView::ImOrderTarget() const {
    return _orderTargets && _orderTargets->IsMiningOrderTarget(transform());
}

void ResourceView::Select() { RemoveHintPointer(); }

void ResourceView::SetHintPointer(HintPointer* pointer) {
    // The first pointer wins: while it is alive another one is ignored, not closed.
    // RemoveHintPointer frees the place.
    if (_hintPointer) return;
    _hintPointer = pointer;
}

void ResourceView::RemoveHintPointer() {
    HintPointer* pointer = _hintPointer.Get();
    // The member is cleared before Close, so a call that comes back here during closing finds
    // nothing left to close.
    _hintPointer = nullptr;
    if (pointer) pointer->Close();
}

void ResourceView::PrepareForMining(engine::Transform& miner, std::function<void()> callback) {
    if (!IsHostile()) {
        if (callback) callback();
        return;
    }
    engine::Vector3 toMiner = miner.position() - transform().position();
    // A miner standing exactly on the resource gives a zero vector, which has no direction, so the
    // present rotation is kept. With the resource at (0, 0, 0) and the miner at (3, 0, 4) the
    // squared length is 25 and it turns along (3, 0, 4).
    const engine::Quaternion facing =
        toMiner.sqrMagnitude() > 0.f ? engine::Quaternion::LookRotation(toMiner) : transform().rotation();
    engine::Tween::Rotate(transform(), facing, 0.2f).OnComplete(this, [callback] {
        if (callback) callback();
    });
}

void ResourceView::Interact() {
    if (_animation) {
        _animation->Stop();
        _animation->Play("Selection_Interact");
    }
    if (_hostileResourceAnimationController) _hostileResourceAnimationController->PlayAttackAnimation(true);
    if (_interactionVfx) {
        _interactionVfx->gameObject().SetActive(true);
        _interactionVfx->Play();
    }
}

void ResourceView::Remove() {
    if (_removing) return;
    // A hunted animal that has fallen lies a while before it goes (its own end): taking the
    // order's resource away must not clear the body at once.
    if (const AnimalController* animal = GetComponent<AnimalController>(); animal && animal->IsFalling()) return;
    _removing = true;
    if (_animation) {
        _animation->Stop();
        _animation->Play("Selection_Remove");
    }
    if (_hostileResourceAnimationController) {
        _hostileResourceAnimationController->PlayAttackAnimation(false);
        _hostileResourceAnimationController->PlayDieAnimation();
    }
    // Owned by this component: a resource destroyed meanwhile (a camp rebuild) ends it quietly.
    RunAsync(RemoveRoutine(engine::Ref<ResourceView>(this)));
}

// Static, with a Ref in place of this, because the object may be destroyed while the coroutine
// waits. The message goes out before Destroy so that its receivers still get a live resource, and
// the Ref is tested again afterwards because a receiver may have destroyed it.
engine::Task<void> ResourceView::RemoveRoutine(engine::Ref<ResourceView> self) {
    co_await engine::Delay(580);
    if (!self) co_return;
    engine::MessageBroker::Default().Publish(
        MessageBase::Create(self.Get(), ConstantMessages::MSG_LOCATION_TAKE_RESOURCE));
    if (!self) co_return;
    self->scene().Destroy(self->gameObject(), 0.1);
}

// Builds two lists that share an index. A null item is left out of both, while an item without a
// profile adds an empty sprite to keep them in step: amounts 3, null, 2 give two icons and {3, 2}.
void ResourceView::ShowCollectedResources(engine::Transform& collectPoint, const std::vector<ItemPtr>& takenItems) {
    std::vector<engine::SpriteRef> icons;
    std::vector<int> amounts;
    for (const ItemPtr& item : takenItems) {
        if (!item) continue;
        icons.push_back(item->ItemProfile() ? item->ItemProfile()->IconSprite() : engine::SpriteRef());
        amounts.push_back(item->Amount());
    }
    if (!_gameFactory) return;   // no factory: the items still arrive, unseen
    _gameFactory->CreateCollectedResources(std::move(icons), std::move(amounts), transform().position(),
                                           engine::Ref<engine::Transform>(&collectPoint), 1.f);
}

void ResourceView::ActivateAnimator(bool on) {
    if (_animation) _animation->SetEnabled(on);
}

void ResourceView::ActivateVisual(bool on) {
    if (_visual) _visual->SetActive(on);
}

void ResourceView::AddActionParameter(const std::string& name, const std::string& value) {
    // The edit is made on a copy and handed back through SetupForComplete. If a name occurs twice,
    // only its first entry changes.
    std::vector<ActionParameter> list = _actionParameters.ForCompleteOrder();
    for (ActionParameter& parameter : list) {
        if (parameter.ParamName() == name) {
            parameter.Setup(name, value);
            _actionParameters.SetupForComplete(std::move(list));
            // The list has been moved from, so the loop must not go on.
            return;
        }
    }
    list.emplace_back(name, value);
    _actionParameters.SetupForComplete(std::move(list));
}

} // namespace game
