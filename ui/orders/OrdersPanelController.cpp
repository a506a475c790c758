/*
 * Keeps a set of order views in step with the orders the player logic runs, and queues those that
 * find no view. OnStart attaches to the logic's start and select events and, a few frames later,
 * replays the running orders. Both paths end in OnStartOrder, which fills a view and subscribes to
 * that order's own events. A cancellation, or the end of the completion animation, empties the
 * view and lets ShowNextQueued refill it. Slot and resolution changes end in
 * UpdateOrdersLineWidth, which sets the strip's height after a delay. OnDestroyed detaches from
 * the logic and the orders again.
 */
#include "ui/orders/OrdersPanelController.h"

#include <algorithm>

#include "core/CommonEvent.h"
#include "core/CommonHelper.h"
#include "core/Constants.h"
#include "core/GameContextRoot.h"
#include "core/IGameFactory.h"
#include "core/IUISystem.h"
#include "core/MessageBase.h"
#include "data/orders/IOrder2.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/orders/OrderView.h"

namespace game {

float OrdersPanelController::HeightCap(float r) {
    // Wider screens leave less room above the bottom buttons; the steps follow the common phone shapes.
    static constexpr std::pair<float, float> kCaps[] = {
        {2.26f, 720.f}, {2.16f, 864.f}, {1.9f, 1008.f}, {1.77f, 864.f}, {1.5f, 1008.f},
        {1.33f, 1296.f}, {0.75f, 720.f}, {0.66f, 864.f}, {0.56f, 1152.f},
    };
    // The first threshold not above r wins, so the table has to stay sorted from wide to narrow. A
    // 1080 x 1920 screen gives 0.5625, passes over 0.66 and stops at 0.56 with a cap of 1152; a
    // 1080 x 2400 one gives 0.45, matches nothing and gets 1440.
    for (const auto& [from, cap] : kCaps) {
        if (r >= from) return cap;
    }
    return 1440.f;
}

void OrdersPanelController::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    _playerData = services.Resolve<IPlayerData>();
    playerLogic = services.Resolve<IPlayerLogic>();
    _uiSystem = services.Resolve<IUISystem>();
    if (services.IsBound<IGameFactory>()) _gameFactory = services.Resolve<IGameFactory>();
}

void OrdersPanelController::OnStart() {
    Inject();
    disp += CommonHelper::ListenEvent(SystemMessagesConstants::MSG_SCREEN_CHANGE_RESOLUTION,
                                      [this](const MessageBase&) { UpdateOrdersLineWidth(); });
    if (IPlayerLogic* logic = playerLogic.Get()) {
        logic->OnStartOrder().Add(this, &OrdersPanelController::OnStartOrder);
        logic->OnSelectOrder().Add(this, &OrdersPanelController::OnSelectOrder);
    }
    if (engine::GameObject* invite = inviteFriendsButton.Get()) invite->SetActive(false);
    ClearPanel();
    // ShowActiveOrders may meet orders that OnStartOrder has already placed during these frames;
    // they are found by ViewOf or in the queue, so the replay does not show them twice.
    CallAfterFrames(kFirstShowCall, kFirstShowFrames, [this] {
        ShowActiveOrders();
        UpdateOrdersLineWidth();
    });
    if (IPlayerData* player = _playerData.Get()) {
        disp += player->OrderSlots().Subscribe([this](const int& slots) { Resize(slots); });
        disp += player->EpisodeQuest().Subscribe([this](const IPlayerData::EpisodeQuestPair& eq) {
            UpdateBuySlotButton({eq.first, eq.second});
        });
    }
}

void OrdersPanelController::OnDestroyed() {
    // The subscriptions held in disp capture this, so they go before the rest is taken apart.
    disp.Dispose();
    if (IPlayerLogic* logic = playerLogic.Get()) {
        logic->OnStartOrder().Remove(this, &OrdersPanelController::OnStartOrder);
        logic->OnSelectOrder().Remove(this, &OrdersPanelController::OnSelectOrder);
    }
    for (auto& ref : _orderViews) {
        if (OrderView* view = ref.Get()) {
            if (IOrder2* order = view->Order()) Unsubscribe(*order);
        }
    }
    for (auto& queued : ordersQueueForView) {
        if (IOrder2* order = queued.Get()) Unsubscribe(*order);
    }
}

