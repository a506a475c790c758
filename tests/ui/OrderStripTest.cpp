// The order strip of the shipped camp: the running orders in the order they started, each with
// its countdown, a completion mark for 2 s, a queue for orders that find no free view, and one
// view per order slot.
#include "LogCapture.h"
#include "ShippedCamp.h"
#include "core/popups/InfoPopup.h"
#include "data/orders/IOrder2.h"
#include "data/orders/IOrder2Stage.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "location/ResourceView.h"
#include "shop/ShopPopup.h"
#include "ui/orders/OrderFinishNowConfirmationPopup.h"
#include "ui/orders/OrderView.h"
#include "ui/orders/OrdersPanelController.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

constexpr const char* kStrip = "SafeArea/OrderStrip";

// The strip is looked up once, after the base has built the shipped game. The pointer stays null
// if the scene holds none, so the first test asserts it.
struct StripCamp : ShippedCamp {
    OrdersPanelController* strip = nullptr;
    StripCamp() { strip = world.scene().FindFirst<OrdersPanelController>(); }

    // Starts a mining order on one branch of the camp, through the player. A missing object is
    // reported here; one without a ResourceView only gives null, so callers check the result
    // before they use it.
    IOrder2* Gather(const std::string& branch) {
        engine::GameObject* object = Object(std::string(uitest::kCamp) + "/Resources/" + branch);
        EXPECT_NE(object, nullptr) << branch;
        auto* resource = object ? object->GetComponent<ResourceView>() : nullptr;
        // The cast makes the target an IResourceView pointer before it goes into the list.
        return resource ? player->CreateOrder(Order2Type::Mining, {static_cast<IResourceView*>(resource)}) : nullptr;
    }
    // The views in the column's order, with the order each shows (null: empty).
    std::vector<IOrder2*> Column() {
        // The sibling index says where a view stands among its siblings, so the views are sorted
        // by it and the order of OrderViews() is not relied on. Views that no longer exist are
        // skipped.
        std::vector<std::pair<int, IOrder2*>> placed;
        for (auto& ref : strip->OrderViews()) {
            if (OrderView* v = ref.Get()) placed.emplace_back(v->transform().GetSiblingIndex(), v->Order());
        }
        std::sort(placed.begin(), placed.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::vector<IOrder2*> column;
        for (auto& [index, order] : placed) column.push_back(order);
        return column;
    }
    // The child must exist: what Find returns is used at once.
    engine::GameObject& Part(OrderView& view, const char* child) { return view.transform().Find(child)->gameObject(); }
};

} // namespace

TEST(OrderStrip, OrdersShowInTheOrderTheyStartedCountDownAndKeepTheirMarkTwoSeconds) {
    StripCamp camp;
    ASSERT_NE(camp.strip, nullptr);
    ASSERT_EQ(camp.strip->OrderViews().size(), 4u) << "one view per order slot of a new profile";
    IOrder2* first = camp.Gather("Branch_04");
    IOrder2* second = camp.Gather("Branch_01");
    IOrder2* third = camp.Gather("Branch_02");
    ASSERT_TRUE(first && second && third);
    camp.world.Step();
    EXPECT_EQ(camp.Column(), (std::vector<IOrder2*>{first, second, third, nullptr}));

    // This one view is followed through the order's whole life. The reference is kept because,
    // once the order has left the strip, ViewOf(first) could no longer lead back to it.
    OrderView& view = *camp.strip->ViewOf(first);
    EXPECT_TRUE(camp.Part(view, "OrderIcon").activeSelf());
    EXPECT_TRUE(camp.Part(view, "CharacterIcon").activeSelf()) << "a character took it";
    EXPECT_FALSE(camp.Part(*camp.strip->ViewOf(third), "CharacterIcon").activeSelf()) << "two characters, three orders";

    // Walking: the timer icon; working: the stage's share left and its seconds.
    EXPECT_TRUE(camp.Part(view, "TimerIcon").activeSelf());
    // The walk has no fixed length, so it is stepped until the stage changes. The limit of 3840
    // frames turns a character who never arrives into a failed assertion below, not an endless
    // loop.
    for (int i = 0; i < 64 * 60 && first->CurrentStage()->GetStageType() == StageType::MoveToTarget; ++i) camp.world.Step();
    ASSERT_EQ(first->CurrentStage()->GetStageType(), StageType::Mining);
    camp.world.Step();
    EXPECT_FALSE(camp.Part(view, "TimerIcon").activeSelf());
    EXPECT_TRUE(camp.Part(view, "TimerText").activeSelf());
    // The fill is only compared with its later value, while the text has to match exactly: 0.75 s
    // is enough to take it from 1 to 0 whole seconds.
    const float fillAtStart = camp.Part(view, "Fill").GetComponent<engine::Image>()->fillAmount();
    EXPECT_EQ(camp.TextOf(camp.Part(view, "TimerText")), "00:00:01");
    camp.world.StepSeconds(0.75);
    EXPECT_LT(camp.Part(view, "Fill").GetComponent<engine::Image>()->fillAmount(), fillAtStart);
    EXPECT_EQ(camp.TextOf(camp.Part(view, "TimerText")), "00:00:00");

    first->CompleteNow();
    camp.world.Step();
    EXPECT_TRUE(camp.Part(view, "Done").activeSelf());
    // The two waits close in on the end of the mark: 1.9 s is just short of the 2 s, and 0.2 s
    // more makes 2.1 s, just past it.
    camp.world.StepSeconds(1.9);
    EXPECT_TRUE(camp.Part(view, "Done").activeSelf()) << "the mark stays 2 s";
    // While the mark is up the view keeps its place: the top of the column is still what this view
    // holds, and the move to the end comes only when the mark goes.
    EXPECT_EQ(camp.Column().front(), view.Order());
    camp.world.StepSeconds(0.2);
    EXPECT_FALSE(camp.Part(view, "Done").activeSelf());
    EXPECT_TRUE(view.IsEmpty());
    EXPECT_EQ(camp.Column(), (std::vector<IOrder2*>{second, third, nullptr, nullptr})) << "the freed view goes last";
}

