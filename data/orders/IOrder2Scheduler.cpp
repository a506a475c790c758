/*
 * Keeps one maker function pointer for the whole program and builds schedulers through it.
 * SetMaker has to run before the first Make, which throws std::logic_error while the pointer is
 * null.
 */
#include "data/orders/IOrder2Scheduler.h"

#include <stdexcept>

namespace game {
namespace {

IOrder2Scheduler::Maker& CurrentMaker() {
    static IOrder2Scheduler::Maker maker = nullptr;
    return maker;
}

} // namespace

void IOrder2Scheduler::SetMaker(Maker maker) { CurrentMaker() = maker; }

std::unique_ptr<IOrder2Scheduler> IOrder2Scheduler::Make(IOrderData& data, IOrderSchedulerHost& host) {
    Maker maker = CurrentMaker();
    if (!maker) throw std::logic_error("No order scheduler maker is set: RegisterGameComponents has not run");
    return maker(data, host);
}

} // namespace game
