// The player service's share of the work orders: it is the orders' view of the profile and the
// scheduler's host; the scheduling itself is Order2Scheduler's.
#include <map>

#include "core/CommonHelper.h"
#include "core/ICharacterView.h"
#include "core/IGameFactory.h"
#include "core/LocalizationManager.h"
#include "core/analytics/CommonEvent.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/records/CharacterData.h"
#include "data/saves/PlayerLogic.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "orders/IOrderTargets.h"
#include "orders/Order2CustomAnimation.h"

namespace game {

namespace {

// The parameter at `index` as a T; a missing one, or one of another type, is T's default.
template <class T>
T OrderParam(const std::vector<std::any>& prms, size_t index) {
    if (index >= prms.size()) return T{};
    const T* value = std::any_cast<T>(&prms[index]);
    return value ? *value : T{};
}

// A camp object by its interface, given as a pointer to it or to its const.
template <class T>
T* OrderObjectParam(const std::vector<std::any>& prms, size_t index) {
    if (T* view = OrderParam<T*>(prms, index)) return view;
    return const_cast<T*>(OrderParam<const T*>(prms, index));
}

} // namespace

IOrder2* PlayerLogic::CreateOrder(Order2Type type, const std::vector<std::any>& prms) {
    Order2Scheduler& scheduler = OrderScheduler();
    // Checked before anything is set up: a refused order must not touch the scene or the stock.
    if (static_cast<int>(scheduler.Orders().size()) >= OrderSlotsCount()) {
        ShowOrderPanelIsFull();
        return nullptr;
    }
    std::unique_ptr<Order2Base> order;
    switch (type) {
    case Order2Type::CustomAnimation: {
        auto* object = OrderObjectParam<ICustomObjectView>(prms, 0);
        const CustomObjectStateInfo* state = OrderObjectParam<CustomObjectStateInfo>(prms, 1);
        if (object && state) {
            auto work = std::make_unique<Order2CustomAnimation>(this);
            work->Setup(object, *state);
            order = std::move(work);
        }
        break;
    }
    case Order2Type::VanUpgrade:
        if (auto* van = OrderObjectParam<ICustomObjectView>(prms, 0)) {
            std::string icon = OrderParam<std::string>(prms, 3);
            if (icon.empty()) icon = OrderParam<engine::SpriteRef>(prms, 3).path;
            auto work = std::make_unique<Order2VanUpgrade>(this);
            work->Setup(van, OrderParam<std::vector<ItemPtr>>(prms, 1), OrderParam<float>(prms, 2), std::move(icon));
            order = std::move(work);
        }
        break;
    default:
        // The camp's other kinds are made where their targets are known to the service.
        engine::Log::Error("Cannot create a " + std::string(engine::EnumName(type)) + " order here yet");
        return nullptr;
    }
    if (!order) {
        engine::Log::Error("Cannot create a " + std::string(engine::EnumName(type)) +
                           " order: its parameters name nothing to work on");
        return nullptr;
    }
    return scheduler.AddNewOrder(std::move(order));
}

Order2Scheduler& PlayerLogic::OrderScheduler() {
    if (!_orders) _orders = std::make_unique<Order2Scheduler>(*this, *this);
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
    CommonHelper::SendEventOrder(eventName, info);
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
