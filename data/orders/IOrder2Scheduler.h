#pragma once
#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "data/orders/Order2Type.h"
#include "data/saves/ServerPlayerOrder2.h"
#include "engine/math/Vector.h"
#include "engine/rx/Event.h"

namespace engine {
class Transform;
}

namespace game {

class CharacterData;
class IOrder2;
class IOrder2Actor;
class IOrderData;

// What the scheduler needs of the player service beyond the order data.
class IOrderSchedulerHost {
public:
    virtual ~IOrderSchedulerHost() = default;
    virtual int OrderSlotsCount() const = 0;
    virtual std::vector<CharacterData*> OrderCharacters() const = 0;
    virtual void CountCompletedOrder() = 0;
    // "text-id-info-order-panel-is-full"
    virtual void ShowOrderPanelIsFull() = 0;
    virtual void SendOrderEvent(std::string_view eventName, const IOrder2& order) = 0;
    virtual void SendOrderCompleteNotification(int seconds) = 0;
    // Runs `fn` that many frames later on the main loop, unless the scheduler is gone by then.
    virtual void RunAfterFrames(int frames, std::function<void()> fn) = 0;
};

// The player service's work orders as the profile holds them: the orders' own code (Order2Scheduler)
// lies above the profile, so the profile knows the scheduler by this interface and has it made by
// the maker the composition hands over at start-up.
class IOrder2Scheduler {
public:
    engine::Event<IOrder2*> OnStartOrder;
    // The player tapped something that already has an order (the order strip shows which).
    engine::Event<IOrder2*> OnSelectOrder;
    engine::Event<IOrder2*> OnCompleteOrder;

    virtual ~IOrder2Scheduler() = default;

    // making the scheduler
    using Maker = std::unique_ptr<IOrder2Scheduler> (*)(IOrderData& data, IOrderSchedulerHost& host);
    // Set once at start-up, before any profile is made (RegisterGameComponents does it).
    static void SetMaker(Maker maker) { _maker = maker; }
    // Throws when no maker was set: a build that cannot run any order.
    static std::unique_ptr<IOrder2Scheduler> Make(IOrderData& data, IOrderSchedulerHost& host) {
        if (!_maker) throw std::logic_error("No order scheduler maker is set: RegisterGameComponents has not run");
        return _maker(data, host);
    }

    // orders
    // A new order of that type on what `prms` name, set up and added; null when every slot is
    // busy (the info popup says so), when the parameters name nothing to work on (logged) or when
    // the stock lacks the items the work takes.
    virtual IOrder2* CreateOrder(Order2Type type, const std::vector<std::any>& prms, engine::Vector3 storagePos) = 0;
    virtual std::vector<IOrder2*> Orders() const = 0;
    virtual const std::vector<IOrder2*>& SetupCompletedOrders() const = 0;
    virtual void ClearSetupCompletedOrders() = 0;
    // Whether every order slot is taken.
    virtual bool AllSlotsBusy() const = 0;
    // The first order, in list order, whose target is that node; null when none.
    virtual IOrder2* ObjectInOrder(const engine::Transform* target) const = 0;
    virtual void SendOrderSelectEvent(IOrder2* order) = 0;
    virtual void CompleteAllFullStorageOrders() = 0;
    virtual void SendOrderCompleteNotifIfNeed() = 0;

    // time
    // Steps the orders; nothing while the orders are paused.
    virtual void UpdateOrders(double timeInterval, bool isSetupProcess) = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual bool IsPaused() const = 0;
    virtual void ResetOrdersAfterPause(float pauseSeconds) = 0;

    // actors
    virtual const std::vector<IOrder2Actor*>& Actors() const = 0;
    virtual void AddActor(IOrder2Actor* actor, bool replaceIfExist) = 0;
    virtual void RemoveActor(IOrder2Actor* actor) = 0;
    virtual void RestoreActorsInActionOrders(std::vector<IOrder2Actor*> sceneActors) = 0;
    virtual void ConnectFreeActorsForWaitingOrders() = 0;
    virtual void CreateDefaultActorsFromCharacters() = 0;
    virtual void ReplaceRealActorsToDefaultActors() = 0;

    // save records
    virtual std::vector<ServerPlayerOrder2> Serialize() const = 0;
    virtual void Deserialize(const std::vector<ServerPlayerOrder2>& records) = 0;

private:
    inline static Maker _maker = nullptr;
};

} // namespace game
