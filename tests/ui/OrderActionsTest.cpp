// The popups an order of the strip opens in the shipped game: its actions (finish now, speed up,
// cancel), the finish-now confirmations and the speed-up popup with its preselection.
#include <algorithm>

#include "LogCapture.h"
#include "ShippedCamp.h"
#include "characters/CharacterView.h"
#include "core/Constants.h"
#include "data/camp/IBuilding.h"
#include "data/items/CraftRecipe.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemSpeedup.h"
#include "data/items/Storage.h"
#include "data/orders/IOrder2Stage.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/CharacterData.h"
#include "data/saves/RecordClassNames.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "orders/Order2ActorInBackground.h"
#include "tests/orders/OrderFixture.h"
#include "ui/character/CharacterPopup.h"
#include "ui/character/CharacterStatusPopup.h"
#include "ui/orders/OrderActionsPopup.h"
#include "ui/orders/OrderFinishNowConfirmationPopup.h"
#include "ui/orders/OrderSpeedupPopup.h"
#include "ui/orders/OrderView.h"
#include "ui/orders/OrdersPanelController.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

// An order run by hand, a second at a time: a short walk, `work` seconds of work, a walk back.
struct HandOrder {
    ordertest::Camp data;
    CharacterData& ch = data.Character("id-character-a");
    Order2ActorInBackground actor{&ch};
    std::unique_ptr<ordertest::TestOrder> order;
    explicit HandOrder(float work) {
        order = std::make_unique<ordertest::TestOrder>(&data, engine::Vector3{0.f, 0.f, 2.f}, engine::Vector3{0.f, 0.f, 0.f}, work);
        order->SetActor(&actor);
    }
    IOrder2Stage& Work() { return *order->ActionStage(); }
    // Runs until the work stage has at most `left` seconds to go.
    void RunUntilWorkLeft(float left) {
        for (int i = 0; i < 600 && !(order->CurrentStage() == &Work() && Work().LastActionTime() <= left); ++i) order->Update(0.25f);
    }
};

struct OrderPopups : ShippedCamp {
    std::vector<std::unique_ptr<SpeedupItemProfile>> kinds;

    OrderActionsPopup* OpenActions(IOrder2* order) {
        auto* popup = uiSystem->OpenPopup<OrderActionsPopup>(Constants::ORDER_ACTIONS_POPUP, PopupArgs{order});
        world.Step();
        return popup;
    }
    template <class T> T* Open() { return world.scene().FindFirst<T>(); }
    std::string FinishLabel(OrderActionsPopup& popup) { return TextOf(popup.transform().Find("Window/FinishButton/Price")->gameObject()); }
    bool CoinShown(OrderActionsPopup& popup) { return popup.transform().Find("Window/FinishButton/Coin")->gameObject().activeSelf(); }
    // A stack of speed-up items that save `seconds` each, in the default storage.
    std::shared_ptr<ItemSpeedup> Speedups(int seconds, int amount) {
        auto kind = std::make_unique<SpeedupItemProfile>();
        kind->SetId("id-test-speedup-" + std::to_string(seconds));
        kind->SetClass(std::string(RecordClassNames::ItemSpeedup));
        kind->SetMaxUsingLimit(seconds);
        kind->SetMaxAmountInSlot(500);
        auto stack = std::make_shared<ItemSpeedup>(kind.get(), amount);
        kinds.push_back(std::move(kind));
        EXPECT_TRUE(player->Inventory().DefaultStorage()->AddToStack(stack, true));
        return stack;
    }
    int Held(const std::string& id) { return player->Inventory().GetItemAmount(id); }
};

} // namespace

TEST(OrderActions, FinishingIsFreeInTheWorksLastThirtySecondsAndTakesNoCoins) {
    OrderPopups camp;
    HandOrder run(40.f);
    camp.player->AddCoins(100);
    run.RunUntilWorkLeft(31.f);
    OrderActionsPopup* popup = camp.OpenActions(run.order.get());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(camp.FinishLabel(*popup), "50");
    EXPECT_TRUE(camp.CoinShown(*popup));
    run.RunUntilWorkLeft(30.f);
    camp.world.StepSeconds(0.5);
    EXPECT_EQ(camp.FinishLabel(*popup), "Finish for free");
    EXPECT_FALSE(camp.CoinShown(*popup));

    camp.Tap(popup->transform().Find("Window/FinishButton")->gameObject());
    EXPECT_EQ(run.order->State(), Order2State::Completed);
    EXPECT_EQ(camp.player->Coins().Value(), 100);
    EXPECT_EQ(camp.Open<OrderFinishNowConfirmationPopup>(), nullptr) << "no question asked";
    camp.world.Step();
    EXPECT_EQ(camp.Open<OrderActionsPopup>(), nullptr) << "closed with the order";
}

