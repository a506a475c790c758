/*
 * Runs the order scheduler against a small camp and a host that notes what it is told. Order time
 * moves on only by the seconds handed to UpdateOrders. A typical test builds a Schedule, adds
 * characters, has the scheduler make actors from them and queues orders, then reads order states,
 * actor statuses, the stock and the host's counters. An order added while an actor is free starts
 * at once and otherwise waits, so the sequence of these calls decides what a test sees.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "LogCapture.h"
#include "TestWorld.h"
#include "OrderFixture.h"
#include "orders/Order2Crafting.h"
#include "orders/Order2Scheduler.h"

using namespace game;
using ordertest::Camp;
using ordertest::TestOrder;
using testsupport::LogCapture;

namespace {

// Notes the scheduler's calls instead of acting on them, so that a test can compare counts and
// event names afterwards. It only refers to the camp, which must outlive it.
struct Host : IOrderSchedulerHost {
    Camp& camp;
    int slots = 4;
    int completed = 0;
    int panelFull = 0;
    std::vector<std::string> events;
    std::vector<int> notifications;
    std::vector<std::function<void()>> later;
    explicit Host(Camp& c) : camp(c) {}
    int OrderSlotsCount() const override { return slots; }
    // The list is built anew on each call, so characters added to the camp later are included. The
    // camp keeps ownership of them.
    std::vector<CharacterData*> OrderCharacters() const override {
        std::vector<CharacterData*> list;
        for (const auto& c : camp.characters) list.push_back(c.get());
        return list;
    }
    void CountCompletedOrder() override { ++completed; }
    void ShowOrderPanelIsFull() override { ++panelFull; }
    // The name is stored as a string of its own, because the view need not stay valid after the
    // call.
    void SendOrderEvent(std::string_view name, const IOrder2&) override { events.emplace_back(name); }
    void SendOrderCompleteNotification(int seconds) override { notifications.push_back(seconds); }
    // The number of frames is ignored: the callback waits until the test calls RunLater, which
    // lets the test look at the state before the delayed work is done.
    void RunAfterFrames(int, std::function<void()> fn) override { later.push_back(std::move(fn)); }
    void RunLater() {
        // The list is emptied before the callbacks run. One that schedules more work then adds to
        // the fresh list, not to the one being walked, and its work waits for the next RunLater.
        auto fns = std::move(later);
        later.clear();
        for (auto& f : fns) f();
    }
};

// Members are built from top to bottom and destroyed in reverse: the camp must exist before the
// host and scheduler that refer to it, and go after them. Because of these references a Schedule
// must stay where it was built.
struct Schedule {
    Camp camp;
    Host host{camp};
    Order2Scheduler scheduler{camp, host};
    ItemProfile& wood = camp.Resource("id-item-wood");
    EquipmentItemProfile& axe = camp.Tool("id-item-axe", EquipmentType::Axe);

    // Walk 10 s, work for `work` s, walk back 10 s, ending at the origin.
    IOrder2* Add(float workSeconds = 9.f, EquipmentType tool = EquipmentType::Nothing) {
        // The walk covers 24.7 units in 10 s, so 2.47 units a second. The storage lies at -1.5
        // because the walk back stops 1.5 short of it: it ends at 0, again 24.7 units and 10 s.
        auto order = std::make_unique<TestOrder>(&camp, engine::Vector3{0.f, 0.f, 24.7f}, engine::Vector3{0.f, 0.f, -1.5f},
                                                 workSeconds);
        // The tool must be set before the order is handed over, since adding it can already choose
        // a character and start it.
        order->SetRequired(tool, 0.f);
        // The scheduler owns the order from here on. The pointer is null when the order was
        // refused.
        return scheduler.AddNewOrder(std::move(order));
    }
};

} // namespace

// The camp has no characters, so the four orders merely wait, yet each takes up a slot. The
// refusal has to come before any wood is used: the fifth order asks for 2 of the 5, and taking
// them first would leave 3.
TEST(Order2Scheduler, AllSlotsBusyRefusesTheOrderAndTouchesNothing) {
    Schedule s;
    s.camp.inventory.DefaultStorage()->AddToStack(s.camp.Stack(s.wood, 5), true);
    for (int i = 0; i < 4; ++i) ASSERT_NE(s.Add(), nullptr);
    // Read after the four accepted orders, so that only a save caused by the refused one would
    // show.
    int saves = s.camp.saves;
    auto fifth = std::make_unique<TestOrder>(&s.camp, engine::Vector3{}, engine::Vector3{});
    fifth->SetItems({s.camp.Stack(s.wood, 2)}, {});
    EXPECT_EQ(s.scheduler.AddNewOrder(std::move(fifth)), nullptr);
    EXPECT_EQ(s.host.panelFull, 1);
    EXPECT_EQ(s.scheduler.Orders().size(), 4u);
    EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-wood"), 5);
    EXPECT_EQ(s.camp.saves, saves);
}

// The first order uses 50 of the 95 s, and the remaining 45 s must pass to the second: 10 s
// walking, 30 s working and 5 s of the way back. If the rest were dropped when an order ends, the
// second would still be at its beginning.
TEST(Order2Scheduler, OfflineTimeIsSpentStageByStageAndTheFreedCharacterTakesTheNextOrder) {
    Schedule s;
    s.camp.Character("id-character-a");
    s.scheduler.CreateDefaultActorsFromCharacters();
    IOrder2* first = s.Add(29.f);    // 10 + 30 + 10 s
    IOrder2* second = s.Add(29.f);
    EXPECT_EQ(first->State(), Order2State::InAction);
    EXPECT_EQ(second->State(), Order2State::WaitingActor);

    s.scheduler.UpdateOrders(95.0, true);
    EXPECT_EQ(s.host.completed, 1);
    ASSERT_EQ(s.scheduler.Orders().size(), 1u);
    EXPECT_EQ(second->State(), Order2State::InAction);
    // 45 s of its 50: in the walk back, with 5 s to go.
    EXPECT_EQ(static_cast<Order2Base*>(second)->StageIndex(), 2);
    EXPECT_NEAR(second->CurStageLastActionTime(), 5.f, 1e-3f);
    // Finished during the replay: no analytics, listed for the return popup.
    EXPECT_EQ(std::count(s.host.events.begin(), s.host.events.end(), "OrderFinish"), 0);
    ASSERT_EQ(s.scheduler.SetupCompletedOrders().size(), 1u);
    EXPECT_EQ(s.scheduler.SetupCompletedOrders()[0], first);
    // The setup state lasts only as long as the call, so ordinary updates can follow.
    EXPECT_FALSE(s.scheduler.IsSetupProcess());
}

// The pairing must not depend on which order was queued first. If the plain order took the
// character with the axe, the axe order would be left with one who has none.
TEST(Order2Scheduler, ToolOrdersGoToTheFirstCharacterWithTheTool) {
    for (bool toolOrderFirst : {true, false}) {
        Schedule s;
        CharacterData& x = s.camp.Character("id-character-x");   // energy 50, no axe
        CharacterData& y = s.camp.Character("id-character-y");   // energy 30, an axe
        x.IncrementEnergy(50.f);
        // Energy can only be changed by a difference, so this lands on 30 from whatever value it
        // has: from 80 it would add -50.
        y.IncrementEnergy(-(y.Energy().Value() - 30.f));
        s.camp.Wear(y, s.axe);
        s.host.slots = 10;
        IOrder2* a = nullptr;
        IOrder2* b = nullptr;
        if (toolOrderFirst) {
            a = s.Add(9.f, EquipmentType::Axe);
            b = s.Add();
        } else {
            b = s.Add();
            a = s.Add(9.f, EquipmentType::Axe);
        }
        // The actors are made after both orders were queued. Neither order could start on being
        // added, and the next call has to pair them all in one go.
        s.scheduler.CreateDefaultActorsFromCharacters();
        s.scheduler.ConnectFreeActorsForWaitingOrders();
        ASSERT_TRUE(a->MyActor() && b->MyActor()) << toolOrderFirst;
        EXPECT_EQ(a->MyActor()->ActorId(), "id-character-y") << toolOrderFirst;
        EXPECT_EQ(b->MyActor()->ActorId(), "id-character-x") << toolOrderFirst;
    }
}

// The wounded character has more energy than the tired one, so sorting by energy alone would put
// it first. Three actors go in and two come out, because the healing one is left out altogether.
TEST(Order2Scheduler, WoundedCharactersComeLastAndHealingOnesNever) {
    testsupport::TestWorld world;   // healing reads the game clock
    Schedule s;
    CharacterData& wounded = s.camp.Character("id-character-wounded");
    wounded.IncrementHp(-2000.f);
    wounded.IncrementEnergy(50.f);
    CharacterData& tired = s.camp.Character("id-character-tired");
    tired.IncrementEnergy(-100.f);
    CharacterData& healing = s.camp.Character("id-character-healing");
    healing.IncrementHp(-500.f);
    healing.StartHealing("id-building-tent");
    s.scheduler.CreateDefaultActorsFromCharacters();

    std::vector<IOrder2Actor*> order = s.scheduler.ResortFreeActors(s.scheduler.Actors(), {});
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0]->ActorId(), "id-character-tired");
    EXPECT_EQ(order[1]->ActorId(), "id-character-wounded");
}

// A full storage must not receive part of the result. Two wood and one stone need two slots, one
// for each kind, so with a single free slot the order stays in action and hands over nothing.
TEST(Order2Scheduler, OrdersWaitingForRoomCompleteOnlyWhenEverythingFits) {
    Schedule s;
    s.camp.Character("id-character-a");
    s.scheduler.CreateDefaultActorsFromCharacters();
    ItemProfile& stone = s.camp.Resource("id-item-stone", 1);
    // Stones stack to one per slot, so 25 of them occupy 25 slots, and the test counts on none
    // being left.
    for (int i = 0; i < 25; ++i) s.camp.inventory.DefaultStorage()->AddToStack(s.camp.Stack(stone, 1), true);
    auto made = std::make_unique<TestOrder>(&s.camp, engine::Vector3{0.f, 0.f, 24.7f}, engine::Vector3{});
    made->SetItems({}, {s.camp.Stack(s.wood, 2), s.camp.Stack(stone, 1)});
    IOrder2* order = s.scheduler.AddNewOrder(std::move(made));
    // Far more time than the stages need: what holds the order back now is the storage, not the
    // clock.
    s.scheduler.UpdateOrders(1000.0, false);
    ASSERT_EQ(order->MyActor()->StatusActor(), Order2ActorStatus::StorageIsFull);

    s.camp.inventory.DefaultStorage()->RemoveFromStack(s.camp.Stack(stone, 1), 1, true, false);   // one slot: not enough
    s.scheduler.CompleteAllFullStorageOrders();
    EXPECT_EQ(order->State(), Order2State::InAction);

    // With the second slot free the order completes and leaves the list, so its pointer must not
    // be used after the next call.
    s.camp.inventory.DefaultStorage()->RemoveFromStack(s.camp.Stack(stone, 1), 1, true, false);
    s.scheduler.CompleteAllFullStorageOrders();
    EXPECT_TRUE(s.scheduler.Orders().empty());
    EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-wood"), 2);
    EXPECT_EQ(std::count(s.host.events.begin(), s.host.events.end(), "OrderFinish"), 1);
}

TEST(Order2Scheduler, CancellingFreesTheCharacterWhoShowedTheOrder) {
    Schedule s;
    s.camp.Character("id-character-a");
    s.scheduler.CreateDefaultActorsFromCharacters();
    IOrder2* order = s.Add(9.f, EquipmentType::Axe);
    // The stage reads this flag when it starts, so it has to be set while the character is still
    // walking.
    static_cast<TestOrder*>(order)->workStage->canWork = false;   // no axe: it fails at work
    // After 10 s the walk is over and the work stage refuses to start. The order stays on that
    // stage and its character shows the reason.
    s.scheduler.UpdateOrders(20.0, false);
    IOrder2Actor* actor = s.scheduler.Actors()[0];
    ASSERT_EQ(actor->StatusActor(), Order2ActorStatus::NoTool);
    // Cancelling frees the character and empties the list at once, while the order object itself
    // lives on until the delayed callback runs.
    order->CancelNow();
    EXPECT_EQ(actor->StatusActor(), Order2ActorStatus::Free);
    EXPECT_TRUE(s.scheduler.Orders().empty());
    EXPECT_EQ(s.host.events.back(), "OrderCancel");
    s.host.RunLater();   // the order object goes here, after its own events
}

// Each of the three records meets a different fate: the one of an unknown class is kept aside and
// written back first, the crafting order is restored, and the completed one is dropped.
TEST(Order2Scheduler, TheSavedOrdersComeBackAndUnreadableRecordsAreWrittenBackUnchanged) {
    Schedule s;
    s.camp.Character("id-character-a");
    s.host.slots = 10;
    s.scheduler.CreateDefaultActorsFromCharacters();

    Order2Crafting crafting(&s.camp);
    crafting.Setup(nullptr, nullptr, {});
    ServerPlayerOrder2 craftingRecord = crafting.Serialize();
    // The other records start as copies of a real one and differ only in the fields set below.
    ServerPlayerOrder2 unknown = craftingRecord;
    unknown.Class = "Scripts.Common.Data.Orders.Order2Fishing";
    unknown.Id = "id-unknown";
    unknown.Parameters = {{"rod", "long"}};
    // The record claims the character for itself, which must not keep that character from being
    // free after reading.
    unknown.Actor = ServerPlayerOrderActor2{"id-character-a", 1, "id-unknown", "id-unknown", "", true, false};
    ServerPlayerOrder2 completed = craftingRecord;
    completed.Id = "id-completed";
    completed.OrderState = static_cast<int>(Order2State::Completed);

    LogCapture::ExpectError("Cannot find order class type: Scripts.Common.Data.Orders.Order2Fishing");
    LogCapture log;
    s.scheduler.Deserialize({unknown, craftingRecord, completed});
    EXPECT_TRUE(log.Contains("Cannot find order class type: Scripts.Common.Data.Orders.Order2Fishing"));
    ASSERT_EQ(s.scheduler.Orders().size(), 1u);
    EXPECT_EQ(s.scheduler.Orders()[0]->Id(), crafting.Id());
    // The order this build cannot run does not hold its character: the waiting one gets it.
    EXPECT_EQ(s.scheduler.Actors()[0]->StatusActor(), Order2ActorStatus::Free);
    s.scheduler.ConnectFreeActorsForWaitingOrders();
    ASSERT_NE(s.scheduler.Orders()[0]->MyActor(), nullptr);
    EXPECT_EQ(s.scheduler.Orders()[0]->MyActor()->ActorId(), "id-character-a");
    std::vector<ServerPlayerOrder2> written = s.scheduler.Serialize();
    ASSERT_EQ(written.size(), 2u);
    // Compares the whole record, so a changed parameter or actor field would show too.
    EXPECT_EQ(written[0], unknown);
    EXPECT_EQ(written[1].Id, craftingRecord.Id);
}

// A damaged save can hold a running order whose stage never started: a month away must still
// be replayed at once.
TEST(Order2Scheduler, ALongAbsenceIsReplayedAtOnceEvenWithAStuckOrder) {
    Schedule s;
    s.camp.Character("id-character-a");
    s.scheduler.CreateDefaultActorsFromCharacters();
    // The order leaves out the work stage because it has to go through a record and be read back.
    TestOrder stuck(&s.camp, {0.f, 0.f, 24.7f}, {}, 9.f, false);
    stuck.SetActor(s.scheduler.Actors()[0]);
    ServerPlayerOrder2 record = stuck.Serialize();
    record.Stages[0].Started = false;
    // With this little time left on a stage that never started, a replay advancing 0.001 s at a
    // time would need about 2.6 billion steps for the 2,592,000 s of thirty days.
    record.Stages[0].LastActionTime = 0.001f;
    record.Class = std::string(RecordClassNames::Order2Crafting);
    s.scheduler.Deserialize({record});
    ASSERT_EQ(s.scheduler.Orders().size(), 1u);

    auto start = std::chrono::steady_clock::now();
    s.scheduler.UpdateOrders(30.0 * 24 * 3600, true);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// A refresh makes the stand-ins afresh while an order is being carried out: the character at
// work keeps its stand-in and is not offered to the waiting order as well.
TEST(Order2Scheduler, ACharacterAtWorkIsNotOfferedAgainWhenTheStandInsAreMadeAfresh) {
    Schedule s;
    s.camp.Character("id-character-a");
    s.scheduler.CreateDefaultActorsFromCharacters();
    IOrder2* first = s.Add();
    IOrder2* second = s.Add();
    ASSERT_EQ(first->State(), Order2State::InAction);

    // These two calls together are the refresh. A second actor for the same character would let
    // the waiting order start beside the first, so the list must still hold one entry, the very
    // actor the first order uses.
    s.scheduler.ReplaceRealActorsToDefaultActors();
    s.scheduler.CreateDefaultActorsFromCharacters();
    ASSERT_EQ(s.scheduler.Actors().size(), 1u);
    EXPECT_EQ(s.scheduler.Actors()[0], first->MyActor());
    s.scheduler.ConnectFreeActorsForWaitingOrders();
    EXPECT_EQ(second->State(), Order2State::WaitingActor);

    s.scheduler.UpdateOrders(40.0, true);   // the first is done after 29 s; the second follows
    EXPECT_EQ(s.host.completed, 1);
    ASSERT_NE(second->MyActor(), nullptr);
    EXPECT_EQ(second->MyActor()->ActorId(), "id-character-a");
}

TEST(Order2Scheduler, TheCampsCharactersTakeOverFromTheStandInsAndAPauseHoldsTheClockBack) {
    Schedule s;
    CharacterData& a = s.camp.Character("id-character-a");
    CharacterData& b = s.camp.Character("id-character-b");
    s.scheduler.CreateDefaultActorsFromCharacters();
    IOrder2* one = s.Add();
    IOrder2* two = s.Add();
    s.scheduler.UpdateOrders(3.0, false);
    // About 7 s: 3 of the walk's 10 s are spent.
    const float left = two->CurStageLastActionTime();

    // The camp characters, as the scene lists them (not in id order).
    Order2ActorInBackground sceneB(&b), sceneA(&a);
    // The list holds a null and is out of order on purpose: the scheduler skips the null and keeps
    // the actors sorted by character id.
    s.scheduler.RestoreActorsInActionOrders({&sceneB, nullptr, &sceneA});
    const std::vector<IOrder2Actor*> actors = s.scheduler.Actors();
    EXPECT_EQ(actors, (std::vector<IOrder2Actor*>{&sceneA, &sceneB}));
    for (IOrder2* o : {one, two}) {
        IOrder2Actor* actor = o->MyActor();
        ASSERT_TRUE(actor == &sceneA || actor == &sceneB);
        EXPECT_EQ(actor->StatusActor(), Order2ActorStatus::InAction);
        EXPECT_TRUE(actor->StageStarted());   // it carries on the walk it took over
    }

    // The ticks that fall into a pause step nothing while it lasts and are owed after it; the
    // replay of the time away (a setup step) is no tick.
    s.scheduler.SetPaused(true);
    s.scheduler.UpdateOrders(1.0, false);
    s.scheduler.UpdateOrders(1.0, false);
    s.scheduler.UpdateOrders(500.0, true);
    EXPECT_FLOAT_EQ(two->CurStageLastActionTime(), left);
    s.scheduler.SetPaused(false);
    EXPECT_FLOAT_EQ(two->CurStageLastActionTime(), left - 2.f);
    s.scheduler.UpdateOrders(1.0, false);
    EXPECT_FLOAT_EQ(two->CurStageLastActionTime(), left - 3.f);
}

// A profile read again (the debug tools reset it, a refresh reloads it) brings its own orders: the
// characters that worked on the orders read before are free for them.
TEST(Order2Scheduler, ReadingOrdersAgainFreesTheCharactersOfTheOrdersBefore) {
    Schedule s;
    s.camp.Character("id-character-a");
    s.scheduler.CreateDefaultActorsFromCharacters();
    ASSERT_EQ(s.Add()->State(), Order2State::InAction);
    s.scheduler.Deserialize({});
    ASSERT_EQ(s.scheduler.Actors().size(), 1u);
    EXPECT_EQ(s.scheduler.Actors()[0]->StatusActor(), Order2ActorStatus::Free);
    EXPECT_EQ(s.Add()->State(), Order2State::InAction);
}
