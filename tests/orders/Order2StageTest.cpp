/*
 * Checks single order stages and the way an order steps through them: when a walk may end, where
 * the walk back stops, how a speed-up is used, and what restoring and saving keep. Actors are set
 * by hand and time is passed straight to Update or DecrementActionTime, with no scheduler
 * involved. An actor's position has to be set before SetActor where the start of a walk matters.
 */
#include <gtest/gtest.h>

#include "CommaLocale.h"
#include "OrderFixture.h"

using namespace game;
using ordertest::Camp;
using ordertest::TestOrder;

namespace {

// A camp character still on its way: its part of a stage is not done until it says so.
struct WalkingActor : Order2ActorInBackground {
    bool arrived = false;
    std::vector<engine::Vector3> placedAt;
    using Order2ActorInBackground::Order2ActorInBackground;
    bool StageCompleted() const override { return arrived; }
    void RestoreForOrder(IOrder2* o, std::optional<engine::Vector3> pos, std::optional<engine::Vector3> rot) override {
        if (pos) placedAt.push_back(*pos);
        Order2ActorInBackground::RestoreForOrder(o, pos, rot);
    }
};

} // namespace

// The walk of 2.47 units takes 1 s, so 5 s use it up. The order moves on only when the clock is at
// zero and the actor reports arrival, and then even an update of 0 s is enough.
TEST(Order2Stage, AWalkWhoseTimeRanOutWaitsForTheCharacterToArrive) {
    Camp camp;
    WalkingActor actor(&camp.Character("id-character-a"));
    TestOrder order(&camp, {0.f, 0.f, 2.47f}, {});
    order.SetActor(&actor);
    order.Update(5.f);
    EXPECT_EQ(order.StageIndex(), 0);
    EXPECT_FLOAT_EQ(order.CurStageLastActionTime(), 0.f);
    actor.arrived = true;
    order.Update(0.f);
    EXPECT_EQ(order.StageIndex(), 1);
}