// A paid finish asks first; with the price it pays and finishes, without it the player is sent
// toward the shop and nothing changes.
TEST(OrderActions, APaidFinishAsksAndThenTakesFiftyCoinsOrOffersTheShop) {
    const struct {
        int coins;
        bool finished;
        int coinsAfter;
    } cases[] = {{50, true, 0}, {49, false, 49}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        OrderPopups camp;
        HandOrder run(120.f);
        camp.player->AddCoins(c.coins);
        OrderActionsPopup* popup = camp.OpenActions(run.order.get());
        camp.Tap(popup->transform().Find("Window/FinishButton")->gameObject());
        camp.world.Step();
        auto* ask = camp.Open<OrderFinishNowConfirmationPopup>();
        ASSERT_NE(ask, nullptr);
        EXPECT_FALSE(popup->gameObject().activeSelf()) << "the question stands in front of it";
        ask->OnPressedYES();
        camp.world.Step();
        EXPECT_EQ(run.order->State() == Order2State::Completed, c.finished);
        EXPECT_EQ(camp.player->Coins().Value(), c.coinsAfter);
        if (c.finished) continue;
        auto* shortOf = camp.Open<OrderFinishNowConfirmationPopup>();
        ASSERT_NE(shortOf, nullptr);
        EXPECT_EQ(shortOf->gameObject().GetName(), "OrderFinishNowNotEnoughCoinsPopup");
        shortOf->OnPressedClosePopup();  // no thanks
        camp.world.Step();
        EXPECT_TRUE(popup->gameObject().activeSelf()) << "back to the order";
        EXPECT_NE(run.order->State(), Order2State::Completed);
    }
}

// Cancelling through the popup of the strip's cell: the cell is empty at once and the order's
// ingredients come back, once, however often the button is hit.
TEST(OrderActions, CancellingEmptiesTheCellAtOnceAndRefundsTheIngredientsOnce) {
    OrderPopups camp;
    const CraftRecipe* recipe = camp.gameData->GetCraftRecipe("id-recipe-tool-axe1");
    ASSERT_NE(recipe, nullptr);
    DesignItems grant;
    for (const ItemPtr& item : recipe->Ingredients()) grant.push_back(std::dynamic_pointer_cast<const Item>(item));
    camp.player->AddItems(grant, true);
    auto* craftAt = camp.Object("Stage3DRoot/Location_3d/Camp/Buildings/Building_Workbench")->GetComponentInChildren<ICraftBuildingView>(true);
    IOrder2* order = camp.player->CreateOrder(Order2Type::Crafting, {craftAt, recipe});
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(camp.Held("id-item-wood1"), 0);
    camp.world.Step();

    auto* strip = camp.world.scene().FindFirst<OrdersPanelController>();
    OrderView* cell = strip->ViewOf(order);
    ASSERT_NE(cell, nullptr);
    camp.Tap(cell->gameObject());
    camp.world.Step();
    auto* popup = camp.Open<OrderActionsPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Order(), order);
    auto* cancel = popup->transform().Find("Window/CancelButton")->gameObject().GetComponent<engine::Button>();
    cancel->Press();
    cancel->Press();
    EXPECT_TRUE(cell->IsEmpty());
    EXPECT_EQ(camp.Held("id-item-wood1"), 3);
    EXPECT_EQ(camp.Held("id-item-stone1"), 2);
    camp.world.Step();
    EXPECT_EQ(camp.Open<OrderActionsPopup>(), nullptr);
    EXPECT_TRUE(camp.player->Orders().empty());
}

