#include "orders/Order2Scheduler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/items/CraftRecipe.h"
#include "data/items/ItemInventory.h"
#include "data/items/Storage.h"
#include "data/orders/IOrderData.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/CharacterData.h"
#include "data/records/CharacterEquipment.h"
#include "data/saves/RecordClassNames.h"
#include "engine/assets/AssetRef.h"
#include "engine/platform/Log.h"
#include "engine/scene/Component.h"
#include "orders/Order2Building.h"
#include "orders/Order2Crafting.h"
#include "orders/Order2CustomAnimation.h"
#include "orders/Order2Mining.h"

namespace game {

namespace {

// The parameter at `index` as a T; a missing one, or one of another type, is T's default.
template <class T>
T OrderParam(const std::vector<std::any>& prms, size_t index) {
    if (index >= prms.size()) return T{};
    const T* value = std::any_cast<T>(&prms[index]);
    return value ? *value : T{};
}

// A camp object by what the order needs of it, given as a pointer to that (or to its const), or
// as the component that is it.
template <class T>
T* OrderObjectParam(const std::vector<std::any>& prms, size_t index) {
    if (T* view = OrderParam<T*>(prms, index)) return view;
    if (const T* view = OrderParam<const T*>(prms, index)) return const_cast<T*>(view);
    if (auto* component = OrderParam<engine::Component*>(prms, index)) return dynamic_cast<T*>(component);
    return nullptr;
}

// Plain data given by pointer or by value (a recipe, a custom object's state).
template <class T>
const T* OrderDataParam(const std::vector<std::any>& prms, size_t index) {
    if (index >= prms.size()) return nullptr;
    if (const T* value = std::any_cast<T>(&prms[index])) return value;
    if (const T* const* value = std::any_cast<const T*>(&prms[index])) return *value;
    if (T* const* value = std::any_cast<T*>(&prms[index])) return *value;
    return nullptr;
}

} // namespace

std::unique_ptr<IOrder2Scheduler> Order2Scheduler::Make(IOrderData& data, IOrderSchedulerHost& host) {
    return std::make_unique<Order2Scheduler>(data, host);
}

// --- creating orders ------------------------------------------------------------------------------

IOrder2* Order2Scheduler::CreateOrder(Order2Type type, const std::vector<std::any>& prms, engine::Vector3 storagePos) {
    // Before anything is set up: a refused order touches neither the camp nor the stock.
    if (AllSlotsBusy()) {
        _host.ShowOrderPanelIsFull();
        return nullptr;
    }
    std::unique_ptr<Order2Base> order;
    switch (type) {
    case Order2Type::Mining:
        if (auto* resource = OrderObjectParam<IResourceView>(prms, 0)) {
            auto mining = std::make_unique<Order2Mining>(&_data);
            mining->Setup(resource, storagePos);
            order = std::move(mining);
        }
        break;
    case Order2Type::Building:
    case Order2Type::UpgradeBuilding:
        if (auto* building = OrderObjectParam<IBuildingOrderView>(prms, 0)) {
            std::unique_ptr<Order2Building> work = type == Order2Type::Building ? std::make_unique<Order2Building>(&_data)
                                                                                : std::make_unique<Order2BuildingUpgrade>(&_data);
            work->Setup(building, OrderParam<std::vector<ItemPtr>>(prms, 1));
            order = std::move(work);
        }
        break;
    case Order2Type::Crafting: {
        auto* building = OrderObjectParam<ICraftBuildingView>(prms, 0);
        const CraftRecipe* recipe = OrderDataParam<CraftRecipe>(prms, 1);
        if (building && recipe) {
            auto crafting = std::make_unique<Order2Crafting>(&_data);
            crafting->Setup(building, recipe, storagePos);
            order = std::move(crafting);
        }
        break;
    }
    case Order2Type::CustomAnimation: {
        auto* object = OrderObjectParam<ICustomObjectView>(prms, 0);
        const CustomObjectStateInfo* state = OrderDataParam<CustomObjectStateInfo>(prms, 1);
        if (object && state) {
            auto work = std::make_unique<Order2CustomAnimation>(&_data);
            work->Setup(object, *state);
            order = std::move(work);
        }
        break;
    }
    case Order2Type::VanUpgrade:
        if (auto* van = OrderObjectParam<ICustomObjectView>(prms, 0)) {
            std::string icon = OrderParam<engine::SpriteRef>(prms, 3).path;
            if (icon.empty()) icon = OrderParam<std::string>(prms, 3);
            auto work = std::make_unique<Order2VanUpgrade>(&_data);
            work->Setup(van, OrderParam<std::vector<ItemPtr>>(prms, 1), OrderParam<float>(prms, 2), std::move(icon));
            order = std::move(work);
        }
        break;
    }
    if (!order) {
        // It could never be carried out, and would hold its slot for good.
        engine::Log::Error("Cannot create a " + std::string(engine::EnumName(type)) +
                           " order: its parameters name nothing to work on");
        return nullptr;
    }
    // The items the work takes are checked where they are taken: an order started without them
    // would hand the whole price back when cancelled.
    if (!_data.OrderInventory().ExistItems(order->UsedItems())) {
        engine::Log::Warning("A " + std::string(engine::EnumName(type)) + " order is refused: the stock lacks the items it needs");
        return nullptr;
    }
    return AddNewOrder(std::move(order));
}

namespace {

// However long the player was away, the replay ends: each step ends a stage or binds an order,
// so this is far beyond any real camp and only stops a damaged save from hanging the start.
constexpr int kMaxReplaySteps = 100000;

bool HasWorkingTool(const CharacterData& ch, EquipmentType slot) { return ch.Equipment().HasEquipment(slot, true); }

} // namespace

Order2Scheduler::Order2Scheduler(IOrderData& data, IOrderSchedulerHost& host) : _data(data), _host(host) {}

Order2Scheduler::~Order2Scheduler() = default;

std::vector<IOrder2*> Order2Scheduler::Orders() const {
    std::vector<IOrder2*> list;
    for (const Entry& e : _entries) {
        if (e.order) list.push_back(e.order.get());
    }
    return list;
}

CharacterData* Order2Scheduler::CharacterOf(const IOrder2Actor& actor) const { return _data.GetCharacter(actor.ActorId()); }

// --- creation ---------------------------------------------------------------------------------

void Order2Scheduler::Watch(Order2Base& order) {
    order.OnCompleted().Add(this, &Order2Scheduler::OnCompleteOrderHandler);
    order.OnCancelled().Add(this, &Order2Scheduler::OnCancelledOrderHandler);
}

bool Order2Scheduler::AllSlotsBusy() const { return static_cast<int>(_entries.size()) >= _host.OrderSlotsCount(); }

IOrder2* Order2Scheduler::ObjectInOrder(const engine::Transform* target) const {
    if (!target) return nullptr;
    for (IOrder2* o : Orders()) {
        if (o->TargetView() == target) return o;
    }
    return nullptr;
}

void Order2Scheduler::SendOrderSelectEvent(IOrder2* order) {
    if (order) OnSelectOrder.Invoke(order);
}

bool Order2Scheduler::IsListed(const IOrder2* order) const {
    for (const Entry& e : _entries) {
        if (e.order.get() == order) return true;
    }
    return false;
}

IOrder2* Order2Scheduler::AddNewOrder(std::unique_ptr<Order2Base> order) {
    if (!order) return nullptr;
    if (AllSlotsBusy()) {
        _host.ShowOrderPanelIsFull();
        return nullptr;
    }
    Order2Base* raw = order.get();
    Watch(*raw);
    _entries.push_back({std::move(order), {}});
    raw->OnStartActions();
    OnStartOrder.Invoke(raw);
    if (!_isSetupProcess) {
        _host.SendOrderEvent("OrderStart", *raw);
        SendOrderCompleteNotifIfNeed();
    }
    ConnectFreeActorsForWaitingOrders();
    _data.SaveProfile();
    return raw;
}

std::unique_ptr<Order2Base> Order2Scheduler::CreateOrderFromClass(std::string_view className) {
    if (className == RecordClassNames::Order2Crafting) return std::make_unique<Order2Crafting>();
    if (className == RecordClassNames::Order2Mining) return std::make_unique<Order2Mining>();
    if (className == RecordClassNames::Order2Building) return std::make_unique<Order2Building>();
    if (className == RecordClassNames::Order2BuildingUpgrade) return std::make_unique<Order2BuildingUpgrade>();
    if (className == RecordClassNames::Order2CustomAnimation) return std::make_unique<Order2CustomAnimation>();
    if (className == RecordClassNames::Order2VanUpgrade) return std::make_unique<Order2VanUpgrade>();
    // A kind of the save format that this build does not run yet is no damage to the save.
    if (RecordClassNames::IsKnownOrEmpty(className, RecordClassNames::kOrderClasses) && !className.empty()) {
        engine::Log::Warning("Orders of class " + std::string(className) + " are not run by this build; kept as saved");
        return nullptr;
    }
    engine::Log::Error("Cannot find order class type: " + std::string(className));
    return nullptr;
}

// --- time -------------------------------------------------------------------------------------

void Order2Scheduler::UpdateOrders(double timeInterval, bool isSetupProcess) {
    if (_entries.empty()) return;
    if (_pausedNow) {
        // The camp's ticks that fall into a refresh are owed to the orders, not dropped.
        if (!isSetupProcess) _heldBackSeconds += std::max(timeInterval, 0.0);
        return;
    }
    _isSetupProcess = isSetupProcess;
    int steps = 0;
    while (timeInterval > 0.0) {
        if (++steps > kMaxReplaySteps) {
            engine::Log::Error("The orders stopped being stepped with " + std::to_string(timeInterval) + " s still to go");
            break;
        }
        ConnectFreeActorsForWaitingOrders();
        std::vector<IOrder2*> running;
        for (IOrder2* o : Orders()) {
            if (o->State() == Order2State::InAction) running.push_back(o);
        }
        if (running.empty()) break;
        // A stage saved or reached with no time left is finished before the step is worked out:
        // stepped with the interval it would swallow the whole of it as its overshoot, and the
        // stages after it would lose that time. Anything that moved on may free a character.
        if (FinishStagesWithNoTimeLeft(running)) continue;
        // Only a stage that is counting down can end a step; one that sits at 0 waiting for its
        // character, or was never started, would otherwise cut the time into endless slivers.
        double m = 0.0;
        bool any = false;
        for (IOrder2* o : running) {
            IOrder2Stage* stage = o->CurrentStage();
            if (!stage || !stage->IsStarted() || stage->IsCompleted() || stage->LastActionTime() <= 0.f) continue;
            m = any ? std::min(m, static_cast<double>(stage->LastActionTime())) : stage->LastActionTime();
            any = true;
        }
        double step = any ? std::min(timeInterval, m) : timeInterval;
        for (IOrder2* o : running) {
            // Some handler may have dropped an order of the snapshot meanwhile; a retired one
            // is still there to be stepped (it is destroyed frames later), as the snapshot says.
            bool listed = IsListed(o);
            for (const auto& r : _retired) listed = listed || r.get() == o;
            if (listed) o->Update(static_cast<float>(step));
        }
        timeInterval -= step;
    }
    _isSetupProcess = false;
}

bool Order2Scheduler::FinishStagesWithNoTimeLeft(const std::vector<IOrder2*>& running) {
    bool movedOn = false;
    for (IOrder2* o : running) {
        IOrder2Stage* stage = o->CurrentStage();
        if (!stage || !stage->IsStarted() || stage->LastActionTime() > 0.f) continue;
        bool listed = IsListed(o);
        for (const auto& r : _retired) listed = listed || r.get() == o;
        if (!listed) continue;
        o->Update(0.f);
        // A stage that waits for its camp character to arrive stays; time passes over it.
        if (o->CurrentStage() != stage || o->State() != Order2State::InAction) movedOn = true;
    }
    return movedOn;
}

void Order2Scheduler::SetPaused(bool paused) {
    _pausedNow = paused;
    if (paused || _heldBackSeconds <= 0.0) return;
    const double owed = _heldBackSeconds;
    _heldBackSeconds = 0.0;
    UpdateOrders(owed, false);
}

// --- binding ----------------------------------------------------------------------------------

void Order2Scheduler::ConnectFreeActorsForWaitingOrders() {
    std::vector<IOrder2*> waiting;
    for (IOrder2* o : Orders()) {
        if (o->State() == Order2State::WaitingActor) waiting.push_back(o);
    }
    if (waiting.empty()) return;
    std::vector<IOrder2Actor*> free = ResortFreeActors(actors, waiting);
    while (!free.empty() && !waiting.empty()) {
        IOrder2Actor* actor = free.front();
        free.erase(free.begin());
        int index = FindOrderForThisActor(waiting, actor);
        if (index < 0) continue;
        IOrder2* order = waiting[static_cast<size_t>(index)];
        waiting.erase(waiting.begin() + index);
        order->SetActor(actor);
    }
}

std::vector<IOrder2Actor*> Order2Scheduler::ResortFreeActors(const std::vector<IOrder2Actor*>& inActors,
                                                            const std::vector<IOrder2*>& waitingOrders) const {
    struct Candidate {
        IOrder2Actor* actor;
        bool alive;
        float energy;
    };
    std::vector<Candidate> pool;
    for (IOrder2Actor* a : inActors) {
        if (!a) continue;
        Order2ActorStatus s = a->StatusActor();
        if (s != Order2ActorStatus::Free && s != Order2ActorStatus::NoTool) continue;
        const CharacterData* ch = CharacterOf(*a);
        if (!ch || !ch->HealingBuildingId().Value().empty()) continue;   // no record: nobody to send
        pool.push_back({a, ch->Hp().Value() > 0.f, ch->Energy().Value()});
    }
    if (pool.empty()) return {};
    std::stable_sort(pool.begin(), pool.end(), [](const Candidate& x, const Candidate& y) {
        if (x.alive != y.alive) return x.alive;
        return x.energy > y.energy;
    });

    std::vector<IOrder2Actor*> result;
    auto take = [&](IOrder2Actor* a) {
        for (size_t i = 0; i < pool.size(); ++i) {
            if (pool[i].actor == a) {
                result.push_back(a);
                pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    };
    std::vector<CharacterData*> characters = _host.OrderCharacters();
    for (IOrder2* order : waitingOrders) {
        if (pool.empty()) break;
        EquipmentType slot = order->RequiredEquipment();
        if (slot == EquipmentType::Nothing) {
            take(pool.front().actor);
            continue;
        }
        // Only the first character with a working tool is put forward for a tool order.
        for (CharacterData* ch : characters) {
            if (!ch || !HasWorkingTool(*ch, slot)) continue;
            for (const Candidate& c : pool) {
                if (c.actor->ActorId() == ch->Id()) {
                    take(c.actor);
                    break;
                }
            }
            break;
        }
    }
    for (const Candidate& c : pool) result.push_back(c.actor);
    return result;
}

int Order2Scheduler::FindOrderForThisActor(const std::vector<IOrder2*>& waiting, IOrder2Actor* actor) const {
    if (!actor) return -1;
    const CharacterData* ch = CharacterOf(*actor);
    if (!ch) return -1;
    for (size_t i = 0; i < waiting.size(); ++i) {
        EquipmentType slot = waiting[i]->RequiredEquipment();
        if (slot == EquipmentType::Nothing || HasWorkingTool(*ch, slot)) return static_cast<int>(i);
    }
    if (actor->StatusActor() == Order2ActorStatus::NoTool) return -1;
    for (size_t i = 0; i < waiting.size(); ++i) {
        IOrder2* o = waiting[i];
        if (o->State() != Order2State::WaitingActor) continue;
        IOrder2Actor* prev = o->MyPrevActor();
        if (!prev || prev->StatusActor() != Order2ActorStatus::NoTool) return static_cast<int>(i);
    }
    return -1;
}

// --- completion and cancellation ----------------------------------------------------------------

void Order2Scheduler::Retire(IOrder2* order) {
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].order.get() == order) {
            _retired.push_back(std::move(_entries[i].order));
            _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void Order2Scheduler::ConnectLater() {
    engine::OwnerRef self = engine::OwnerRef::Of(this);
    _host.RunAfterFrames(3, [this, self] {
        if (!self.alive()) return;
        // Orders done with are destroyed here, outside their own events, unless the return
        // popup still lists them.
        std::erase_if(_retired, [this](const std::unique_ptr<Order2Base>& o) {
            return std::find(_setupCompletedOrders.begin(), _setupCompletedOrders.end(), o.get()) == _setupCompletedOrders.end();
        });
        ConnectFreeActorsForWaitingOrders();
    });
}

void Order2Scheduler::OnCompleteOrderHandler(IOrder2* order) {
    if (!order) return;
    if (auto* base = dynamic_cast<Order2Base*>(order)) base->OnCompleted().Remove(this, &Order2Scheduler::OnCompleteOrderHandler);
    Retire(order);
    _host.CountCompletedOrder();
    OnCompleteOrder.Invoke(order);
    if (!_isSetupProcess) _host.SendOrderEvent("OrderFinish", *order);
    else if (order->OrderType() != Order2Type::CustomAnimation) _setupCompletedOrders.push_back(order);
    ConnectLater();
}

void Order2Scheduler::OnCancelledOrderHandler(IOrder2* order) {
    if (!order) return;
    if (auto* base = dynamic_cast<Order2Base*>(order)) base->OnCancelled().Remove(this, &Order2Scheduler::OnCancelledOrderHandler);
    Retire(order);
    for (IOrder2Actor* a : actors) {
        if (a && a->StatusOrder() == order) {
            a->SetStatus(Order2ActorStatus::Free, nullptr);
            break;
        }
    }
    _host.SendOrderEvent("OrderCancel", *order);
    _data.SaveProfile();
    ConnectLater();
}

void Order2Scheduler::CompleteAllFullStorageOrders() {
    Storage* storage = _data.OrderInventory().DefaultStorage();
    if (!storage) return;
    for (IOrder2* o : Orders()) {
        IOrder2Actor* a = o->MyActor();
        if (o->State() != Order2State::InAction || !a || a->StatusActor() != Order2ActorStatus::StorageIsFull) continue;
        if (storage->CanAdd(o->TakedItems())) o->CompleteNow();
    }
}

// --- actors -----------------------------------------------------------------------------------

void Order2Scheduler::AddActor(IOrder2Actor* actor, bool replaceIfExist) {
    if (!actor) return;
    for (IOrder2Actor*& a : actors) {
        if (a && a->ActorId() == actor->ActorId()) {
            if (!replaceIfExist) return;
            a = actor;
            for (IOrder2* o : Orders()) o->ReplaceActor(actor);
            return;
        }
    }
    actors.push_back(actor);
}

void Order2Scheduler::RemoveActor(IOrder2Actor* actor) {
    if (!actor) return;
    std::erase(actors, actor);
    Order2ActorInBackground* standIn = nullptr;
    auto release = [&](Order2Base& order) {
        if (order.MyActor() != actor && order.MyPrevActor() != actor) return;
        if (!standIn) {
            if (CharacterData* ch = CharacterOf(*actor)) {
                _backgroundActors.push_back(std::make_unique<Order2ActorInBackground>(ch, &_data.OrderInventory()));
                standIn = _backgroundActors.back().get();
            }
        }
        if (standIn) {
            order.ReplaceActor(standIn);
        } else if (order.MyActor() == actor) {
            engine::Log::Warning("Order " + order.Id() + " lost its character " + actor->ActorId() + "; it waits for another");
            order.SetActor(nullptr);
        }
    };
    for (Entry& e : _entries) {
        if (e.order) release(*e.order);
    }
    // The return popup may still read the orders done with.
    for (auto& retired : _retired) release(*retired);
}

void Order2Scheduler::CreateDefaultActorsFromCharacters() {
    actors.clear();
    // Background actors that no order holds any more go; the others stay until replaced.
    std::erase_if(_backgroundActors, [this](const std::unique_ptr<Order2ActorInBackground>& b) {
        for (const Entry& e : _entries) {
            if (e.order && (e.order->MyActor() == b.get() || e.order->MyPrevActor() == b.get())) return false;
        }
        for (const auto& r : _retired) {
            if (r->MyActor() == b.get() || r->MyPrevActor() == b.get()) return false;
        }
        return true;
    });
    for (CharacterData* ch : _host.OrderCharacters()) {
        if (!ch) continue;
        // A character at work keeps its stand-in: a fresh one would report it free, and the
        // character would be given a second order while it carries out the first.
        Order2ActorInBackground* held = nullptr;
        for (const Entry& e : _entries) {
            auto* a = e.order ? dynamic_cast<Order2ActorInBackground*>(e.order->MyActor()) : nullptr;
            if (a && a->ActorId() == ch->Id()) {
                held = a;
                break;
            }
        }
        if (!held) {
            _backgroundActors.push_back(std::make_unique<Order2ActorInBackground>(ch, &_data.OrderInventory()));
            held = _backgroundActors.back().get();
        }
        actors.push_back(held);
    }
}

void Order2Scheduler::ResetOrdersAfterPause(float pauseSeconds) {
    // Snapshots: a mining order that finds nothing to work on cancels itself and leaves the list.
    std::vector<IOrder2*> list = Orders();
    for (IOrder2* o : list) {
        if (IsListed(o)) o->SetPauseNow();
    }
    for (IOrder2* o : list) {
        if (IsListed(o)) o->ResetOrCompleteAfterPause(pauseSeconds);
    }
}

void Order2Scheduler::RestoreActorsInActionOrders(std::vector<IOrder2Actor*> sceneActors) {
    std::erase(sceneActors, nullptr);
    std::stable_sort(sceneActors.begin(), sceneActors.end(),
                     [](const IOrder2Actor* a, const IOrder2Actor* b) { return a->ActorId() < b->ActorId(); });
    for (IOrder2Actor* actor : sceneActors) AddActor(actor, true);
    std::vector<IOrder2*> list = Orders();
    for (IOrder2* o : list) {
        if (IsListed(o)) o->RestoreActorState();
    }
}

void Order2Scheduler::ReplaceRealActorsToDefaultActors() {
    for (IOrder2* o : Orders()) {
        IOrder2Actor* held = o->MyActor() ? o->MyActor() : o->MyPrevActor();
        if (!held) continue;
        CharacterData* ch = CharacterOf(*held);
        if (!ch) continue;
        _backgroundActors.push_back(std::make_unique<Order2ActorInBackground>(ch, &_data.OrderInventory()));
        o->ReplaceActor(_backgroundActors.back().get());
    }
}

float Order2Scheduler::OrdersTotalLastActionTime() const {
    float sum = 0.f;
    for (IOrder2* o : Orders()) sum += o->TotalLastActionTime();
    return sum;
}

void Order2Scheduler::SendOrderCompleteNotifIfNeed() {
    if (_entries.empty()) return;
    _host.SendOrderCompleteNotification(static_cast<int>(OrdersTotalLastActionTime()));
}

// --- save record ------------------------------------------------------------------------------

std::vector<ServerPlayerOrder2> Order2Scheduler::Serialize() const {
    std::vector<ServerPlayerOrder2> records;
    for (const Entry& e : _entries) {
        if (!e.order) {
            records.push_back(e.keptRecord);
        } else if (e.order->State() != Order2State::Completed) {
            // A completed order is saved from inside its own finish actions, before it leaves
            // the list: its results are in the profile already, the order must not come back.
            records.push_back(e.order->Serialize());
        }
    }
    return records;
}

void Order2Scheduler::Deserialize(const std::vector<ServerPlayerOrder2>& records) {
    // The orders read before go first: their stand-ins must not be taken for characters at work.
    _entries.clear();
    CreateDefaultActorsFromCharacters();
    for (const ServerPlayerOrder2& r : records) {
        if (r.OrderState == static_cast<int>(Order2State::Completed)) {
            engine::Log::Warning("A completed order was saved (" + r.Id + "); it is dropped");
            continue;
        }
        std::unique_ptr<Order2Base> order = CreateOrderFromClass(r.Class);
        if (order && order->Deserialize(r, &_data, actors)) {
            Watch(*order);
            _entries.push_back({std::move(order), {}});
        } else {
            // Nothing here can ever run the record, so its character would wait for it forever:
            // the character stays free for new work while the record is written back as read.
            _entries.push_back({nullptr, r});
        }
    }
}

} // namespace game