// Orders that find no free view wait; the first waiting one takes the view whose completion mark
// ends. Showing the orders again (as a refresh does) changes nothing: each order is followed once.
struct FullStrip : StripCamp {
    // The orders in the order they started. After the constructor orders[0] is finished with its
    // mark still up, orders[1] to orders[3] hold the other views, and the fifth is waiting.
    IOrder2* orders[4] = {};
    IOrder2* fifth = nullptr;
    FullStrip() {
        orders[0] = Gather("Branch_01");
        orders[1] = Gather("Branch_02");
        orders[2] = Gather("Branch_03");
        orders[3] = Gather("Branch_04");
        // The four orders get their views in this frame, before the first one finishes, so that a
        // completion mark has a view to show in.
        world.Step();
        // Four slots, four orders: one finishes, and a fifth starts while its mark is up.
        orders[0]->CompleteNow();
        // Half a second into a mark of 2 s: about 1.5 s are left, which the tests below count on.
        world.StepSeconds(0.5);
        fifth = Gather("Branch_05");
        world.Step();
    }
};

TEST(OrderStrip, AFifthOrderWaitsForTheEndOfACompletionMarkAndARefreshFollowsEachOrderOnce) {
    FullStrip camp;
    for (IOrder2* o : camp.orders) ASSERT_NE(o, nullptr);
    ASSERT_NE(camp.fifth, nullptr);
    // Counted before the refreshes. If showing the orders again subscribed again, two calls would
    // raise the number and each completion would be handled more than once.
    const size_t handlers = camp.orders[1]->OnCompleted().HandlerCount();
    camp.strip->ShowActiveOrders();
    camp.strip->ShowActiveOrders();
    EXPECT_EQ(camp.orders[1]->OnCompleted().HandlerCount(), handlers);
    EXPECT_EQ(camp.orders[1]->OnChangeStage().HandlerCount(), camp.orders[2]->OnChangeStage().HandlerCount());

    EXPECT_EQ(camp.strip->ViewOf(camp.fifth), nullptr) << "the only free view still shows its mark";
    EXPECT_EQ(camp.strip->QueuedCount(), 1u);
    // With the 0.5 s of the constructor this makes 2.1 s since the first order finished, so its
    // mark has just ended.
    camp.world.StepSeconds(1.6);
    ASSERT_NE(camp.strip->ViewOf(camp.fifth), nullptr);
    EXPECT_EQ(camp.strip->QueuedCount(), 0u);
    EXPECT_EQ(camp.Column(), (std::vector<IOrder2*>{camp.orders[1], camp.orders[2], camp.orders[3], camp.fifth}));
    // Longer than a whole mark. A second handler for the same completion would free a view or move
    // one in this time, and the column would differ from the one above.
    camp.world.StepSeconds(2.5);
    EXPECT_EQ(camp.Column(), (std::vector<IOrder2*>{camp.orders[1], camp.orders[2], camp.orders[3], camp.fifth}))
        << "one end of the mark, one order taken from the queue";
}