// The preselection covers the time needed with the least to spare; among equals the kind with
// fewer seconds and the smaller count; when nothing covers it, one item of the smallest kind.
TEST(OrderSpeedup, ThePreselectionCoversTheNeedWithTheLeastToSpare) {
    const struct {
        float hp;  // a healing needs (1000 - hp) * 0.1 s
        bool withBig;
        int seconds, count;
    } cases[] = {
        {500.f, true, 12, 5},   // 50 s: 12 x 5 = 60 and 60 x 1 both spare 10; the first found
        {400.f, true, 12, 5},   // 60 s: 12 x 5 spares nothing
        {1000.f, true, 12, 1},  // nothing needed: one of the smallest
        {0.f, false, 12, 1},    // 100 s, only 60 s held: one of the smallest
        {700.f, true, 12, 3},   // 30 s: 12 x 3 = 36
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hp);
        OrderPopups camp;
        camp.Speedups(12, 5);
        if (c.withBig) camp.Speedups(60, 1);
        ordertest::Camp data;
        CharacterData& wounded = data.Character("id-character-a");
        wounded.IncrementHp(c.hp - 1000.f);
        auto* popup = camp.uiSystem->OpenPopup<OrderSpeedupPopup>(Constants::ORDER_SPEEDUP_POPUP, PopupArgs{&wounded});
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->SelectedItemView(), nullptr);
        EXPECT_EQ(OrderSpeedupPopup::SecondsPerItem(*popup->SelectedItemView()->Item()), c.seconds);
        EXPECT_EQ(popup->SelectedCount(), c.count);
        EXPECT_EQ(popup->SelectedTotalSeconds(), c.seconds * c.count);
        EXPECT_EQ(popup->ItemViews().size(), c.withBig ? 2u : 1u);
    }
}

// The count runs over the whole stack, one at a time with plus and minus, and the slider reaches
// both ends: large stacks can be spent whole.
TEST(OrderSpeedup, PlusMinusAndTheSliderReachEveryCountOfALargeStack) {
    OrderPopups camp;
    camp.Speedups(10, 150);
    ordertest::Camp data;
    CharacterData& healthy = data.Character("id-character-a");
    auto* popup = camp.uiSystem->OpenPopup<OrderSpeedupPopup>(Constants::ORDER_SPEEDUP_POPUP, PopupArgs{&healthy});
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->SelectedCount(), 1);
    popup->OnButtonPressedDecSelectedSpeedup();
    EXPECT_EQ(popup->SelectedCount(), 1) << "never below one";
    for (int i = 0; i < 160; ++i) popup->OnButtonPressedIncSelectedSpeedup();
    EXPECT_EQ(popup->SelectedCount(), 150);
    EXPECT_EQ(popup->SelectedTotalSeconds(), 1500);
    popup->OnButtonPressedDecSelectedSpeedup();
    EXPECT_EQ(popup->SelectedCount(), 149);
    auto* slider = popup->transform().Find("Window/Slider")->gameObject().GetComponent<engine::Slider>();
    slider->SetValue(1.f);
    EXPECT_EQ(popup->SelectedCount(), 150);
    slider->SetValue(0.f);
    EXPECT_EQ(popup->SelectedCount(), 1);
}

// Speed-ups spent on an order from its actions: fewer seconds than remain shorten it and the
// popup stays open with what is left; enough finish it. The items leave the storage either way.
TEST(OrderSpeedup, ItemsShortenAnOrderOrFinishItAndLeaveTheStorage) {
    OrderPopups camp;
    HandOrder run(200.f);
    auto small = camp.Speedups(60, 5);
    run.RunUntilWorkLeft(190.f);
    OrderActionsPopup* actions = camp.OpenActions(run.order.get());
    camp.Tap(actions->transform().Find("Window/SpeedupButton")->gameObject());
    camp.world.Step();
    OrderSpeedupPopup* popup = actions->SpeedupPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(actions->gameObject().activeSelf());
    const int need = popup->GetNeedSeconds();
    ASSERT_GT(need, 180);
    ASSERT_LT(need, 240);
    EXPECT_EQ(popup->SelectedCount(), 4) << "4 x 60 covers it with the least to spare";

    for (int i = 0; i < 3; ++i) popup->OnButtonPressedDecSelectedSpeedup();
    ASSERT_EQ(popup->SelectedCount(), 1);
    popup->OnButtonPressedSpeedup();
    EXPECT_NE(run.order->State(), Order2State::Completed);
    EXPECT_NEAR(run.order->TotalLastActionTime(), static_cast<float>(need) - 60.f, 1.f);
    EXPECT_EQ(camp.Held("id-test-speedup-60"), 4);
    EXPECT_EQ(actions->SpeedupPopup(), popup) << "it stays open";
    EXPECT_EQ(popup->SelectedCount(), 3) << "and chooses again for what is left";

    popup->OnButtonPressedSpeedup();
    EXPECT_EQ(run.order->State(), Order2State::Completed);
    EXPECT_EQ(camp.Held("id-test-speedup-60"), 1);
    camp.world.Step();
    EXPECT_EQ(camp.Open<OrderSpeedupPopup>(), nullptr) << "the finished order closes both";
    EXPECT_EQ(camp.Open<OrderActionsPopup>(), nullptr);
}

