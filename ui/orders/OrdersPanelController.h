#pragma once
#include <deque>
#include <string_view>
#include <utility>
#include <vector>

#include "data/orders/IOrdersStrip.h"
#include "engine/math/Vector.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "ui/orders/WatchedPtr.h"

namespace engine {
class GameObject;
class RectTransform;
class VerticalLayoutGroup;
} // namespace engine

namespace game {

class IOrder2;
class IGameFactory;
class IPlayerData;
class IPlayerLogic;
class IUISystem;
class OrderView;

// The order strip of the camp screen: one view per order slot, the running orders first in the
// order they started. A finished order keeps its view 2 s with the completion mark, a cancelled
// one frees it at once, and orders that find no free view wait their turn. From a point of the
// story on a button above the column buys another slot.
class OrdersPanelController : public engine::Component, public IOrdersStrip {
public:
    static constexpr int kLayoutFramesWait = 10;
    static constexpr int kFirstShowFrames = 4;
    static constexpr float kPaddingWithBuyButton = 167.f;
    static constexpr float kPaddingWithoutBuyButton = 10.f;
    static constexpr float kRoomEndMargin = 8.f;  // screen pixels left above the bottom row

    // The most the strip may grow to, in UI units, for a screen of that width / height.
    static float HeightCap(float aspectRatio);

    // the strip
    void ClearPanel() override;
    void ShowActiveOrders() override;
    void UpdateOrdersLineWidth();
    void UpdateBuySlotButton(engine::Vector2Int epAndQuest);
    void OnPressedButtonPlusSlot();

    // the scheduler's events
    void OnStartOrder(IOrder2* order);
    void OnChangeOrder(IOrder2* order);
    void OnSelectOrder(IOrder2* order);
    void OnCompleteOrder(IOrder2* order);
    void OnCancelOrder(IOrder2* order);
    void OnOverCompleteAnimation(OrderView* view);

    // what the strip holds (the hints and tests read it)
    const std::vector<engine::Ref<OrderView>>& OrderViews() const { return _orderViews; }
    OrderView* ViewOf(const IOrder2* order) const;
    size_t QueuedCount() const { return ordersQueueForView.size(); }

    // services
    void Inject();

    // engine
    void OnStart() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    static constexpr std::string_view kLayoutCall = "UpdateOrdersLineWidth";
    static constexpr std::string_view kFirstShowCall = "ShowActiveOrders";

    void Resize(int slots);
    void Subscribe(IOrder2& order);
    void Unsubscribe(IOrder2& order);
    void ApplyHeight();
    // The first waiting order that still runs takes a view that just freed.
    void ShowNextQueued();
    bool StillRunning(IOrder2* order) const;

    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IPlayerLogic> playerLogic;
    engine::Ref<IUISystem> _uiSystem;
    engine::Ref<IGameFactory> _gameFactory;

    engine::Ref<engine::GameObject> buySlotButton;
    engine::Ref<engine::VerticalLayoutGroup> ordersContVerLayoutGroup;
    std::vector<engine::Ref<OrderView>> _orderViews;
    engine::Ref<engine::RectTransform> scrollViewRT;
    engine::Ref<engine::RectTransform> contentRT;
    // What the strip may reach down to at most (the screen's bottom row of buttons), if set.
    engine::Ref<engine::RectTransform> roomEndRT;
    engine::Ref<engine::GameObject> inviteFriendsButton;

    std::deque<WatchedPtr<IOrder2>> ordersQueueForView;
    engine::CompositeDisposable disp;
};

} // namespace game
