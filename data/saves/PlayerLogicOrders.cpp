// The player service's share of the work orders: it is the orders' view of the profile and the
// scheduler's host; the scheduling itself is Order2Scheduler's.
#include <algorithm>
#include <map>

#include "core/CommonHelper.h"
#include "core/IBuildingView.h"
#include "core/ICharacterView.h"
#include "core/IGameFactory.h"
#include "data/orders/IOrdersStrip.h"
#include "core/LocalizationManager.h"
#include "core/analytics/CommonEvent.h"
#include "data/camp/IBuilding.h"
#include "data/camp/IResource.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/CharacterData.h"
#include "data/saves/PlayerLogic.h"
#include "data/saves/ProfileHelper.h"
#include "engine/assets/AssetRef.h"
#include "engine/async/Task.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {

// The object the camp's storage building is in every camp scene.
constexpr std::string_view kStorageBuildingObjectName = "Building_Storage";

} // namespace

// --- creating orders ------------------------------------------------------------------------------

IOrder2* PlayerLogic::CreateOrder(Order2Type type, const std::vector<std::any>& prms) {
    return OrderScheduler().CreateOrder(type, prms, StoragePositionForOrders());
}

engine::Vector3 PlayerLogic::StoragePositionForOrders() const {
    if (!hasGameObject()) return engine::Vector3::zero();
    const std::vector<IBuilding*> buildings = scene().FindAll<IBuilding>(true);
    for (IBuilding* building : buildings) {
        auto* component = dynamic_cast<engine::Component*>(building);
        if (component && component->gameObject().GetName() == kStorageBuildingObjectName) return building->Transform().position();
    }
    // A camp whose storage is named otherwise still has one: the building of the storage's type.
    for (IBuilding* building : buildings) {
        const BuildingProfile* profile = building->BuildingProfile();
        if (profile && profile->Id() == kStorageBuildingTypeId) return building->Transform().position();
    }
    return engine::Vector3::zero();
}

// --- the camp as the orders see it ------------------------------------------------------------------

std::vector<IResourceView*> PlayerLogic::OrderResources() {
    std::vector<IResourceView*> list;
    if (!hasGameObject()) return list;
    // Only the location that stands: the other one's resources are switched off with it. Any
    // mining target counts, not only the camp's own resource views.
    for (IResourceView* resource : scene().FindAll<IResourceView>(false)) {
        auto* view = dynamic_cast<ISceneResource*>(resource);
        if (!view || !view->IsRemoving()) list.push_back(resource);
    }
    return list;
}

ICraftBuildingView* PlayerLogic::FindCraftBuilding(const std::string& buildingId) {
    if (!hasGameObject() || buildingId.empty()) return nullptr;
    for (ICraftBuildingView* view : scene().FindAll<ICraftBuildingView>(true)) {
        if (view->BuildingViewId() == buildingId) return view;
    }
    return nullptr;
}

IBuildingOrderView* PlayerLogic::FindBuildingView(const std::string& buildingId) {
    if (!hasGameObject() || buildingId.empty()) return nullptr;
    for (IBuildingOrderView* view : scene().FindAll<IBuildingOrderView>(true)) {
        if (view->Id() == buildingId) return view;
    }
    return nullptr;
}

ICustomObjectView* PlayerLogic::FindCustomObjectView(const std::string& objectId) {
    if (!hasGameObject() || objectId.empty()) return nullptr;
    for (ICustomObjectView* view : scene().FindAll<ICustomObjectView>(true)) {
        if (view->Id() == objectId) return view;
    }
    return nullptr;
}

IBuildingOrderView* PlayerLogic::CreateBuildingForOrder(const BuildingProfile* profile, int level) {
    if (!gameFactory || !profile) return nullptr;
    IBuildingView* made = gameFactory->CreateBuilding(profile, nullptr, false, level, "", false);
    return dynamic_cast<IBuildingOrderView*>(made);
}

bool PlayerLogic::IsMiningOrderTarget(const engine::Transform& target) const {
    for (IOrder2* order : Orders()) {
        if (order->OrderType() == Order2Type::Mining && order->TargetView() == &target) return true;
    }
    return false;
}

const EquipmentItemProfile* PlayerLogic::OrderEquipmentProfile(EquipmentType type) const {
    const IGameData* design = _gameData.Get();
    return design ? design->GetItemEquipmentProfile(type) : nullptr;
}

// --- actors and the refresh after a pause --------------------------------------------------------------

void PlayerLogic::RestoreActorsInActionOrders() {
    std::vector<IOrder2Actor*> views;
    if (hasGameObject()) {
        for (ICharacterView* view : scene().FindAll<ICharacterView>(true)) {
            auto* actor = dynamic_cast<IOrder2Actor*>(view);
            // A character the profile does not know takes no work: nothing could pay its costs.
            if (actor && FindCharacter(actor->ActorId())) views.push_back(actor);
        }
    }
    OrderScheduler().RestoreActorsInActionOrders(std::move(views));
}