// The speed-up popup's own finish-now button pays without a second question; its close button
// reports a plain close and brings the actions back.
TEST(OrderSpeedup, FinishNowPaysAtOnceAndACloseAfterUsesBringsTheActionsBack) {
    const struct {
        bool finishNow;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finishNow);
        OrderPopups camp;
        HandOrder run(300.f);
        camp.player->AddCoins(60);
        camp.Speedups(10, 3);
        OrderActionsPopup* actions = camp.OpenActions(run.order.get());
        actions->OnPressedButtonUseSpeedups();
        OrderSpeedupPopup* popup = actions->SpeedupPopup();
        ASSERT_NE(popup, nullptr);
        std::vector<OrderSpeedupPopup::ReturnCode> codes;
        auto listening = popup->OnCloseWithCode().Subscribe([&](OrderSpeedupPopup::ReturnCode code) { codes.push_back(code); });
        if (c.finishNow) {
            popup->OnButtonPressedFinishNow();
            EXPECT_EQ(run.order->State(), Order2State::Completed);
            EXPECT_EQ(camp.player->Coins().Value(), 10);
            EXPECT_EQ(camp.Open<OrderFinishNowConfirmationPopup>(), nullptr);
            EXPECT_EQ(codes, std::vector<OrderSpeedupPopup::ReturnCode>{OrderSpeedupPopup::ReturnCode::FinishNow});
            continue;
        }
        popup->OnButtonPressedSpeedup();
        popup->OnButtonPressedSpeedup();
        popup->OnPressedClosePopup();
        EXPECT_EQ(codes, std::vector<OrderSpeedupPopup::ReturnCode>{OrderSpeedupPopup::ReturnCode::Close});
        EXPECT_TRUE(actions->gameObject().activeSelf());
        EXPECT_EQ(camp.player->Coins().Value(), 60);
    }
}

// A finish confirmed for an order nobody carries out (no character, none before) cannot happen:
// the actions come back instead of staying hidden behind the closed question.
TEST(OrderActions, AConfirmedFinishThatCannotHappenBringsTheActionsBack) {
    OrderPopups camp;
    ordertest::Camp data;
    CharacterData& ch = data.Character("id-character-a");
    Order2ActorInBackground actor{&ch};
    ordertest::TestOrder order(&data, {0.f, 0.f, 2.f}, {0.f, 0.f, 0.f}, 120.f);
    order.ActionStage()->SetActor(&actor, true);  // the work's time is known, nobody does it
    order.ActionStage()->SetActor(nullptr, false);
    ASSERT_EQ(order.MyActor(), nullptr);
    ASSERT_EQ(order.MyPrevActor(), nullptr);
    camp.player->AddCoins(80);
    OrderActionsPopup* popup = camp.OpenActions(&order);
    ASSERT_FALSE(popup->FinishFree());
    popup->OnPressedButtonFinishNow();
    camp.world.Step();
    auto* ask = camp.Open<OrderFinishNowConfirmationPopup>();
    ASSERT_NE(ask, nullptr);
    ask->OnPressedYES();
    camp.world.Step();
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_NE(order.State(), Order2State::Completed);
    EXPECT_EQ(camp.player->Coins().Value(), 80);
}

