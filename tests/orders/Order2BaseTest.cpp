#include <gtest/gtest.h>

#include <cmath>

#include "LogCapture.h"
#include "OrderFixture.h"

using namespace game;
using ordertest::Camp;
using ordertest::TestOrder;
using testsupport::LogCapture;

namespace {

constexpr float kWalk = 24.f / 2.47f;          // from the origin to the target: ends in the 10th second
constexpr float kWalkBack = 26.5f / 2.47f;     // to 1.5 short of the storage at (0, 0, -4)

// A camp with one character and a test order: walk from the origin to (0, 0, 24), 10 s of work
// (11 s for the actor), and carry back to a storage at (0, 0, -4).
struct OneOrder {
    Camp camp;
    CharacterData& ch = camp.Character("id-character-a");
    ItemProfile& wood = camp.Resource("id-item-wood");
    EquipmentItemProfile& axe = camp.Tool("id-item-axe", EquipmentType::Axe);
    Order2ActorInBackground actor{&ch};
    TestOrder order{&camp, {0.f, 0.f, 24.f}, {0.f, 0.f, -4.f}};

    // Runs the order in 1 s steps until it completes or `seconds` have passed.
    void Run(int seconds) {
        for (int i = 0; i < seconds && order.State() == Order2State::InAction; ++i) order.Update(1.f);
    }
};

} // namespace

TEST(Order2Base, ANewOrderWaitsWithNothingToCount) {
    OneOrder s;
    EXPECT_EQ(s.order.State(), Order2State::WaitingActor);
    EXPECT_EQ(s.order.StageIndex(), -1);
    EXPECT_EQ(s.order.CurrentStage(), nullptr);
    EXPECT_FLOAT_EQ(s.order.CurStageLastActionTime(), 0.f);
    EXPECT_EQ(s.order.Id().size(), 36u);
    EXPECT_NE(s.order.Id(), TestOrder(&s.camp, {}, {}).Id());
}

TEST(Order2Base, ABoundBackgroundActorRunsTheStagesOnTheirTimesAndTheOrderThenAppliesItsEffects) {
    OneOrder s;
    s.order.SetItems({}, {s.camp.Stack(s.wood, 3), s.camp.Stack(s.axe, 1)});
    s.order.SetRequired(EquipmentType::Axe, 8.f);
    s.order.SetUnitDamage(5.f);

    // What the completion handlers see at the end of the last stage.
    Order2State stateSeen = Order2State::Unknown;
    IOrder2Actor* actorSeen = nullptr;
    int woodSeen = -1;
    auto sub = s.order.OnCompleted().Subscribe([&](IOrder2* o) {
        stateSeen = o->State();
        actorSeen = o->MyActor();
        woodSeen = s.camp.inventory.GetItemAmount("id-item-wood");
    });

    s.order.SetActor(&s.actor);
    EXPECT_EQ(s.order.State(), Order2State::InAction);
    EXPECT_EQ(s.order.StageIndex(), 0);
    EXPECT_EQ(s.actor.StatusActor(), Order2ActorStatus::InAction);
    EXPECT_NEAR(s.order.Stages()[0]->TotalActionTime(), kWalk, 1e-4f);
    EXPECT_FLOAT_EQ(s.order.Stages()[1]->TotalActionTime(), 11.f);
    EXPECT_NEAR(s.order.Stages()[2]->TotalActionTime(), kWalkBack, 1e-4f);
    EXPECT_FALSE(s.order.InProcessingNow());

    s.Run(10);
    EXPECT_EQ(s.order.StageIndex(), 1);   // the walk ended exactly on its time
    EXPECT_TRUE(s.order.InProcessingNow());
    EXPECT_EQ(s.actor.Position(), engine::Vector3(0.f, 0.f, 24.f));
    s.Run(11);
    EXPECT_EQ(s.order.StageIndex(), 2);
    s.Run(100);

    EXPECT_EQ(stateSeen, Order2State::InAction);
    EXPECT_EQ(actorSeen, &s.actor);
    EXPECT_EQ(woodSeen, 0);

    EXPECT_EQ(s.order.State(), Order2State::Completed);
    EXPECT_EQ(s.order.MyActor(), nullptr);
    EXPECT_EQ(s.order.MyPrevActor(), &s.actor);
    EXPECT_EQ(s.actor.StatusActor(), Order2ActorStatus::Free);
    EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-wood"), 3);
    // New items with their own ids, not the order's (which may be design data).
    for (const ItemPtr& item : s.camp.inventory.Items()) {
        for (const ItemPtr& taken : s.order.TakedItems()) EXPECT_NE(item->UniqId(), taken->UniqId());
    }
    const std::vector<std::string> expected = {"energy id-character-a -1", "tool id-character-a 1 8", "hp id-character-a 5",
                                               "parameters 0", "tool made id-item-axe"};
    EXPECT_EQ(s.camp.calls, expected);
    EXPECT_EQ(s.camp.saves, 1);
    // The character record keeps where the actor stopped: 1.5 short of the storage.
    EXPECT_EQ(s.ch.Pos(), engine::Vector3(0.f, 0.f, -2.5f));
}