engine::Task<engine::Result<bool>> PlayerLogic::RefreshOrders(int deltaSeconds, int waitAdditionalFramesBefore,
                                                            bool doNotRefreshCharacters) {
    return RefreshOrdersRoutine(engine::Ref<PlayerLogic>(this), deltaSeconds, waitAdditionalFramesBefore, doNotRefreshCharacters);
}

engine::Task<engine::Result<bool>> PlayerLogic::RefreshOrdersRoutine(engine::Ref<PlayerLogic> self, int deltaSeconds,
                                                                   int waitAdditionalFramesBefore, bool doNotRefreshCharacters) {
    using R = engine::Result<bool>;
    if (!self) co_return R::Fail("The player service is gone");
    if (self->Orders().empty()) co_return R::Ok(false);
    if (waitAdditionalFramesBefore > 0) {
        co_await engine::DelayFrames(waitAdditionalFramesBefore);
    }
    if (!self) co_return R::Fail("The player service is gone");
    const int away = std::max(deltaSeconds, 0);
    // The one-second tick steps no order until the camp stands again: its characters are
    // replaced and destroyed in between. A refresh stopped halfway (its caller destroyed) must not
    // leave the orders frozen: the guard lifts the pause when the routine's frame goes.
    struct PauseLift {
        engine::Ref<PlayerLogic> logic;
        ~PauseLift() {
            if (logic) logic->OrderScheduler().SetPaused(false);
        }
    } pauseLift{self};
    self->OrderScheduler().SetPaused(true);
    self->OrderScheduler().ResetOrdersAfterPause(static_cast<float>(away));
    // The strip lets its orders go while they are re-bound and caught up, and shows the ones
    // still running at the end: no view is left on an order that finished or was given up
    // meanwhile.
    engine::Ref<engine::Component> strip(
        self->hasGameObject() ? dynamic_cast<engine::Component*>(self->scene().FindFirst<IOrdersStrip>()) : nullptr);
    if (auto* shown = dynamic_cast<IOrdersStrip*>(strip.Get())) shown->ClearPanel();
    co_await engine::DelayFrames(2);
    if (!self) co_return R::Fail("The player service is gone");
    if (!doNotRefreshCharacters) {
        IOrder2Scheduler& scheduler = self->OrderScheduler();
        scheduler.ReplaceRealActorsToDefaultActors();
        // Before the characters go, so no list is left holding one.
        scheduler.CreateDefaultActorsFromCharacters();
        if (self->gameFactory) self->gameFactory->ClearLocationCharacters();
        co_await engine::DelayFrames(2);
        if (!self) {
            co_return R::Fail("The player service is gone");
        }
    }
    self->OrderScheduler().SetPaused(false);
    self->UpdateOrders(static_cast<double>(away), true);
    self->OrderScheduler().SetPaused(true);
    co_await engine::DelayFrames(2);
    if (!self) co_return R::Fail("The player service is gone");
    // A refresh opens no return popup.
    self->OrderScheduler().ClearSetupCompletedOrders();
    self->RemoveRizezevuIfNotFinishedCastleBattle();
    self->HealingCharactersRecalcHP();
    if (!doNotRefreshCharacters) self->CreateCharacterObjects(nullptr);  // where they stand; the camera stays
    co_await engine::DelayFrames(1);
    if (!self) co_return R::Fail("The player service is gone");
    // The camp's buildings show their records again: a building being raised shows its saved
    // level until its character takes the work up again.
    self->FirstPlayerDataSetupPhase2({self->GetStorageBuilding()});
    self->RestoreCreatedBuildings(self->Buildings());
    co_await engine::DelayFrames(2);
    if (!self) co_return R::Fail("The player service is gone");
    self->ClearRemovedResources(self->RemovedResourceIds());
    self->RestoreActorsInActionOrders();
    self->OrderScheduler().SetPaused(false);
    if (auto* shown = dynamic_cast<IOrdersStrip*>(strip.Get())) shown->ShowActiveOrders();
    co_return R::Ok(true);
}

engine::Task<void> PlayerLogic::RefreshOrdersUnattended(engine::Ref<PlayerLogic> self, int deltaSeconds) {
    if (!self) co_return;
    engine::Task<engine::Result<bool>> refresh = self->RefreshOrders(deltaSeconds, 0, false);
    engine::Result<bool> result = co_await refresh;
    if (!result) engine::Log::Error("The orders could not be caught up after the pause: " + result.error);
}

IOrder2Scheduler& PlayerLogic::OrderScheduler() {
    if (!_orders) _orders = IOrder2Scheduler::Make(*this, *this);
    return *_orders;
}