// A cancelled order frees its view at once, and an order waiting for a view takes it then
// rather than after someone else's completion mark.
TEST(OrderStrip, ACancelHandsItsViewToTheWaitingOrderAtOnce) {
    FullStrip camp;
    // Without an order in the queue the cancel would have nobody to hand its view to, and the
    // checks below would prove nothing.
    ASSERT_EQ(camp.strip->QueuedCount(), 1u);
    // The cancelled order is not the one with the mark. One frame later that mark still has more
    // than a second to run, so the view the fifth order gets can only be the one freed here.
    camp.orders[1]->CancelNow();
    camp.world.Step();
    EXPECT_EQ(camp.strip->ViewOf(camp.orders[1]), nullptr);
    ASSERT_NE(camp.strip->ViewOf(camp.fifth), nullptr);
    EXPECT_EQ(camp.strip->QueuedCount(), 0u);
    // Now the mark of orders[0] ends too. Nothing is queued any more, so its view goes to the end
    // of the column empty.
    camp.world.StepSeconds(2.0);
    EXPECT_EQ(camp.Column(), (std::vector<IOrder2*>{camp.orders[2], camp.orders[3], camp.fifth, nullptr}));
}

TEST(OrderStrip, ABoughtSlotAddsAnEmptyViewAtTheEndAndFewerSlotsHideTheLastOnes) {
    StripCamp camp;
    camp.player->AddCoins(25);
    ASSERT_TRUE(camp.player->BuyOrderSlot(25));
    camp.world.Step();
    ASSERT_EQ(camp.strip->OrderViews().size(), 5u);
    // Kept as a reference for the end of the test: a view that is taken off the strip leaves
    // OrderViews() and is hidden, but its object is still there to be read.
    OrderView& added = *camp.strip->OrderViews().back().Get();
    EXPECT_TRUE(added.IsEmpty());
    EXPECT_TRUE(added.gameObject().activeSelf());
    EXPECT_EQ(camp.ScreenRectOf(added.gameObject()).width, camp.ScreenRectOf(camp.strip->OrderViews().front()->gameObject()).width);
    EXPECT_EQ(added.transform().GetSiblingIndex(), static_cast<int>(added.transform().parent()->childCount()) - 1);

    // The strip grows with its content, 10 frames after the change.
    auto& scroll = camp.Hud(std::string(kStrip) + "/ScrollView");
    // Only one frame has run since the purchase, so this is still the old height. The 12 frames
    // that follow go past the 10 the strip waits.
    const float before = camp.ScreenRectOf(scroll).height;
    camp.world.Step(12);
    EXPECT_GT(camp.ScreenRectOf(scroll).height, before);

    // The order starts before the slots are cut from 5 to 1, so the single view left has to be the
    // one that shows it.
    IOrder2* order = camp.Gather("Branch_01");
    camp.player->AddOrderSlots(-4);
    camp.world.Step();
    EXPECT_EQ(camp.strip->OrderViews().size(), 1u);
    EXPECT_FALSE(added.gameObject().activeSelf()) << "a view taken off leaves the screen";
    EXPECT_EQ(camp.strip->ViewOf(order), camp.strip->OrderViews().front().Get());
}

TEST(OrderStrip, TheHeightCapFollowsTheScreenShape) {
    // The cap does not rise or fall steadily with the ratio; it goes by bands. 2.26 still gives
    // 720 and 2.2 already 864, so one edge lies between them, and from 1.4 to 1 the cap drops from
    // 1296 to 720.
    const struct {
        float ratio, cap;
    } cases[] = {{2.4f, 720.f}, {2.26f, 720.f}, {2.2f, 864.f}, {2.f, 1008.f}, {16.f / 9.f, 864.f}, {1.6f, 1008.f},
                 {1.4f, 1296.f}, {1.f, 720.f}, {0.7f, 864.f}, {0.5625f, 1152.f}, {0.5f, 1440.f}};
    for (const auto& c : cases) EXPECT_EQ(OrdersPanelController::HeightCap(c.ratio), c.cap) << c.ratio;
}