TEST(Order2Base, CompleteNowStoresTheItemsBeforeTellingTheHandlers) {
    OneOrder s;
    s.order.SetItems({}, {s.camp.Stack(s.wood, 2)});
    s.order.DropActionParameters();
    s.order.SetActor(&s.actor);
    Order2State stateSeen = Order2State::Unknown;
    IOrder2Actor* actorSeen = &s.actor;
    int woodSeen = -1;
    auto sub = s.order.OnCompleted().Subscribe([&](IOrder2* o) {
        stateSeen = o->State();
        actorSeen = o->MyActor();
        woodSeen = s.camp.inventory.GetItemAmount("id-item-wood");
    });
    EXPECT_TRUE(s.order.CompleteNow());
    EXPECT_EQ(stateSeen, Order2State::Completed);
    EXPECT_EQ(actorSeen, nullptr);
    EXPECT_EQ(woodSeen, 2);
    for (const std::string& call : s.camp.calls) EXPECT_EQ(call.find("parameters"), std::string::npos);
    s.order.Update(100.f);   // the stages no longer move it
    EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-wood"), 2);
}

// What an order makes, and what it gives back when it is cancelled, is the player's: with no room
// in the storage it is kept in the stock beyond the slots (the storage lays it out once it has
// room), never thrown away.
TEST(Order2Base, ItemsTheStorageHasNoRoomForAreKeptInTheStock) {
    struct Case {
        const char* name;
        bool cancel;   // else finished at once
    };
    for (const Case c : {Case{"made", false}, Case{"given back", true}}) {
        SCOPED_TRACE(c.name);
        OneOrder s;
        ItemProfile& stone = s.camp.Resource("id-item-stone", 1);
        Storage& storage = *s.camp.inventory.DefaultStorage();
        std::vector<ItemPtr> items = {s.camp.Stack(s.wood, 2), s.camp.Stack(stone, 3)};
        if (c.cancel) {
            ASSERT_TRUE(storage.AddToStack(s.camp.Stack(s.wood, 2), true));
            for (int i = 0; i < 3; ++i) ASSERT_TRUE(storage.AddToStack(s.camp.Stack(stone, 1), true));
            s.order.SetItems(items, {});
            s.order.OnStartActions();
        } else {
            s.order.SetItems({}, items);
        }
        // The storage fills up meanwhile, all but one slot.
        for (int i = 0; storage.FreeSlots() > 1; ++i) ASSERT_TRUE(storage.AddToStack(s.camp.Stack(stone, 1), true)) << i;
        const int stoneBefore = s.camp.inventory.GetItemAmount("id-item-stone");

        s.order.SetActor(&s.actor);
        if (c.cancel) s.order.CancelNow();
        else s.order.CompleteNow();
        EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-wood"), 2);
        EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-stone"), stoneBefore + 3);
        EXPECT_LE(storage.FreeSlots(), 0);
    }
}

