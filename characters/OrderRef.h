#pragma once
#include <memory>

#include "data/orders/IOrder2.h"
#include "engine/rx/Owner.h"

namespace game {

// An order a character keeps hold of between frames. The scheduler destroys an order a few
// frames after it ends; a character state that wakes up later must find it gone, not read freed
// memory. Orders that are not trackable are taken to live as long as their holder.
class OrderRef {
public:
    OrderRef() = default;
    OrderRef(IOrder2* order) : _order(order) {  // NOLINT: an order converts to its handle
        if (auto* trackable = dynamic_cast<const engine::Trackable*>(order)) {
            _life = trackable->LifeToken();
            _tracked = true;
        }
    }

    IOrder2* Get() const { return _order && !(_tracked && _life.expired()) ? _order : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = OrderRef(); }

private:
    IOrder2* _order = nullptr;
    std::weak_ptr<const void> _life;
    bool _tracked = false;
};

} // namespace game
