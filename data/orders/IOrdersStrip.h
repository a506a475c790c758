#pragma once

namespace game {

// The camp screen's strip of running orders, as the player service sees it when it replays a
// pause: the strip is emptied before the orders are re-bound and caught up, and shows the orders
// that still run once the camp stands again, so no view is left on an order that finished, was
// given up or changed its target meanwhile.
class IOrdersStrip {
public:
    virtual ~IOrdersStrip() = default;

    virtual void ClearPanel() = 0;
    virtual void ShowActiveOrders() = 0;
};

} // namespace game