// Offline the background actor waits at the storage with a result that does not fit, as a camp
// character does, so the order is not finished with its result thrown away.
TEST(Order2Base, ABackgroundActorWithAFullStorageWaitsThereInsteadOfLosingTheResult) {
    OneOrder s;
    Order2ActorInBackground carrier(&s.ch, &s.camp.inventory);
    ItemProfile& stone = s.camp.Resource("id-item-stone", 1);
    for (int i = 0; i < 25; ++i) s.camp.inventory.DefaultStorage()->AddToStack(s.camp.Stack(stone, 1), true);
    s.order.SetItems({}, {s.camp.Stack(s.wood, 2)});
    s.order.SetActor(&carrier);
    s.Run(1000);
    EXPECT_EQ(s.order.State(), Order2State::InAction);
    EXPECT_EQ(s.order.StageIndex(), 2);
    EXPECT_EQ(carrier.StatusActor(), Order2ActorStatus::StorageIsFull);
    EXPECT_EQ(carrier.StatusOrder(), &s.order);

    // Room again: completing it now stores the result.
    s.camp.inventory.DefaultStorage()->RemoveFromStack(s.camp.Stack(stone, 1), 1, true, false);
    s.order.CompleteNow();
    EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-wood"), 2);
}

TEST(Order2Base, SpeedUpSpillsIntoTheNextStages) {
    struct Case {
        float seconds;
        float walkLeft, workLeft;
    };
    // The walk has kWalk left, the work 11 s.
    const Case cases[] = {{4.f, kWalk - 4.f, 11.f}, {15.f, 0.f, 11.f - (15.f - kWalk)}, {30.f, 0.f, 0.f}};
    for (const Case& c : cases) {
        OneOrder s;
        s.order.SetActor(&s.actor);
        int changes = 0;
        auto sub = s.order.OnChangeStage().Subscribe([&](IOrder2*) { ++changes; });
        s.order.DecrementActionTime(c.seconds);
        EXPECT_NEAR(s.order.Stages()[0]->LastActionTime(), c.walkLeft, 1e-4f) << c.seconds;
        EXPECT_NEAR(s.order.Stages()[1]->LastActionTime(), c.workLeft, 1e-4f) << c.seconds;
        EXPECT_EQ(changes, 1);
    }
}

TEST(Order2Base, ASpeedUpInTheLastStageShortensItAndEndsTheOrderSooner) {
    OneOrder s;
    s.order.SetActor(&s.actor);
    for (int i = 0; i < 100 && s.order.StageIndex() < 2; ++i) s.order.Update(1.f);
    ASSERT_EQ(s.order.StageIndex(), 2) << "carrying back";
    const float left = s.order.CurStageLastActionTime();
    ASSERT_GT(left, 5.f);
    s.order.DecrementActionTime(4.f);
    EXPECT_NEAR(s.order.CurStageLastActionTime(), left - 4.f, 1e-4f);
    EXPECT_NEAR(s.order.TotalLastActionTime(), left - 4.f, 1e-4f);
    // Done once what is left has passed, not the whole carry.
    s.Run(static_cast<int>(std::ceil(left - 4.f)) + 1);
    EXPECT_EQ(s.order.State(), Order2State::Completed);
}

TEST(Order2Base, AFailedToolCheckSendsTheOrderBackAndTheCharacterShowsIt) {
    OneOrder s;
    s.order.workStage->canWork = false;
    s.order.SetActor(&s.actor);
    s.Run(10);   // the walk ends, the work cannot start
    EXPECT_EQ(s.order.State(), Order2State::WaitingActor);
    EXPECT_EQ(s.order.StageIndex(), -1);
    EXPECT_EQ(s.order.MyActor(), nullptr);
    EXPECT_EQ(s.actor.StatusActor(), Order2ActorStatus::NoTool);
    EXPECT_EQ(s.actor.StatusOrder(), &s.order);
    for (const auto& stage : s.order.Stages()) EXPECT_FALSE(stage->IsStarted());

    // Another character takes it: the first one is free again.
    Order2ActorInBackground other(&s.camp.Character("id-character-b"));
    s.order.workStage->canWork = true;
    s.order.SetActor(&other);
    EXPECT_EQ(s.actor.StatusActor(), Order2ActorStatus::Free);
    EXPECT_EQ(s.order.MyActor(), &other);
}