// --- the column -----------------------------------------------------------------------------------

void OrdersPanelController::ClearPanel() {
    for (auto& ref : _orderViews) {
        if (OrderView* view = ref.Get()) {
            if (IOrder2* order = view->Order()) Unsubscribe(*order);
            view->SetupEmpty();
        }
    }
    // The orders come back through ShowActiveOrders after a refresh; a stale queue would show twice.
    ordersQueueForView.clear();
}

void OrdersPanelController::ShowActiveOrders() {
    IPlayerLogic* logic = playerLogic.Get();
    if (!logic) return;
    for (IOrder2* order : logic->Orders()) OnStartOrder(order);
}

// Grows the column by cloning its last view, or shrinks it from the back. The strip's height is
// recalculated in either case, because the content changes with the number of views.
void OrdersPanelController::Resize(int slots) {
    slots = std::max(slots, 1);  // the template's first view always stays
    while (static_cast<int>(_orderViews.size()) < slots) {
        // Each new view is copied from the one before it, so without a living last view there is
        // nothing to clone and growth stops.
        OrderView* last = _orderViews.empty() ? nullptr : _orderViews.back().Get();
        if (!last) break;
        engine::Transform* parent = last->transform().parent();
        engine::GameObject* copy = engine::Instantiate(last->gameObject(), parent ? &parent->gameObject() : nullptr);
        if (!copy) break;
        // Named by slot, so a bug report or a script can tell the cells apart.
        copy->SetName("OrderView_" + std::to_string(_orderViews.size() + 1));
        copy->SetActive(true);
        auto* view = copy->GetComponent<OrderView>();
        if (!view) break;
        if (auto* from = dynamic_cast<engine::RectTransform*>(&last->transform())) {
            if (auto* to = dynamic_cast<engine::RectTransform*>(&copy->transform())) to->SetSizeDelta(from->sizeDelta());
        }
        // The source view may be showing an order at this moment, so the copy is emptied before it
        // joins the views that OnStartOrder can fill.
        view->SetupEmpty();
        _orderViews.emplace_back(view);
    }
    // Fewer slots: the views taken off go out of sight, and what they showed waits for a view again.
    std::vector<IOrder2*> requeue;
    while (static_cast<int>(_orderViews.size()) > slots) {
        if (OrderView* view = _orderViews.back().Get()) {
            if (IOrder2* order = view->Order()) {
                Unsubscribe(*order);
                // Views come off from the back, so inserting at the front restores their order in
                // _orderViews: going from four slots to two with A, B, C, D shown takes off D,
                // then C, and leaves C, D here.
                requeue.insert(requeue.begin(), order);
            }
            view->SetupEmpty();
            view->gameObject().SetActive(false);
        }
        _orderViews.pop_back();
    }
    // Walked backwards because each order is pushed to the front: D, then C, puts C, D ahead of
    // those already waiting. They had a view before, so they are first in line for the next one.
    for (auto it = requeue.rbegin(); it != requeue.rend(); ++it) ordersQueueForView.emplace_front(*it);
    UpdateOrdersLineWidth();
}

// Matches by Id rather than by address, unlike the queue, which compares addresses. A null order,
// or one that is waiting without a view, gives null.
OrderView* OrdersPanelController::ViewOf(const IOrder2* order) const {
    if (!order) return nullptr;
    for (auto& ref : _orderViews) {
        OrderView* view = ref.Get();
        if (view && view->Order() && view->Order()->Id() == order->Id()) return view;
    }
    return nullptr;
}

// --- height and the buy-slot button ----------------------------------------------------------------

void OrdersPanelController::UpdateOrdersLineWidth() {
    if (!contentRT) return;
    // Dropping the pending call turns a burst of requests into one ApplyHeight, counted from the
    // last request.
    CancelCalls(kLayoutCall);
    CallAfterFrames(kLayoutCall, kLayoutFramesWait, [this] { ApplyHeight(); });
}

