#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/orders/IOrder2Scheduler.h"
#include "data/saves/ServerPlayerOrder2.h"
#include "engine/rx/Event.h"
#include "engine/rx/Owner.h"
#include "orders/Order2ActorInBackground.h"
#include "orders/Order2Base.h"

namespace game {

class CharacterData;
class IOrderData;
class IOrderSchedulerHost;

// The order share of the player service: the waiting and running orders, one actor per
// character, binding free characters to waiting orders, stepping time (live and over the time
// the player was away), and the orders in the saved profile.
class Order2Scheduler : public IOrder2Scheduler, public engine::Trackable {
public:
    Order2Scheduler(IOrderData& data, IOrderSchedulerHost& host);
    // The maker the composition hands to IOrder2Scheduler::SetMaker.
    static std::unique_ptr<IOrder2Scheduler> Make(IOrderData& data, IOrderSchedulerHost& host);
    ~Order2Scheduler();
    Order2Scheduler(const Order2Scheduler&) = delete;
    Order2Scheduler& operator=(const Order2Scheduler&) = delete;

    std::vector<IOrder2*> Orders() const override;
    const std::vector<IOrder2*>& SetupCompletedOrders() const override { return _setupCompletedOrders; }
    void ClearSetupCompletedOrders() override { _setupCompletedOrders.clear(); }
    const std::vector<IOrder2Actor*>& Actors() const override { return actors; }
    bool IsSetupProcess() const { return _isSetupProcess; }

    IOrder2* CreateOrder(Order2Type type, const std::vector<std::any>& prms, engine::Vector3 storagePos) override;
    // Takes a set-up order of any kind: refused (null, the info popup) when every slot is busy.
    IOrder2* AddNewOrder(std::unique_ptr<Order2Base> order);
    // Whether every order slot is taken.
    bool AllSlotsBusy() const override;
    // The first order, in list order, whose target is that node; null when none.
    IOrder2* ObjectInOrder(const engine::Transform* target) const override;
    void SendOrderSelectEvent(IOrder2* order) override;
    // Steps the orders; nothing while the orders are paused.
    void UpdateOrders(double timeInterval, bool isSetupProcess) override;
    // While the camp is rebuilt after a pause the one-second tick must not step orders whose
    // characters are being replaced.
    // Lifting the pause steps the orders by the ticks that fell into it.
    void SetPaused(bool paused) override;
    bool IsPaused() const override { return _pausedNow; }
    // The start of a pause's catch-up: every order's pause hook, then every order re-binds to
    // the camp as it is now (a mining order whose resource is gone moves to a like one or is
    // cancelled).
    void ResetOrdersAfterPause(float pauseSeconds) override;
    // The camp's characters replace their stand-ins (in order of their ids), then every order
    // puts its character back into its activity.
    void RestoreActorsInActionOrders(std::vector<IOrder2Actor*> sceneActors) override;
    void ConnectFreeActorsForWaitingOrders() override;
    void CompleteAllFullStorageOrders() override;
    void AddActor(IOrder2Actor* actor, bool replaceIfExist) override;
    // The actor leaves the list. An order that still holds it (as its actor or its previous one)
    // gets a background actor of the same character in its place; without the character's
    // record the order lets its actor go and waits for another.
    void RemoveActor(IOrder2Actor* actor) override;
    // One background actor per character: the one an order already holds for it, so a
    // character at work is never offered as free, else a new one.
    void CreateDefaultActorsFromCharacters() override;
    void ReplaceRealActorsToDefaultActors() override;
    float OrdersTotalLastActionTime() const;
    void SendOrderCompleteNotifIfNeed() override;

    // The records of the orders in list order, and, where they stood, the records this build
    // could not read, unchanged.
    std::vector<ServerPlayerOrder2> Serialize() const override;
    // Rebuilds the orders with background actors. A record whose class (or stage or item
    // class) this build cannot make is kept and written back as it was, and the character it
    // names is free for other work; a completed order's record is dropped (its results are
    // already in the profile).
    void Deserialize(const std::vector<ServerPlayerOrder2>& records) override;

    static std::unique_ptr<Order2Base> CreateOrderFromClass(std::string_view className);

    // The free actors in the order they are offered to the waiting orders.
    std::vector<IOrder2Actor*> ResortFreeActors(const std::vector<IOrder2Actor*>& inActors,
                                                const std::vector<IOrder2*>& waitingOrders) const;
    int FindOrderForThisActor(const std::vector<IOrder2*>& waiting, IOrder2Actor* actor) const;

private:
    // An order or a record the game could not read, in list order.
    struct Entry {
        std::unique_ptr<Order2Base> order;
        ServerPlayerOrder2 keptRecord;
    };
    void Watch(Order2Base& order);
    void OnCompleteOrderHandler(IOrder2* order);
    void OnCancelledOrderHandler(IOrder2* order);
    // Takes the order out of the list; it is destroyed later, never inside its own event.
    void Retire(IOrder2* order);
    void ConnectLater();
    CharacterData* CharacterOf(const IOrder2Actor& actor) const;
    // Whether the order is still the scheduler's (some handler may have dropped it meanwhile).
    bool IsListed(const IOrder2* order) const;
    // Gives every running order whose stage has no time left a step of no length; true when one moved on.
    bool FinishStagesWithNoTimeLeft(const std::vector<IOrder2*>& running);

    IOrderData& _data;
    IOrderSchedulerHost& _host;
    std::vector<Entry> _entries;
    std::vector<std::unique_ptr<Order2Base>> _retired;
    std::vector<IOrder2Actor*> actors;
    std::vector<std::unique_ptr<Order2ActorInBackground>> _backgroundActors;
    std::vector<IOrder2*> _setupCompletedOrders;
    bool _isSetupProcess = false;
    bool _pausedNow = false;
    double _heldBackSeconds = 0.0;
};

} // namespace game