const IItemProfiles* PlayerLogic::OrderItemProfiles() const { return _gameData.Get(); }

const IRecordProfiles* PlayerLogic::OrderRecordProfiles() const { return _gameData.Get(); }

const CraftRecipe* PlayerLogic::GetCraftRecipe(std::string_view id) const {
    const IGameData* design = _gameData.Get();
    return design ? design->GetCraftRecipe(id) : nullptr;
}

float PlayerLogic::GetDecreaseEnergy(const IOrder2& order, IOrder2Actor& actor) {
    const IGameData* design = _gameData.Get();
    return design ? design->GetDecreaseEnergy(order, actor, *this) : actor.GetEnergyWithConsumptionFactor(1.f);
}

void PlayerLogic::ShowOrderPanelIsFull() {
    if (!gameFactory) {
        // Tools and tests without a camp: nobody to tell but the log.
        engine::Log::Warning("Every order slot is busy (" + std::string(kOrderPanelIsFullTextId) + ")");
        return;
    }
    const LocalizationManager* texts = LocalizationManager::instance();  // logs when missing
    gameFactory->CreateInfoPopup(texts ? texts->GetText(kOrderPanelIsFullTextId) : std::string(kOrderPanelIsFullTextId));
}

// --- orders waiting at a full storage ----------------------------------------------------------

void PlayerLogic::ListenForStorageRoom() {
    // Removed first, so a second stage set-up does not listen twice.
    ItemInventory& inventory = Inventory();
    inventory.OnItemAdded.Remove(this, &PlayerLogic::OnStockAddedForOrders);
    inventory.OnItemAdded.Add(this, &PlayerLogic::OnStockAddedForOrders);
    inventory.OnItemRemoved.Remove(this, &PlayerLogic::OnStockRemovedForOrders);
    inventory.OnItemRemoved.Add(this, &PlayerLogic::OnStockRemovedForOrders);
    inventory.OnStorageSlotsOpened.Remove(this, &PlayerLogic::CompleteFullStorageOrdersSoon);
    inventory.OnStorageSlotsOpened.Add(this, &PlayerLogic::CompleteFullStorageOrdersSoon);
}

void PlayerLogic::CompleteFullStorageOrdersSoon() {
    // Not at once: the change may be one item of an order that is storing its result right now,
    // and an order finished in between could take the room its remaining items were counted on.
    if (IsCallPending(kFullStorageOrdersCall)) return;
    CallAfterFrames(kFullStorageOrdersCall, 1, [this] { CompleteAllFullStorageOrders(); });
}

void PlayerLogic::SendOrderEvent(std::string_view eventName, const IOrder2& order) {
    if (eventName == "OrderCancel") {
        CommonEvent::SendEvent(eventName, engine::AnalyticsParams{{"order_id", order.Id()}});
        return;
    }
    OrderEventInfo info;
    info.Id = order.Id();
    info.OrderType = order.OrderType();
    if (const IOrder2Actor* actor = order.MyActor() ? order.MyActor() : order.MyPrevActor()) info.ActorId = actor->ActorId();
    for (const ItemPtr& item : order.TakedItems()) {
        if (item && item->ItemProfile()) info.TakedItemIds.push_back(item->ItemProfile()->Id());
    }
    ProfileHelper::SendEventOrder(eventName, info);
}

void PlayerLogic::RunAfterFrames(int frames, std::function<void()> fn) { CallAfterFrames("Orders", frames, std::move(fn)); }

void PlayerLogic::SetupDamageAfterBattle() {
    std::map<std::string, IOrder2*, std::less<>> byActor;
    for (IOrder2* order : Orders()) {
        if (order->MyActor()) byActor[order->MyActor()->ActorId()] = order;
    }
    for (CharacterData* ch : Characters()) {
        auto it = byActor.find(ch->Id());
        if (it == byActor.end()) {
            ch->ApplyBattleHP();
            RefreshCharacterView(ch->Id());
            continue;
        }
        // The battle's result is still pending on the record: a character killed there has
        // pending hit points of 0 while its Hp still shows the value before the battle.
        if (ch->AfterBattleHp() <= 0.f) {
            it->second->SetActor(nullptr);
        } else {
            it->second->SetUnitDamage(ch->GetDamageAfterBattle());
            ch->ResetBattleHP();
        }
    }
}

void PlayerLogic::RefreshCharacterView(std::string_view charId) {
    if (!hasGameObject()) return;
    // Switched off and at once on again, the camp character reads its record anew.
    for (ICharacterView* view : scene().FindAll<ICharacterView>(false)) {
        auto* component = dynamic_cast<engine::Component*>(view);
        if (!component || view->Id() != charId) continue;
        engine::GameObject& object = component->gameObject();
        object.SetActive(false);
        object.SetActive(true);
    }
}

} // namespace game