// The target is the storage moved 1.5 back towards the start. On the diagonal the distance is 5
// and the direction (0.6, 0, 0.8), which takes (0.9, 0, 1.2) off (3, 0, 4). At distance 1 the
// target falls 0.5 behind the start. With both points equal there is no direction, and the storage
// itself is the target.
TEST(Order2Stage, TheWalkBackEndsShortOfTheStorageOnTheWayFromTheStart) {
    struct Case {
        const char* name;
        engine::Vector3 start, storage, target;
    };
    const Case cases[] = {
        {"along x", {0.f, 0.f, 0.f}, {10.f, 0.f, 0.f}, {8.5f, 0.f, 0.f}},
        {"diagonal", {0.f, 0.f, 0.f}, {3.f, 0.f, 4.f}, {2.1f, 0.f, 2.8f}},
        {"closer than 1.5", {0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {-0.5f, 0.f, 0.f}},
        {"start on the storage", {2.f, 0.f, 2.f}, {2.f, 0.f, 2.f}, {2.f, 0.f, 2.f}},
    };
    for (const Case& c : cases) {
        Order2StageReturnToStorage stage;
        stage.Setup(c.start, c.storage);
        EXPECT_NEAR(engine::Vector3::Distance(stage.TargetPos(), c.target), 0.f, 1e-4f) << c.name;
        EXPECT_NEAR(stage.Distance(), engine::Vector3::Distance(c.start, c.target), 1e-4f) << c.name;
    }
}

TEST(Order2Stage, SpeedUpOfOneStageReturnsWhatItCannotAbsorb) {
    struct Case {
        float seconds, left, leftover;
    };
    for (const Case& c : {Case{4.f, 6.f, 0.f}, Case{15.f, 0.f, 5.f}, Case{10.f, 0.f, 0.f}}) {
        Camp camp;
        Order2ActorInBackground actor(&camp.Character("id-character-a"));
        TestOrder order(&camp, {0.f, 0.f, 24.7f}, {});
        ordertest::TestWorkStage stage(&camp, &order);
        stage.workTime = 9.f;   // 10 s for the actor
        // The stage computes its time here, so workTime has to be set before.
        stage.SetActor(&actor, true);
        EXPECT_FLOAT_EQ(stage.DecrementActionTime(c.seconds), c.leftover) << c.seconds;
        EXPECT_FLOAT_EQ(stage.LastActionTime(), c.left) << c.seconds;
    }
}

TEST(Order2Stage, RestoringAWalkPlacesTheCharacterAsFarAsItHadCome) {
    Camp camp;
    WalkingActor actor(&camp.Character("id-character-a"));
    actor.SetPosition({0.f, 0.f, 10.f});
    TestOrder order(&camp, {10.f, 0.f, 10.f}, {});
    order.SetActor(&actor);
    float total = order.CurrentStage()->TotalActionTime();
    // At 40% of the way from x = 0 to x = 10 the character belongs at x = 4.
    order.Update(total * 0.4f);
    order.RestoreActorState();
    ASSERT_EQ(actor.placedAt.size(), 1u);
    EXPECT_NEAR(engine::Vector3::Distance(actor.placedAt[0], {4.f, 0.f, 10.f}), 0.f, 1e-3f);

    // A walk of no length counts as done: the character stands at its target.
    WalkingActor there(&camp.Character("id-character-b"));
    there.SetPosition({10.f, 0.f, 10.f});
    TestOrder near(&camp, {10.f, 0.f, 10.f}, {});
    near.SetActor(&there);
    near.RestoreActorState();
    ASSERT_EQ(there.placedAt.size(), 1u);
    EXPECT_EQ(there.placedAt[0], engine::Vector3(10.f, 0.f, 10.f));
}

TEST(Order2Stage, WalkRecordsKeepTheirPositionsAndTimesWhateverTheLocale) {
    testsupport::ScopedCommaLocale comma;
    // Not every machine has a locale with a decimal comma, and without one the test would prove
    // nothing.
    if (!comma.active()) GTEST_SKIP() << comma.whyInactive();
    Camp camp;
    Order2ActorInBackground actor(&camp.Character("id-character-a"));
    actor.SetPosition({1.f, 0.f, 2.f});
    Order2StageMoveToTarget walk(&camp, nullptr);
    walk.Setup({5.5f, 0.f, -3.25f});
    walk.SetActor(&actor, true);
    walk.Start();
    walk.Update(0.5f);
    Order2StageReturnToStorage back(&camp, nullptr);
    back.Setup({5.5f, 0.f, -3.25f}, {0.f, 0.f, 0.f});

    // One stage is saved in the middle of its walk and the other before it started. Comparing
    // whole records shows any field that is lost or rounded on the way.
    for (Order2StageBase* stage : std::initializer_list<Order2StageBase*>{&walk, &back}) {
        ServerPlayerOrderStage2 record = stage->Serialize();
        std::unique_ptr<Order2StageBase> read = Order2StageBase::CreateOrderStageFromClass(record.Class);
        ASSERT_TRUE(read);
        read->Deserialize(record, &camp, nullptr);
        EXPECT_EQ(read->Serialize(), record) << record.Class;
    }
    EXPECT_EQ(FindParam(back.Serialize().Parameters, "distance"), FloatToParamText(back.Distance()));
    EXPECT_EQ(FloatToParamText(0.1f), "0.1");
    EXPECT_FLOAT_EQ(ParamTextToFloat("2.5"), 2.5f);
    EXPECT_FLOAT_EQ(ParamTextToFloat("2,5"), 0.f);   // malformed: 0, not 2
    EXPECT_FLOAT_EQ(ParamTextToFloat(""), 0.f);

    // A restored walk keeps the start it had saved.
    Order2StageMoveToTarget again;
    again.Deserialize(walk.Serialize(), &camp, nullptr);
    // Passing false leaves the restored values alone instead of setting the stage up anew for this
    // actor.
    again.SetActor(&actor, false);
    EXPECT_EQ(again.StartPos(), engine::Vector3(1.f, 0.f, 2.f));
}