void OrdersPanelController::ApplyHeight() {
    engine::RectTransform* content = contentRT.Get();
    engine::RectTransform* scroll = scrollViewRT.Get();
    if (!content || !scroll) return;
    const float h = content->height();
    // A height of zero means there is no content to measure yet; sizing by it would collapse the
    // strip.
    if (h <= 0.f) return;
    const int height = engine::Screen::height();
    if (height <= 0) return;
    const float r = static_cast<float>(engine::Screen::width()) / static_cast<float>(height);
    float cap = HeightCap(r);
    // The table's caps fit the common shapes; on others the strip still stops above the bottom
    // row, so its last cell never lies under the buttons there.
    if (const engine::RectTransform* end = roomEndRT.Get()) {
        const float top = engine::RectTransformUtility::WorldRectOf(*scroll).yMax();
        const float floor = engine::RectTransformUtility::WorldRectOf(*end).yMax() + kRoomEndMargin;
        const float scale = scroll->lossyScale().y;
        // The rectangles are in world units and the size delta in the strip's own, hence the
        // division by the scale. With the top at 1500, a floor of 300 and a scale of 1.5 there is
        // room for 800, which beats a table cap of 1152. The inner max keeps the cap from going
        // negative when the floor lies above the strip's top.
        if (scale > 0.f) cap = std::min(cap, std::max(0.f, (top - floor) / scale));
    }
    // Short content keeps its own height: 500 units under a cap of 800 give a strip of 500, while
    // 950 are cut to 800 and the rest is reached by scrolling.
    scroll->SetSizeDelta({scroll->sizeDelta().x, std::min(h, cap)});
    if (auto* rect = scroll->gameObject().GetComponent<engine::ScrollRect>()) rect->SetVerticalNormalizedPosition(0.f);
}

void OrdersPanelController::UpdateBuySlotButton(engine::Vector2Int epAndQuest) {
    const bool shown = CommonHelper::ShowRedDotAndBuySlotButton(epAndQuest);
    if (engine::GameObject* button = buySlotButton.Get()) button->SetActive(shown);
    // The padding changes together with the button: 167 keeps the first view clear of it, 10
    // closes the gap when it is hidden.
    if (engine::VerticalLayoutGroup* group = ordersContVerLayoutGroup.Get()) {
        group->padding.top = shown ? kPaddingWithBuyButton : kPaddingWithoutBuyButton;
    }
}

void OrdersPanelController::OnPressedButtonPlusSlot() {
    CommonEvent::SendEvent("UITap", {"button_name", "buy_slot"});
    // The shop opens on its coin packs with the order-slot cell lit (0: its coins page).
    if (IUISystem* ui = _uiSystem.Get()) ui->OpenPopup<BasePopup>(Constants::SHOP_POPUP, PopupArgs{0, true});
}

// --- the scheduler's events ------------------------------------------------------------------------

void OrdersPanelController::Subscribe(IOrder2& order) {
    // Once per order however often it is shown again (a refresh replays every running order).
    Unsubscribe(order);
    order.OnCompleted().Add(this, &OrdersPanelController::OnCompleteOrder);
    order.OnCancelled().Add(this, &OrdersPanelController::OnCancelOrder);
    order.OnChangeActor().Add(this, &OrdersPanelController::OnChangeOrder);
    order.OnChangeStage().Add(this, &OrdersPanelController::OnChangeOrder);
}

// Has to mirror Subscribe. An event added there but not removed here would be handled twice after
// a replay and would still call the panel once it is destroyed.
void OrdersPanelController::Unsubscribe(IOrder2& order) {
    order.OnCompleted().Remove(this, &OrdersPanelController::OnCompleteOrder);
    order.OnCancelled().Remove(this, &OrdersPanelController::OnCancelOrder);
    order.OnChangeActor().Remove(this, &OrdersPanelController::OnChangeOrder);
    order.OnChangeStage().Remove(this, &OrdersPanelController::OnChangeOrder);
}