TEST(Order2Base, ACharacterTakenAwayMidWorkLeavesTheWalkDoneAndTheWorkToRedo) {
    OneOrder s;
    s.order.SetActor(&s.actor);
    s.Run(15);   // 10 s walk, 5 s of the work
    ASSERT_EQ(s.order.StageIndex(), 1);
    s.order.SetActor(nullptr);
    EXPECT_EQ(s.order.State(), Order2State::WaitingActor);
    EXPECT_EQ(s.actor.StatusActor(), Order2ActorStatus::Free);

    Order2ActorInBackground other(&s.camp.Character("id-character-b"));
    s.order.SetActor(&other);
    s.order.Update(1.f);   // the walk had already ended
    EXPECT_EQ(s.order.StageIndex(), 1);
    EXPECT_FLOAT_EQ(s.order.CurStageLastActionTime(), 11.f);
}

TEST(Order2Base, CancelGivesTheUsedItemsBack) {
    OneOrder s;
    s.camp.inventory.DefaultStorage()->AddToStack(s.camp.Stack(s.wood, 5), true);
    s.order.SetItems({s.camp.Stack(s.wood, 3)}, {});
    s.order.OnStartActions();
    EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-wood"), 2);

    s.order.SetActor(&s.actor);
    s.Run(5);
    bool cancelled = false;
    auto sub = s.order.OnCancelled().Subscribe([&](IOrder2*) { cancelled = true; });
    EXPECT_TRUE(s.order.CancelNow());
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-wood"), 5);
    EXPECT_EQ(s.actor.StatusActor(), Order2ActorStatus::Free);
    EXPECT_EQ(s.camp.saves, 1);
    EXPECT_TRUE(s.camp.calls.empty());   // no completion effects
}

TEST(Order2Base, PreviousStage) {
    OneOrder s;
    const auto& st = s.order.Stages();
    EXPECT_EQ(s.order.GetPrevStage(st[2].get()), st[1].get());
    EXPECT_EQ(s.order.GetPrevStage(st[0].get()), nullptr);
    EXPECT_EQ(s.order.GetPrevStage(nullptr), nullptr);
    TestOrder other(&s.camp, {}, {});
    EXPECT_EQ(s.order.GetPrevStage(other.Stages()[1].get()), nullptr);
}

TEST(Order2Base, ReplacingTheActorKeepsItsPlaceInTheWork) {
    OneOrder s;
    s.order.SetActor(&s.actor);
    s.Run(3);
    Order2ActorInBackground stranger(&s.camp.Character("id-character-b"));
    s.order.ReplaceActor(&stranger);   // another character: nothing
    EXPECT_EQ(s.order.MyActor(), &s.actor);

    Order2ActorInBackground again(&s.ch);
    s.order.ReplaceActor(&again);
    EXPECT_EQ(s.order.MyActor(), &again);
    EXPECT_EQ(again.StatusActor(), Order2ActorStatus::InAction);
    EXPECT_TRUE(again.StageStarted());
    for (const auto& stage : s.order.Stages()) EXPECT_EQ(stage->MyActor(), &again);
    s.Run(7);
    EXPECT_EQ(s.order.StageIndex(), 1);
}