// The speed-up popup opened for a wounded character shows the healing: the hit points as the
// line and the time to full health, which is what the items are chosen for.
TEST(OrderSpeedup, AWoundedCharactersHealingShowsItsHitPointsAndTimeLeft) {
    OrderPopups camp;
    camp.Speedups(60, 2);
    ordertest::Camp data;
    CharacterData& wounded = data.Character("id-character-a");
    wounded.IncrementHp(-600.f);
    auto* popup = camp.uiSystem->OpenPopup<OrderSpeedupPopup>(Constants::ORDER_SPEEDUP_POPUP, PopupArgs{&wounded});
    ASSERT_NE(popup, nullptr);
    camp.world.Step();
    EXPECT_EQ(popup->GetNeedSeconds(), 60);
    engine::Transform& progress = *popup->transform().Find("Window/Progress");
    EXPECT_EQ(camp.TextOf(progress.Find("Title")->gameObject()), "Healing...");
    EXPECT_EQ(camp.TextOf(progress.Find("Watch/Timer")->gameObject()), "00:01:00");
    EXPECT_NEAR(progress.Find("Line/Fill")->gameObject().GetComponent<engine::Image>()->fillAmount(), 0.4f, 0.001f);
    EXPECT_EQ(popup->SelectedCount(), 1);
    EXPECT_EQ(popup->SelectedTotalSeconds(), 60);
}

// The popup dims the camp around its panel: a tap there, where no character stands, puts it away
// like the back key; a tap on the panel itself keeps it open.
TEST(OrderActions, ATapBesideThePanelClosesThePopup) {
    const struct {
        const char* name;
        engine::Vector2 at;  // screen pixels, y up
        bool closes;
    } cases[] = {{"on the panel", {420.f, 200.f}, false}, {"on the dimmed camp beside it", {120.f, 80.f}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OrderPopups camp;
        HandOrder run(40.f);
        ASSERT_NE(camp.OpenActions(run.order.get()), nullptr);
        camp.world.StepSeconds(1.0);  // faded in
        ASSERT_NE(camp.Open<OrderActionsPopup>(), nullptr);
        camp.Tap(c.at);
        camp.world.StepSeconds(0.5);
        EXPECT_EQ(camp.Open<OrderActionsPopup>() == nullptr, c.closes);
        EXPECT_NE(run.order->State(), Order2State::Completed) << "the order goes on either way";
    }
}

namespace {

// An order whose character stopped: it waits with that character as its previous one.
struct StoppedOrder : ordertest::TestOrder {
    using ordertest::TestOrder::TestOrder;
    void Stop(Order2ActorStatus status) { FreeActor(status, this); }
};

} // namespace

// The status bubble of the character an order stopped for stays tappable through the actions
// popup's shade: the tap puts the popup away and does what the bubble does (the card of a
// character without the tool opens); what the popup gave the bubble's button goes with it.
TEST(OrderActions, TheBlockedCharactersStatusBubbleIsTappedThroughThePopup) {
    OrderPopups camp;
    CharacterView* gustav = camp.CharacterViewOf("id-character-gustav");
    ASSERT_NE(gustav, nullptr);
    ordertest::Camp data;
    StoppedOrder order(&data, {0.f, 0.f, 2.f}, {0.f, 0.f, 0.f}, 60.f);
    order.SetRequired(EquipmentType::Axe, 1.f);
    order.SetActor(gustav);
    order.Stop(Order2ActorStatus::NoTool);
    camp.world.StepSeconds(1.0);
    auto* bubble = dynamic_cast<CharacterStatusPopup*>(gustav->StatusPopup());
    ASSERT_NE(bubble, nullptr) << "the character says it has no tool";
    ASSERT_EQ(bubble->StatusType(), CharacterStatusType::NoTool);
    engine::Ref<engine::GameObject> button(&bubble->transform().Find("TopPart/Button")->gameObject());

    OrderActionsPopup* popup = camp.OpenActions(&order);
    ASSERT_NE(popup, nullptr);
    camp.world.StepSeconds(1.0);  // faded in
    EXPECT_EQ(popup->StatusPopup(), bubble);
    ASSERT_NE(button->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_TRUE(button->GetComponent<engine::Canvas>()->overrideSorting());

    camp.Tap(*button);
    camp.world.StepSeconds(0.5);
    EXPECT_EQ(camp.Open<OrderActionsPopup>(), nullptr);
    EXPECT_NE(camp.Open<CharacterPopup>(), nullptr) << "the tap reached the bubble, not the shade";
    const std::vector<std::string> tapped = camp.TappedButtons();
    EXPECT_NE(std::find(tapped.begin(), tapped.end(), "character_status"), tapped.end());
    if (button) {
        EXPECT_EQ(button->GetComponent<engine::Canvas>(), nullptr);
        EXPECT_EQ(button->GetComponent<engine::GraphicRaycaster>(), nullptr);
    }
}