// Reached from the logic's event, from the replay in ShowActiveOrders and from ShowNextQueued, so
// the same order can arrive more than once. It ends in one of three ways: its present view is
// refreshed, a free view takes it, or it waits in the queue.
void OrdersPanelController::OnStartOrder(IOrder2* order) {
    if (!order) return;
    OrderView* view = ViewOf(order);
    const bool alreadyShown = view != nullptr;
    if (!view) {
        for (auto& ref : _orderViews) {
            OrderView* candidate = ref.Get();
            // A view still showing its completion mark is not free until the mark is over.
            if (candidate && candidate->IsEmpty() && !candidate->CompletedShown()) {
                view = candidate;
                break;
            }
        }
    }
    if (!view) {
        for (auto& queued : ordersQueueForView) {
            // Comparing addresses also works for an entry whose target is gone, since nothing is
            // dereferenced.
            if (queued.Address() == order) return;
        }
        // A waiting order is not subscribed to here, so ShowNextQueued checks with StillRunning
        // whether it has ended when its turn comes.
        ordersQueueForView.emplace_back(order);
        return;
    }
    view->Setup(order);
    view->UpdateState(order);
    // A view that already showed the order keeps its place: the column keeps the starting order.
    if (!alreadyShown) {
        int shown = 0;
        for (auto& ref : _orderViews) {
            // A completion mark still holds its place at the front.
            if (OrderView* v = ref.Get(); v && (!v->IsEmpty() || v->CompletedShown())) ++shown;
        }
        // The count is taken after Setup so that it includes this view: with two others occupied
        // it is 3, and the view moves to sibling index 2, ahead of the empty ones. Only the
        // transform moves; _orderViews keeps its order, so its indices need not match the
        // positions on screen.
        view->transform().SetSiblingIndex(std::max(shown - 1, 0));
    }
    Subscribe(*order);
}

void OrdersPanelController::OnChangeOrder(IOrder2* order) {
    if (OrderView* view = ViewOf(order)) view->UpdateState(order);
}

void OrdersPanelController::OnSelectOrder(IOrder2* order) {
    if (OrderView* view = ViewOf(order)) view->ShowSelectedEffect(false);
}

void OrdersPanelController::OnCompleteOrder(IOrder2* order) {
    if (!order) return;
    Unsubscribe(*order);
    if (OrderView* view = ViewOf(order)) {
        // The view is not freed here. The next order has to wait for the callback, which empties
        // the view first.
        view->SetCompleted([this](OrderView* v) { OnOverCompleteAnimation(v); });
    }
}

void OrdersPanelController::OnCancelOrder(IOrder2* order) {
    if (!order) return;
    Unsubscribe(*order);
    std::erase_if(ordersQueueForView, [order](const WatchedPtr<IOrder2>& q) { return q.Address() == order; });
    if (OrderView* view = ViewOf(order)) {
        view->SetupEmpty();
        // A waiting order takes the freed view at once rather than after someone else's completion.
        ShowNextQueued();
    }
}

void OrdersPanelController::OnOverCompleteAnimation(OrderView* view) {
    if (!view) return;
    // The view must be empty before ShowNextQueued runs. Otherwise OnStartOrder might find no free
    // view and put the order it was handed at the back of the queue, costing it its turn.
    view->SetupEmpty();
    ShowNextQueued();
}

// Needs both conditions: the state rules out an order that is completed but still listed, and the
// list rules out one the logic has dropped for another reason.
bool OrdersPanelController::StillRunning(IOrder2* order) const {
    IPlayerLogic* logic = playerLogic.Get();
    if (!order || !logic) return false;
    if (order->State() == Order2State::Completed) return false;
    const std::vector<IOrder2*> running = logic->Orders();
    return std::find(running.begin(), running.end(), order) != running.end();
}

void OrdersPanelController::ShowNextQueued() {
    // Orders that ended while they waited are dropped on the way.
    while (!ordersQueueForView.empty()) {
        IOrder2* next = ordersQueueForView.front().Get();
        // Taken off before OnStartOrder, which looks through the queue for duplicates when it
        // finds no view.
        ordersQueueForView.pop_front();
        if (next && StillRunning(next)) {
            OnStartOrder(next);
            // One view was freed, so one order is shown per call. With A ended and B, C still
            // running, A is dropped, B gets the view and C stays queued.
            return;
        }
    }
}

void OrdersPanelController::Reflect(engine::Fields& f) {
    f("buySlotButton", buySlotButton);
    f("ordersContVerLayoutGroup", ordersContVerLayoutGroup);
    f("_orderViews", _orderViews);
    f("scrollViewRT", scrollViewRT);
    f("contentRT", contentRT);
    f("roomEndRT", roomEndRT);
    f("inviteFriendsButton", inviteFriendsButton);
    f.Method("OnPressedButtonPlusSlot", &OrdersPanelController::OnPressedButtonPlusSlot);
}

} // namespace game