TEST(OrderStrip, TheBuySlotButtonShowsFromTheEighteenthQuestOfTheSecondEpisode) {
    StripCamp camp;
    auto& button = camp.Hud(std::string(kStrip) + "/ScrollView/Content/BuySlotButton");
    auto* group = camp.Hud(std::string(kStrip) + "/ScrollView/Content").GetComponent<engine::VerticalLayoutGroup>();
    // The episode counts before the quest: 2/17 is one quest short and 2/18 is the first that
    // shows the button, while 3/0 shows it although its quest number is lower.
    const struct {
        int episode, quest;
        bool shown;
    } cases[] = {{0, 0, false}, {2, 17, false}, {2, 18, true}, {3, 0, true}};
    for (const auto& c : cases) {
        camp.strip->UpdateBuySlotButton({c.episode, c.quest});
        EXPECT_EQ(button.activeSelf(), c.shown) << c.episode << "/" << c.quest;
        // The padding has to change with the button: 167 starts the column lower while it is up,
        // and 10 closes the gap once it is hidden.
        EXPECT_EQ(group->padding.top, c.shown ? 167.f : 10.f);
    }
}

// The buy-slot button opens the shop with its order-slot cell lit: bought there once, the slot
// adds one view; too few coins take nothing and say so.
TEST(OrderStrip, TheBuySlotButtonLeadsToTheShopWhereOneSlotAddsOneView) {
    StripCamp camp;
    // Enough for the first slot at 25, with 30 left over, which is too little for the second at
    // 50.
    camp.player->AddCoins(25 + 30);
    // The progress is handed over directly, so the button is up without any quest being played.
    camp.strip->UpdateBuySlotButton({2, 18});
    camp.world.Step();
    auto& button = camp.Hud(std::string(kStrip) + "/ScrollView/Content/BuySlotButton");
    camp.Tap(button);
    camp.world.StepSeconds(0.2);
    EXPECT_EQ(camp.TappedButtons().back(), "buy_slot");
    auto* shop = camp.world.scene().FindFirst<ShopPopup>();
    ASSERT_NE(shop, nullptr);
    engine::Transform* slot = shop->transform().Find("Window/List/Content/DealRoot/Extras/OrderSlot");
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->Find("Highlight")->gameObject().activeSelf());
    EXPECT_EQ(camp.TextOf(slot->Find("BuyButton/Price")->gameObject()), "25");
    camp.Tap(slot->Find("BuyButton")->gameObject());
    camp.world.Step();
    // 55 coins less 25 leave 30, and the 4 slots of a new profile become 5. The strip follows with
    // a fifth view.
    EXPECT_EQ(camp.player->Coins().Value(), 30);
    EXPECT_EQ(camp.player->OrderSlots().Value(), 5);
    EXPECT_EQ(camp.strip->OrderViews().size(), 5u);

    EXPECT_EQ(camp.TextOf(slot->Find("BuyButton/Price")->gameObject()), "50");
    // 30 coins against a price of 50: the tap is taken, but coins and slots must both stay as they
    // were.
    camp.Tap(slot->Find("BuyButton")->gameObject());
    camp.world.Step();
    EXPECT_EQ(camp.player->Coins().Value(), 30);
    EXPECT_EQ(camp.player->OrderSlots().Value(), 5);
    EXPECT_TRUE(shop->transform().Find("Window/Failed")->gameObject().activeSelf()) << "the player sees why";
}

TEST(OrderStrip, AnOrderSelectedInTheWorldPulsesItsViewOnce) {
    StripCamp camp;
    IOrder2* order = camp.Gather("Branch_03");
    camp.world.Step();
    OrderView& view = *camp.strip->ViewOf(order);
    // No frame runs between the event and the first check, so the pulse has to be switched on
    // while the event is handled.
    camp.player->SendOrderSelectEvent(order);
    engine::GameObject& pulse = camp.Part(view, "Pulse");
    EXPECT_TRUE(pulse.activeSelf());
    camp.world.StepSeconds(0.5);
    EXPECT_NEAR(pulse.transform().localScale().x, 1.5f, 0.01f);
    // 0.95 s after the event the pulse is still up, and at 1.05 s it is gone, so it lasts one
    // second. The last wait is as long as a whole pulse and would catch a repeat.
    camp.world.StepSeconds(0.45);
    EXPECT_TRUE(pulse.activeSelf());
    camp.world.StepSeconds(0.1);
    EXPECT_FALSE(pulse.activeSelf());
    camp.world.StepSeconds(1.0);
    EXPECT_FALSE(pulse.activeSelf()) << "once only";
}