TEST(Order2Base, ReplacingTheActorAlsoReplacesTheSameCharacterAsThePreviousActor) {
    // Freed and given the order again, the character is both its actor and its previous one; the
    // old object may be about to go, so neither may keep pointing at it.
    OneOrder s;
    s.order.SetActor(&s.actor);
    s.order.SetActor(nullptr);
    s.order.SetActor(&s.actor);
    ASSERT_EQ(s.order.MyPrevActor(), &s.actor);
    Order2ActorInBackground again(&s.ch);
    s.order.ReplaceActor(&again);
    EXPECT_EQ(s.order.MyActor(), &again);
    EXPECT_EQ(s.order.MyPrevActor(), &again);
}

// --- save records -----------------------------------------------------------------------------

TEST(Order2Base, ARunningOrderComesBackFromItsRecordBoundToItsCharacter) {
    OneOrder s;
    TestOrder order(&s.camp, {0.f, 0.f, 24.f}, {0.f, 0.f, -4.f}, 10.f, false);
    order.SetItems({s.camp.Stack(s.wood, 1)}, {s.camp.Stack(s.wood, 4)});
    order.SetActor(&s.actor);
    order.Update(4.f);
    ServerPlayerOrder2 record = order.Serialize();
    ASSERT_TRUE(HoldsActor(record.Actor));
    EXPECT_EQ(record.Stages.size(), 2u);

    Order2ActorInBackground fresh(&s.ch);
    IOrder2Actor* actors[] = {&fresh};
    TestOrder back;
    ASSERT_TRUE(back.Deserialize(record, &s.camp, actors));
    EXPECT_EQ(back.State(), Order2State::InAction);
    EXPECT_EQ(back.MyActor(), &fresh);
    EXPECT_EQ(fresh.MyOrder(), &back);
    EXPECT_EQ(back.Serialize(), record);

    back.Update(6.f);
    EXPECT_EQ(back.StageIndex(), 1);   // the walk went on where it was
}

TEST(Order2Base, ARunningOrderWhoseCharacterCannotBeFoundWaitsAgain) {
    OneOrder s;
    TestOrder order(&s.camp, {0.f, 0.f, 24.f}, {}, 10.f, false);
    order.SetActor(&s.actor);
    order.Update(4.f);
    ServerPlayerOrder2 record = order.Serialize();

    struct Case {
        const char* name;
        bool dropActorRecord;
    };
    for (const Case c : {Case{"no actor record", true}, Case{"a character not in the camp", false}}) {
        ServerPlayerOrder2 r = record;
        if (c.dropActorRecord) r.Actor.reset();
        LogCapture log;
        TestOrder back;
        ASSERT_TRUE(back.Deserialize(r, &s.camp, {})) << c.name;
        EXPECT_EQ(back.State(), Order2State::WaitingActor) << c.name;
        EXPECT_EQ(back.StageIndex(), -1) << c.name;
        for (const auto& stage : back.Stages()) EXPECT_FALSE(stage->IsStarted()) << c.name;
        EXPECT_TRUE(log.Contains("waits again")) << c.name;
    }
}

TEST(Order2Base, ARecordWithAClassThisGameCannotMakeIsRefused) {
    OneOrder s;
    ServerPlayerOrder2 withTestStage = s.order.Serialize();   // its work stage is a test class
    ServerPlayerOrder2 withUnknownItem = TestOrder(&s.camp, {}, {}, 10.f, false).Serialize();
    ServerPlayerItem gem;
    gem.Class = "Scripts.Data.Items.ItemGem";
    gem.Id = "id-item-gem";
    gem.Amount = 1;
    withUnknownItem.UsedItems.push_back(gem);

    LogCapture::ExpectError("Cannot find order class type: TestWorkStage");
    LogCapture::ExpectError("Cannot find item class type: Scripts.Data.Items.ItemGem");
    LogCapture::ExpectError("names an item class this game cannot make; it is kept as saved");
    for (const ServerPlayerOrder2& r : {withTestStage, withUnknownItem}) {
        LogCapture log;
        TestOrder back;
        EXPECT_FALSE(back.Deserialize(r, &s.camp, {}));
        EXPECT_TRUE(log.Contains("Cannot find order class type: TestWorkStage") || log.Contains("kept as saved"));
    }
}
